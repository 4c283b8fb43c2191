/*
 * Drives a TerrainDocument against real files in a temporary copy of the shipped terrain: opening,
 * editing, undoing, saving, reloading and exporting. A test opens a folder, calls edit methods
 * that answer with a Status, then compares the document's state, the generator's geometry and the
 * bytes on disk. The parameterised test sends a table of edits through one sequence of edit, undo,
 * redo, save, undo and save, so a new kind of edit needs just a new row. The asset texts held in
 * the document's state are the common measure, since they are what a save writes. The failed save
 * runs in a forked child, which reports back through its exit status.
 */
#include "TerrainDocument.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "EditorTestFolder.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "terrain/runtime/EditableTerrainGenerator.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"

namespace gpr {
namespace {

using test::EditorTestFolder;
using test::ReadFile;
using test::Snapshot;

// Compares the stored bytes instead of using float equality, so 0.0 and -0.0 count as different
// and a NaN matches an identical NaN. The reload test needs this strictness to claim a bit-for-bit
// match.
bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// GoogleTest builds a new fixture for each test and each parameter, so files changed by one case
// are not seen by the next.
class TerrainDocumentTest : public ::testing::Test {
  protected:
    // A failed open is recorded but does not end the test, because EXPECT carries on. The caller
    // gets null and must stop with ASSERT_NE before using the document.
    std::unique_ptr<TerrainDocument> Open(const std::string& folder) {
        auto opened = TerrainDocument::Open(folder);
        EXPECT_TRUE(opened.ok()) << opened.error();
        return opened ? std::move(opened).value() : nullptr;
    }

    Engine engine;  // outlives every document of a test
    // Saves land in this copy, so the shipped data stays as it is for later tests.
    EditorTestFolder files;
};

// The sample editable terrain as shipped: 3 curves, modes free/mirrored/aligned/free, two coin
// clones and a fuel clone; the endless one with two placement rules in ../rules.
TEST_F(TerrainDocumentTest, OpensBothKindsOfFolderAndNamesWhatItOpened) {
    auto editable = Open(files.Editable());
    ASSERT_NE(editable, nullptr);
    EXPECT_EQ(editable->kind(), TerrainKind::Editable);
    EXPECT_TRUE(editable->built());
    EXPECT_TRUE(editable->LoadErrors().empty());
    EXPECT_EQ(editable->CurveCount(), 3);
    // Neighbouring curves share a junction, so 3 curves give 3 * 3 + 1 = 10 points with indices 0
    // to 9. The junctions are 0, 3, 6 and 9, and the points between them are handles.
    EXPECT_EQ(editable->ControlPointCount(), 10);
    EXPECT_EQ(editable->TemplateCount(), 2);
    EXPECT_EQ(editable->CloneCount(0), 2);
    EXPECT_TRUE(editable->CanSave());
    // Loading seats the clones, which the sample's files did not store: nothing is modified
    // until the author edits.
    EXPECT_FALSE(editable->modified());

    auto endless = Open(files.Endless());
    ASSERT_NE(endless, nullptr);
    EXPECT_EQ(endless->kind(), TerrainKind::Endless);
    EXPECT_TRUE(endless->built());
    EXPECT_EQ(endless->PlacementCount(), 2);
    ASSERT_NE(endless->RuleAsset(0), nullptr);
    EXPECT_EQ(endless->RuleAsset(0)->label, "../rules/coins.json");
    EXPECT_TRUE(endless->RuleAsset(0)->writable);
    EXPECT_EQ(endless->endless()->GetChunkPool()->GetChunksCount(), 5);

    // The parent of both sample folders exists but holds neither marker file directly, so it gets
    // a different message from a path that does not exist.
    auto none = TerrainDocument::Open(files.File("terrain"));
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), files.File("terrain") +
                                ": holds neither spline.json (editable terrain) nor noise.json "
                                "(endless terrain)");
    auto missing = TerrainDocument::Open(files.File("nowhere"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), files.File("nowhere") + ": not a folder");
}

// One row of the undo table. The flag picks which sample folder is opened, and the returned Status
// lets a refused edit fail the test with its own message.
struct EditCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    bool endless;
    std::function<Status(TerrainDocument&)> edit;
};

class TerrainDocumentUndoTest : public TerrainDocumentTest,
                                public ::testing::WithParamInterface<EditCase> {};

// Every kind of edit is one undo step; undo gives back the assets' text byte for byte (and
// the fields no asset holds), redo the edited text, and the files follow through saves.
TEST_P(TerrainDocumentUndoTest, UndoAndRedoRestoreTheAssetsByteForByte) {
    const EditCase& c = GetParam();
    // Seeded before the folder is opened, so anything that draws from Random while opening or
    // editing repeats from run to run.
    Random::InitState(11);
    auto doc = Open(c.endless ? files.Endless() : files.Editable());
    ASSERT_NE(doc, nullptr);
    // A copy, not a reference: the document's own state changes with the edit below, and this has
    // to stay as the reference for undo.
    const DocumentState before = doc->state();
    // Taken over the whole terrain folder and before any save, because an endless terrain's rule
    // files lie in ../rules, outside the opened folder.
    const auto filesBefore = Snapshot(files.File("terrain"));

    Status s = c.edit(*doc);
    ASSERT_TRUE(s.ok()) << s.error();
    const DocumentState after = doc->state();
    // Without this check an edit that did nothing would pass the undo and redo comparisons below
    // trivially.
    ASSERT_FALSE(after == before) << "the edit changed nothing";
    EXPECT_TRUE(doc->CanUndo());
    // The modified flag follows the asset texts. Moving the start, the chunk length or the preview
    // chunk count may alter no text, so a change in one of those fields is accepted instead.
    EXPECT_TRUE(doc->modified() || after.origin != before.origin ||
                after.chunkLength != before.chunkLength ||
                after.previewChunks != before.previewChunks);

    ASSERT_TRUE(doc->Undo().ok());
    EXPECT_EQ(doc->state().texts, before.texts);
    EXPECT_TRUE(doc->state() == before);
    EXPECT_FALSE(doc->modified());
    // With one undo taken, nothing may be left to undo. This is what shows that the four drag
    // calls of dragIsOneStep made a single step.
    EXPECT_FALSE(doc->CanUndo());
    ASSERT_TRUE(doc->Redo().ok());
    EXPECT_EQ(doc->state().texts, after.texts);
    EXPECT_TRUE(doc->state() == after);

    // Saved, the files hold the edited text; undone and saved again, the text they had.
    ASSERT_TRUE(doc->Save().ok());
    // The state's texts run parallel to this list: texts[i] is the content of assets[i], which the
    // loops below rely on.
    const std::vector<DocumentAsset>& assets = doc->assets();
    for (size_t i = 0; i < assets.size(); ++i) {
        if (assets[i].writable && after.texts[i] != before.texts[i]) {
            EXPECT_EQ(ReadFile(assets[i].path), after.texts[i]) << assets[i].label;
        }
    }
    // Saving does not clear the undo history, so the same step can still be undone after the files
    // have been written.
    ASSERT_TRUE(doc->Undo().ok());
    // The last save holds the edited text, so going back to the original makes the document differ
    // from its files again. Edits that changed no text are the exception.
    EXPECT_TRUE(doc->modified() || after.texts == before.texts);
    ASSERT_TRUE(doc->Save().ok());
    for (size_t i = 0; i < assets.size(); ++i) {
        if (assets[i].writable && after.texts[i] != before.texts[i]) {
            // Compared with the document's text at opening, not with the first snapshot: loading
            // seats clones that the sample's files did not store, so the text written back need
            // not equal the shipped bytes.
            EXPECT_EQ(ReadFile(assets[i].path), before.texts[i]) << assets[i].label;
        }
    }
    // Files the edit did not touch were never rewritten.
    const auto filesAfter = Snapshot(files.File("terrain"));
    for (size_t i = 0; i < assets.size(); ++i) {
        if (after.texts[i] == before.texts[i]) {
            // Has to be built the same way as the keys in Snapshot, relative to the same root and
            // with generic separators, or at() below throws.
            std::string rel =
                std::filesystem::relative(assets[i].path, files.File("terrain")).generic_string();
            EXPECT_EQ(filesAfter.at(rel), filesBefore.at(rel)) << rel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TerrainDocumentUndoTest,
    ::testing::Values(
        EditCase{"junction", false,
                 [](TerrainDocument& d) {
                     // Point 3 is an inner junction, shared by the first and second curves.
                     return d.SetControlPoint(3, {7, 2});
                 }},
        EditCase{"mirroredHandle", false,
                 [](TerrainDocument& d) {
                     // Point 4 is a handle of junction 3, which has the second of the modes
                     // free/mirrored/aligned/free. Moving it in mirrored mode involves the handle
                     // on the other side too, and undo must restore both.
                     return d.SetControlPoint(4, {8, 3});
                 }},
        EditCase{"lastPoint", false,
                 [](TerrainDocument& d) {
                     // Point 9 is the end of the last curve, a junction with a curve on one side
                     // only.
                     return d.SetControlPoint(9, {20, 1});
                 }},
        EditCase{"startThroughPoint0", false,
                 [](TerrainDocument& d) {
                     return d.SetControlPoint(0, {-2, 1});
                 }},
        EditCase{"moveStart", false,
                 [](TerrainDocument& d) {
                     // The start's position is kept in no asset, so this row exercises the origin
                     // clause of the modified check.
                     return d.MoveStart({1, -1});
                 }},
        EditCase{"mode", false,
                 [](TerrainDocument& d) {
                     // Junction 6 starts out aligned, so setting it to mirrored is a real change.
                     return d.SetControlPointMode(6, ControlPointMode::Mirrored);
                 }},
        EditCase{"insertFirstCurve", false, [](TerrainDocument& d) { return d.InsertCurve(0); }},
        EditCase{"appendCurve", false, [](TerrainDocument& d) { return d.InsertCurve(3); }},
        EditCase{"deleteMiddleCurve", false, [](TerrainDocument& d) { return d.DeleteCurve(1); }},
        EditCase{"addTemplate", false, [](TerrainDocument& d) { return d.AddTemplate("Coin"); }},
        EditCase{"addDecoration", false, [](TerrainDocument& d) { return d.AddTemplate("Tree"); }},
        EditCase{"deleteTemplate", false, [](TerrainDocument& d) { return d.DeleteTemplate(0); }},
        EditCase{"addClone", false,
                 [](TerrainDocument& d) { return d.AddClone(1, 9.0f, 0.7f, 0.5f); }},
        EditCase{"moveClone", false,
                 [](TerrainDocument& d) { return d.MoveClone(0, 1, 7.5f, 1.2f); }},
        EditCase{"cloneOffset", false,
                 [](TerrainDocument& d) { return d.SetCloneOffset(0, 0, 2.0f); }},
        EditCase{"cloneScale", false,
                 [](TerrainDocument& d) {
                     return d.SetCloneScale(1, 0, {2, 3, 1});
                 }},
        EditCase{"duplicateClone", false,
                 [](TerrainDocument& d) { return d.DuplicateClone(0, 1); }},
        EditCase{"deleteClone", false, [](TerrainDocument& d) { return d.DeleteClone(0, 0); }},
        EditCase{"dragIsOneStep", false,
                 [](TerrainDocument& d) {
                     // Four drag calls followed by the end of the gesture must leave one step,
                     // which the test proves by undoing once.
                     for (float x : {6.5f, 7.0f, 7.5f, 8.0f}) {
                         if (Status s = d.DragControlPoint(3, {x, 1.0f}); !s)
                             return s;
                     }
                     // Closes the drag, so that a later edit cannot join its undo step.
                     d.EndGesture();
                     return Status::Ok();
                 }},
        EditCase{"seed", true, [](TerrainDocument& d) { return d.SetSeed(777); }},
        EditCase{"frequency", true, [](TerrainDocument& d) { return d.SetFrequency(0.2f); }},
        EditCase{"amplitude", true, [](TerrainDocument& d) { return d.SetAmplitude(2.5f); }},
        EditCase{"chunkLength", true, [](TerrainDocument& d) { return d.SetChunkLength(4.5f); }},
        EditCase{"previewChunks", true, [](TerrainDocument& d) { return d.SetPreviewChunks(8); }},
        EditCase{"rule", true,
                 [](TerrainDocument& d) { return d.SetRuleField(0, "minRepeatDistance", 12); }},
        EditCase{"ruleGroupSize", true,
                 [](TerrainDocument& d) { return d.SetRuleField(1, "maxGroupSize", 3); }},
        EditCase{"randomSeed", true,
                 [](TerrainDocument& d) { return d.GenerateWithRandomSeed(); }}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A drag of many steps and a slider held down are one undo step each.
TEST_F(TerrainDocumentTest, GesturesAreOneUndoStep) {
    auto doc = Open(files.Editable());
    ASSERT_NE(doc, nullptr);
    const DocumentState start = doc->state();
    // Ten drags at x 12, with y going from 0 to 0.9. The first one opens the gesture by itself,
    // with no call to BeginGesture.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(doc->DragControlPoint(6, {12.0f, 0.1f * static_cast<float>(i)}).ok());
    doc->EndGesture();
    // SetCloneOffset is a complete step when called alone, so a held slider has to open the
    // gesture explicitly to merge its calls.
    doc->BeginGesture();
    ASSERT_TRUE(doc->SetCloneOffset(0, 0, 1.0f).ok());
    ASSERT_TRUE(doc->SetCloneOffset(0, 0, 1.5f).ok());
    doc->EndGesture();
    // Two undos take back all twelve edit calls: one for the ten drags and one for the two
    // offsets.
    ASSERT_TRUE(doc->Undo().ok());
    ASSERT_TRUE(doc->Undo().ok());
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(doc->state() == start);
}

// Edits refused for an index or value out of range say why and change nothing.
TEST_F(TerrainDocumentTest, RefusedEditsSayWhyAndChangeNothing) {
    auto doc = Open(files.Editable());
    ASSERT_NE(doc, nullptr);
    const DocumentState start = doc->state();
    // The message is the expected start of the error, not necessarily the whole of it.
    struct Refused {
        std::function<Status()> edit;
        const char* message;
    };
    TerrainDocument& d = *doc;
    // The ranges in the messages follow from 3 curves, 10 points and 2 templates. Inserting
    // accepts 0 to 3, because 3 appends after the last curve, while deleting accepts only the
    // existing 0 to 2.
    const Refused cases[] = {
        {[&] {
             return d.SetControlPoint(10, {1, 1});
         },
         "control point 10 is out of range (0 to 9)"},
        {[&] {
             return d.SetControlPoint(-1, {1, 1});
         },
         "control point -1 is out of range (0 to 9)"},
        {[&] {
             // The index is valid here, so the refusal comes from the coordinate alone.
             return d.SetControlPoint(3, {1e9f, 1});
         },
         "x 1e+09 is out of range"},
        {[&] { return d.SetControlPointMode(12, ControlPointMode::Free); },
         "control point 12 is out of range (0 to 9)"},
        {[&] { return d.InsertCurve(4); }, "curve 4 is out of range (0 to 3)"},
        {[&] { return d.DeleteCurve(3); }, "curve 3 is out of range (0 to 2)"},
        {[&] { return d.DeleteTemplate(2); }, "template 2 is out of range (0 to 1)"},
        {[&] { return d.AddClone(5, 1, 0, 0); }, "template 5 is out of range (0 to 1)"},
        {[&] { return d.AddClone(0, 1, 0, 5000); }, "offset 5000 is out of range"},
        {[&] { return d.MoveClone(0, 2, 1, 0); }, "clone 2 of template 0 is out of range (0 to 1)"},
        {[&] {
             return d.SetCloneScale(1, 0, {0, 1, 1});
         },
         "scale 0 is out of range"},
        {[&] { return d.AddTemplate("NoSuchThing"); },
         "the game has no template named 'NoSuchThing'"},
        {[&] { return d.SetSeed(1); }, "this is an editable terrain"},
        {[&] { return d.Select(EditorSelection::ControlPoint(10)); },
         "control point 10 is out of range (0 to 9)"},
        {[&] { return d.Undo(); }, "nothing to undo"},
    };
    for (const Refused& r : cases) {
        Status s = r.edit();
        ASSERT_FALSE(s.ok()) << r.message;
        // rfind with position 0 can match only at the start, so this is a prefix test. An error
        // may go on after the expected words.
        EXPECT_EQ(s.error().rfind(r.message, 0), 0u) << s.error();
    }
    // Checked once after the whole table: no refusal may have altered the state or left an undo
    // step behind.
    EXPECT_TRUE(doc->state() == start);
    EXPECT_FALSE(doc->CanUndo());

    // The only curve stays.
    ASSERT_TRUE(doc->DeleteCurve(0).ok());
    // The second deletion brings the 3 curves down to one. Index 0 is then still in range, so the
    // refusal below comes from the rule that one curve must remain.
    ASSERT_TRUE(doc->DeleteCurve(0).ok());
    Status last = doc->DeleteCurve(0);
    ASSERT_FALSE(last.ok());
    EXPECT_EQ(last.error(), "curve 0 is the terrain's only curve; insert another first");
}

// Every move goes through the generator's SetControlPoint, so its x bounds hold.
TEST_F(TerrainDocumentTest, MovesKeepTheGeneratorsBounds) {
    auto doc = Open(files.Editable());
    ASSERT_NE(doc, nullptr);
    // Junction 3 between junctions at 0 and 6 (x 12) with handles 2 units out: x within [2, 10].
    ASSERT_TRUE(doc->SetControlPoint(3, {50.0f, 1.0f}).ok());
    // The upper bound is the next junction's x less the handle length, 12 - 2 = 10, so the request
    // for 50 stops there. The lower bound tested next is 0 + 2 = 2.
    EXPECT_EQ(doc->editable()->GetControlPoint(3).x, 10.0f);
    ASSERT_TRUE(doc->DragControlPoint(3, {-50.0f, 1.0f}).ok());
    doc->EndGesture();
    EXPECT_EQ(doc->editable()->GetControlPoint(3).x, 2.0f);
    // The first handle stays between the first two junctions.
    ASSERT_TRUE(doc->SetControlPoint(1, {-4.0f, 3.0f}).ok());
    // Only x is limited: -4 becomes 0, the x of the first junction, while the requested y of 3 is
    // kept.
    EXPECT_EQ(doc->editable()->GetControlPoint(1).x, 0.0f);
    EXPECT_EQ(doc->editable()->GetControlPoint(1).y, 3.0f);
}

// A reload builds the same terrain from the saved files: control points, modes, ground points
// of every chunk and every clone's pose, bit for bit.
TEST_F(TerrainDocumentTest, ReloadGivesTheSameTerrain) {
    auto a = Open(files.Editable());
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->SetControlPoint(4, {7.5f, 2.25f}).ok());
    ASSERT_TRUE(a->SetControlPointMode(6, ControlPointMode::Aligned).ok());
    ASSERT_TRUE(a->InsertCurve(2).ok());
    ASSERT_TRUE(a->AddClone(1, 13.5f, 1.0f, 0.3f).ok());
    ASSERT_TRUE(a->SetCloneScale(0, 1, {1.5f, 1.5f, 1.0f}).ok());
    ASSERT_TRUE(a->MoveClone(0, 0, 4.25f, 0.25f).ok());
    // The start's move is kept by the level, not the assets: the terrain-local shape is what
    // the files hold.
    ASSERT_TRUE(a->MoveStart({-1.5f, 0.5f}).ok());
    // Has to come before the second Open, which reads the files and knows nothing of the first
    // document's memory.
    ASSERT_TRUE(a->Save().ok());
    EXPECT_FALSE(a->modified());

    auto b = Open(files.Editable());
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->modified());
    EXPECT_EQ(b->state().texts, a->state().texts);
    EditableTerrainGenerator& ga = *a->editable();
    EditableTerrainGenerator& gb = *b->editable();
    ASSERT_EQ(gb.GetControlPointCount(), ga.GetControlPointCount());
    // Control points are terrain-local, so they match although the first document's start was
    // moved by (-1.5, 0.5) and the reloaded one's was not.
    for (int i = 0; i < ga.GetControlPointCount(); ++i) {
        EXPECT_TRUE(SameBits(gb.GetControlPoint(i), ga.GetControlPoint(i))) << "point " << i;
        EXPECT_EQ(gb.GetControlPointMode(i), ga.GetControlPointMode(i)) << "point " << i;
    }
    // Counts are asserted before the loops, here and for points and clones, so that a mismatch
    // ends the test instead of indexing past the shorter list.
    ASSERT_EQ(gb.GetChunksCount(), ga.GetChunksCount());
    for (int c = 0; c < ga.GetChunksCount(); ++c) {
        const auto& pa = ga.GetChunkPool()->chunks[static_cast<size_t>(c)]->points;
        const auto& pb = gb.GetChunkPool()->chunks[static_cast<size_t>(c)]->points;
        ASSERT_EQ(pb.size(), pa.size()) << "chunk " << c;
        for (size_t k = 0; k < pa.size(); ++k)
            EXPECT_TRUE(SameBits(pb[k], pa[k])) << "chunk " << c << " point " << k;
    }
    ASSERT_EQ(gb.GetPrefabsCount(), ga.GetPrefabsCount());
    for (int t = 0; t < ga.GetPrefabsCount(); ++t) {
        ASSERT_EQ(gb.GetPrefabClonesCount(t), ga.GetPrefabClonesCount(t));
        for (int k = 0; k < ga.GetPrefabClonesCount(t); ++k) {
            EXPECT_TRUE(SameBits(gb.GetPrefabCloneLocalPosition(t, k),
                                 ga.GetPrefabCloneLocalPosition(t, k)));
            EXPECT_TRUE(
                SameBits(gb.GetPrefabCloneLocalScale(t, k), ga.GetPrefabCloneLocalScale(t, k)));
            // Offsets and rotations are compared with exact equality and no tolerance, so the text
            // form has to carry enough digits to restore the same values.
            EXPECT_EQ(gb.GetPrefabCloneOffset(t, k), ga.GetPrefabCloneOffset(t, k));
            EXPECT_EQ(gb.GetPrefabCloneLocalRotation(t, k), ga.GetPrefabCloneLocalRotation(t, k));
        }
    }
}

// The selection is checked against the terrain after every edit, undo and redo included.
TEST_F(TerrainDocumentTest, SelectionsStayWithinTheCounts) {
    auto doc = Open(files.Editable());
    ASSERT_NE(doc, nullptr);
    using Sel = EditorSelection;

    ASSERT_TRUE(doc->Select(Sel::ControlPoint(9)).ok());
    ASSERT_TRUE(doc->DeleteCurve(2).ok());
    // Two curves leave 2 * 3 + 1 = 7 points, indices 0 to 6, so a selection of point 9 must fall
    // back to the empty one.
    EXPECT_EQ(doc->selection(), Sel()) << "point 9 is gone with the last curve";
    ASSERT_TRUE(doc->Undo().ok());
    ASSERT_TRUE(doc->Select(Sel::ControlPoint(12)).ok() == false);
    // Appending a curve raises the count from 10 to 13, which makes index 12 valid. The same
    // selection was refused just before.
    ASSERT_TRUE(doc->InsertCurve(3).ok());
    ASSERT_TRUE(doc->Select(Sel::ControlPoint(12)).ok());
    ASSERT_TRUE(doc->Undo().ok());
    EXPECT_EQ(doc->selection(), Sel()) << "undo took point 12 away";
    ASSERT_TRUE(doc->Redo().ok());
    // Redo brings point 12 back but not the selection, which is not part of the undo history.
    EXPECT_EQ(doc->selection(), Sel());

    ASSERT_TRUE(doc->AddClone(1, 8.0f, 0.5f, 0.8f).ok());
    // Template 1 has one clone in the sample, so the added one gets index 1 and disappears again
    // with the undo.
    ASSERT_TRUE(doc->Select(Sel::Clone(1, 1)).ok());
    ASSERT_TRUE(doc->Undo().ok());
    EXPECT_EQ(doc->selection(), Sel()) << "undo took the new clone away";

    ASSERT_TRUE(doc->Select(Sel::Clone(0, 1)).ok());
    ASSERT_TRUE(doc->DeleteClone(0, 0).ok());
    // Removing clone 0 shifts clone 1 down to index 0. The selection follows the clone and not the
    // number, and it is cleared only when that clone itself is deleted below.
    EXPECT_EQ(doc->selection(), Sel::Clone(0, 0)) << "the selected clone moved down one place";
    ASSERT_TRUE(doc->DeleteClone(0, 0).ok());
    EXPECT_EQ(doc->selection(), Sel());

    ASSERT_TRUE(doc->Select(Sel::Clone(1, 0)).ok());
    ASSERT_TRUE(doc->DeleteTemplate(1).ok());
    EXPECT_EQ(doc->selection(), Sel());
}

// An asset that does not load is named with its field, never written, and Save is disabled
// for it; the rest of the folder stays editable where it can be.
TEST_F(TerrainDocumentTest, AnAssetThatDoesNotLoadIsNeverWritten) {
    // The single point has two numbers, and the load error must point at that element,
    // controlPoints[0].
    const std::string badSpline = R"({"type": "SplineData", "controlPoints": [[0, 0]],
                                      "controlPointModes": [0]})";
    files.Write("terrain/editable/spline.json", badSpline);
    {
        // Opening still succeeds with a broken spline: the caller gets a document with no terrain
        // built, which can report its load errors but refuses edits and saves.
        auto doc = Open(files.Editable());
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(doc->built());
        ASSERT_EQ(doc->LoadErrors().size(), 1u);
        EXPECT_EQ(
            doc->LoadErrors()[0].rfind(files.Editable() + "/spline.json: controlPoints[0]", 0), 0u)
            << doc->LoadErrors()[0];
        EXPECT_FALSE(doc->CanSave());
        EXPECT_FALSE(doc->Save().ok());
        Status refused = doc->SetControlPoint(3, {1, 1});
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().rfind("no terrain was built: " + files.Editable(), 0), 0u);
    }
    EXPECT_EQ(ReadFile(files.Editable() + "/spline.json"), badSpline);

    // A broken clone pool: the spline can still be edited and saved, the pool file stays.
    files.Write("terrain/editable/spline.json",
                ReadFile(std::string(GPR_DATA_DIR) + "/terrain/editable/spline.json"));
    const std::string badPool = R"({"type": "PrefabPoolData", "prefabsData": 3})";
    files.Write("terrain/editable/prefabs.json", badPool);
    auto doc = Open(files.Editable());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->built());
    ASSERT_EQ(doc->LoadErrors().size(), 1u);
    EXPECT_EQ(doc->LoadErrors()[0].rfind(files.Editable() + "/prefabs.json: prefabsData", 0), 0u)
        << doc->LoadErrors()[0];
    // Index 2 is the clone pool and index 1 the spline, the same order that the texts use.
    EXPECT_FALSE(doc->assets()[2].writable);
    EXPECT_TRUE(doc->CanSave());
    ASSERT_TRUE(doc->SetControlPoint(3, {7, 2}).ok());
    // The pool that failed to load must not be listed, or the save below would replace the
    // author's broken file.
    EXPECT_EQ(doc->ModifiedAssets(), std::vector<std::string>{"spline.json"});
    ASSERT_TRUE(doc->Save().ok());
    EXPECT_EQ(ReadFile(files.Editable() + "/prefabs.json"), badPool);
    EXPECT_EQ(ReadFile(files.Editable() + "/spline.json"), doc->state().texts[1]);
}

// A rule file outside the folder's parent is left out, named with the file and the field, and
// never edited or written; the rest of the terrain stays editable.
TEST_F(TerrainDocumentTest, RulesOutsideTheTreeAreLeftOut) {
    // Three levels up from here is the temporary root, so ../../../terrain/rules/coins.json names
    // a file that exists. It lies outside deep/levels, the folder's parent, and is refused for its
    // place, not because it is missing.
    const std::string endless = files.File("deep/levels/endless");
    std::filesystem::create_directories(endless);
    for (const char* f : {"terrain.json", "noise.json"})
        std::filesystem::copy(files.Endless() + "/" + f, endless + "/" + f);
    files.Write("deep/levels/endless/prefabs.json", R"({"type": "EndlessPrefabPoolData",
        "endlessPrefabsData": [{"prefabToClone": "Coin", "prefabRule": "../../../terrain/rules/coins.json"}]})");
    auto doc = Open(endless);
    ASSERT_NE(doc, nullptr);
    // A rule left out is reported in its own list and does not count as a load error.
    EXPECT_TRUE(doc->LoadErrors().empty());
    ASSERT_EQ(doc->LeftOut().size(), 1u);
    EXPECT_EQ(
        doc->LeftOut()[0].rfind(endless + "/prefabs.json: endlessPrefabsData[0].prefabRule: ", 0),
        0u)
        << doc->LeftOut()[0];
    EXPECT_EQ(doc->RuleAsset(0), nullptr);
    const std::string before = ReadFile(files.File("terrain/rules/coins.json"));
    Status s = doc->SetRuleField(0, "minRepeatDistance", 30);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "placement entry 0 has no rule");
    // Changes another asset so that the save has something to write. Otherwise the unchanged rule
    // file would prove little.
    ASSERT_TRUE(doc->SetSeed(5).ok());
    ASSERT_TRUE(doc->Save().ok());
    EXPECT_EQ(ReadFile(files.File("terrain/rules/coins.json")), before);
}

// A save that fails (here: a folder the saving user cannot write) names the file, keeps the
// edits in memory and leaves the old file whole. The save runs in a child process as an
// unprivileged user, since root writes anywhere.
TEST_F(TerrainDocumentTest, AFailedSaveLeavesTheOldFileWhole) {
    const std::string folder = files.Editable();
    const std::string spline = folder + "/spline.json";
    const std::string before = ReadFile(spline);
    // Lets the unprivileged user pass through the temporary folder to reach the terrain inside it.
    ASSERT_EQ(::chmod(files.dir.path().c_str(), 0755), 0);
    // Without write permission on the folder no entry can be created, renamed or removed in it,
    // not even by its owner.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const auto entriesBefore = Snapshot(folder);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Leaves through _exit so that the child runs no destructors or exit handlers of the test
        // process it was copied from. _exit does not flush stdio, hence the explicit fflush.
        auto fail = [](const char* what) {
            std::fprintf(stderr, "child: %s\n", what);
            std::fflush(stderr);
            ::_exit(1);
        };
        // The group goes first, because a process that has given up root may no longer change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            fail("cannot drop to an unprivileged user");
        Engine childEngine;
        auto opened = TerrainDocument::Open(folder);
        if (!opened || !opened.value()->built())
            fail("cannot open the folder");
        TerrainDocument& doc = *opened.value();
        if (!doc.SetControlPoint(3, {7.0f, 2.0f}))
            fail("edit refused");
        const std::string edited = doc.state().texts[1];
        Status saved = doc.Save();
        if (saved.ok())
            fail("the save succeeded");
        if (saved.error().find(spline) == std::string::npos)
            fail(("the message does not name the file: " + saved.error()).c_str());
        // A failed save must not mark the edits as saved, or the user could close the editor and
        // lose them.
        if (!doc.modified() || doc.ModifiedAssets().front() != "spline.json")
            fail("the edits are no longer marked unsaved");
        if (doc.editable()->GetControlPoint(3).x != 7.0f || doc.state().texts[1] != edited)
            fail("the edit is gone from memory");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    // The folder's mode is restored before this point, as an assertion that returned early would
    // otherwise leave a folder whose entries cannot be deleted. WEXITSTATUS has meaning only if
    // the child exited normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's message above";
    EXPECT_EQ(ReadFile(spline), before);
    // Snapshot is keyed by file name, so a leftover extra file shows up as well as changed bytes.
    EXPECT_EQ(Snapshot(folder), entriesBefore) << "no temporary file may be left behind";
}

// The test drive's folder: the level's other files as they are, the edited assets as they
// are now, saved or not.
TEST_F(TerrainDocumentTest, ExportWritesTheCurrentAssetsBesideTheLevelsFiles) {
    // Not one of the document's assets, so it shows that the export also carries over files the
    // editor does not manage.
    files.Write("terrain/editable/level.json", R"({"levelLength": 120})");
    auto doc = Open(files.Editable());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->SetControlPoint(9, {18.0f, 1.0f}).ok());
    const std::string target = files.File("drive");
    ASSERT_TRUE(doc->ExportTo(target).ok());
    EXPECT_EQ(ReadFile(target + "/level.json"), R"({"levelLength": 120})");
    EXPECT_EQ(ReadFile(target + "/spline.json"), doc->state().texts[1]);
    EXPECT_EQ(ReadFile(target + "/prefabs.json"), doc->state().texts[2]);
    EXPECT_EQ(ReadFile(target + "/terrain.json"), ReadFile(files.Editable() + "/terrain.json"));
    EXPECT_TRUE(doc->modified()) << "exporting is not saving";
    // The source folder still holds the old spline, so the edited text in the target came from
    // memory.
    EXPECT_NE(ReadFile(files.Editable() + "/spline.json"), doc->state().texts[1]);
}

}  // namespace
}  // namespace gpr
