/*
 * Tests the editor's scripts from end to end. Most tests write a script to a scratch folder, run
 * the editor on test terrain folders through RunEditor, and check exit status, messages and the
 * files left behind; one drives RunEditorScript on an open document to look at its undo steps.
 * Successful runs are compared with edits made straight through the generator or with known
 * values. Failing runs compare snapshots of the terrain tree taken before and after, so each
 * snapshot has to follow the test's own changes to that tree.
 */
#include "EditorScript.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "EditorTestFolder.h"
#include "TerrainDocument.h"
#include "app/content/TerrainContent.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "terrain/geometry/TerrainAssetFiles.h"
#include "terrain/runtime/EditableTerrainGenerator.h"

namespace gpr {
namespace {

using test::EditorTestFolder;
using test::ReadFile;
using test::RunEditor;
using test::Snapshot;
using test::TempFolder;

// A failed load is recorded and yields a default-constructed asset instead of null, so callers can
// dereference the result at once and the test still fails.
template <typename T>
std::shared_ptr<T> Load(const std::string& path) {
    auto loaded = TerrainAssetFiles::Load<T>(path);
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return loaded ? loaded.value() : std::make_shared<T>();
}

class EditorScriptTest : public ::testing::Test {
  protected:
    // Reuses one file name, so a second call in the same test replaces the first script. The
    // returned path is also what the editor puts in front of its error messages.
    std::string Script(const std::string& text) {
        scratch.Write("script.txt", text);
        return scratch.File("script.txt");
    }

    EditorTestFolder files;
    TempFolder scratch;
};

// The binary applies a script headless and saves: the files it writes are exactly what the
// generator's own operations give for the same edits.
TEST_F(EditorScriptTest, AScriptedSessionProducesTheExpectedFiles) {
    // The last two lines undo and redo the edit before them, so they must leave no trace in the
    // files; the reference below has no counterpart for them. The script also covers a comment
    // line and comments after arguments.
    const std::string script = Script(
        "# reshape the hill, add a curve, dress it\n"
        "point 3 7 2\n"
        "mode 3 mirrored\n"
        "point 4 9.5 3      # the mirrored junction's right handle\n"
        "insert-curve 3\n"
        "drag-point 12 19 1 20.5 0.5\n"
        "clone-add 0 5 0.5 1\n"
        "clone-offset 0 0 1.25\n"
        "clone-scale 1 0 2 2 2\n"
        "clone-duplicate 0 1\n"
        "clone-delete 0 0\n"
        "point 6 30 0       # clamped by the generator's bounds\n"
        "undo\n"
        "redo\n");
    test::EditorRun run = RunEditor({"--headless", "--script", script, files.Editable()}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "gpr-terrain-editor: saved spline.json, prefabs.json\n");

    // The same edits straight through the generator.
    Engine engine;
    RegisterTerrainContent(engine);
    const std::string sample = std::string(GPR_DATA_DIR) + "/terrain/editable/";
    auto spline = Load<SplineData>(sample + "spline.json");
    auto pool = Load<PrefabPoolData>(sample + "prefabs.json");
    // The reference assets were read from the shipped sample. They drop that path here, and their
    // text is later produced for the paths of the edited folder, which is where the files they are
    // compared with lie.
    spline->assetPath.clear();
    pool->assetPath.clear();
    auto* gen = SceneObject::Create("Reference")->AddComponent<EditableTerrainGenerator>();
    gen->SetEnabled(false);
    gen->Configure(Load<TerrainDataCea>(sample + "terrain.json"), spline, pool, nullptr, 0.0f);
    // The calls follow the script line by line, and the order matters: point 12 exists only once
    // the curve is inserted, and the mirrored mode must be set before point 4 moves for point 2 to
    // follow it.
    gen->SetControlPoint(3, {7, 2});
    gen->SetControlPointMode(3, ControlPointMode::Mirrored);
    gen->SetControlPoint(4, {9.5f, 3});
    gen->InsertChunk(3);
    gen->SetControlPoint(12, {19, 1});
    // A drag-point line gives a pair of coordinates for each pointer position, so the one line
    // stands for both of these calls.
    gen->SetControlPoint(12, {20.5f, 0.5f});
    // The script's "0 5 0.5 1" is template, X, Z and offset: the offset is passed apart from the
    // position, whose y stays 0.
    gen->InsertPrefabClone(0, {5, 0, 0.5f}, Quaternion::identity(), 1.0f);
    gen->SetPrefabCloneOffset(0, 0, 1.25f);
    gen->SetPrefabCloneLocalScale(1, 0, {2, 2, 2});
    gen->DuplicatePrefabClone(0, 1);
    gen->DeletePrefabClone(0, 0);
    gen->SetControlPoint(6, {30, 0});
    gen->Save();
    const std::string out = files.Editable() + "/";
    auto splineText = TerrainAssetFiles::Serialise(*spline, out + "spline.json");
    auto poolText = TerrainAssetFiles::Serialise(*pool, out + "prefabs.json");
    ASSERT_TRUE(splineText.ok() && poolText.ok());
    // Compares the text and not only the values, so a difference in field order or number format
    // fails too.
    EXPECT_EQ(ReadFile(out + "spline.json"), splineText.value());
    EXPECT_EQ(ReadFile(out + "prefabs.json"), poolText.value());

    // And by hand: four curves; junction 6 held by its bounds; the clones as edited.
    auto saved = Load<SplineData>(out + "spline.json");
    // A curve adds three points, so the ten of the sample become thirteen, with 12 the last. The
    // values from here on do not come from the generator, so they also catch a mistake that the
    // editor and the reference above would share.
    ASSERT_EQ(saved->controlPoints->size(), 13u);
    EXPECT_EQ((*saved->controlPoints)[3], Vector3(7, 2, 0));
    EXPECT_EQ((*saved->controlPoints)[4], Vector3(9.5f, 3, 0));
    // Point 2 was never named in the script. It is point 4 reflected through the junction: 2 * (7,
    // 2) - (9.5, 3) = (4.5, 1).
    EXPECT_EQ((*saved->controlPoints)[2], Vector3(4.5f, 1, 0)) << "mirrored through point 3";
    // Modes are kept per junction, not per point, so the mode set on point 3 is entry 1.
    EXPECT_EQ((*saved->controlPointModes)[1], ControlPointMode::Mirrored);
    EXPECT_EQ((*saved->controlPoints)[12], Vector3(20.5f, 0.5f, 0));
    EXPECT_EQ((*saved->controlPoints)[6].x, 14.0f) << "15 - max(1, 1)";
    auto clones = Load<PrefabPoolData>(out + "prefabs.json");
    ASSERT_EQ(clones->prefabsData.size(), 2u);
    ASSERT_EQ(clones->prefabsData[0].clonesData.size(), 3u);
    EXPECT_EQ(clones->prefabsData[1].clonesData[0].scale, Vector3(2, 2, 2));
    // Coins: the second sample coin, the new one, the second one's duplicate.
    const auto& coins = clones->prefabsData[0].clonesData;
    // The list starts with two coins, A and B. Adding N gives A B N, duplicating clone 1 appends a
    // copy of B, and deleting clone 0 moves the rest down to B, N, B.
    EXPECT_EQ(coins[0].position.x, 4.0f);
    EXPECT_EQ(coins[1].position.x, 5.0f);
    EXPECT_EQ(coins[1].offset, 1.0f);
    EXPECT_EQ(coins[2].position, coins[0].position);
    // The terrain settings are not the editor's to write.
    EXPECT_EQ(ReadFile(out + "terrain.json"), ReadFile(sample + "terrain.json"));
}

TEST_F(EditorScriptTest, EndlessScriptsWriteNoiseAndRules) {
    const std::string script = Script(
        "seed 4242\nfrequency 0.125\namplitude 3\nchunk-length 4\npreview-chunks 7\n"
        "rule 0 minRepeatDistance 12\nrule 0 groupEnabled 0\nrule 1 maxGroupSize 2\n");
    test::EditorRun run = RunEditor({"--headless", "--script", script, files.Endless()}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The saved files are named relative to the terrain folder, and the rules lie outside it. Rule
    // entry 0 of the script is the coins rule and entry 1 the fuel rule.
    EXPECT_EQ(run.out,
              "gpr-terrain-editor: saved noise.json, ../rules/coins.json, ../rules/fuel.json\n");
    auto noise = Load<NoiseData>(files.Endless() + "/noise.json");
    EXPECT_EQ(noise->seed, 4242);
    EXPECT_EQ(noise->frequency, 0.125f);
    EXPECT_EQ(noise->amplitude, 3.0f);
    auto coins = Load<PrefabRule>(files.File("terrain/rules/coins.json"));
    EXPECT_EQ(coins->minRepeatDistance, 12.0f);
    EXPECT_FALSE(coins->groupEnabled);
    EXPECT_EQ(Load<PrefabRule>(files.File("terrain/rules/fuel.json"))->maxGroupSize, 2);
    // The placement list itself is not edited.
    EXPECT_EQ(ReadFile(files.Endless() + "/prefabs.json"),
              ReadFile(std::string(GPR_DATA_DIR) + "/terrain/endless/prefabs.json"));
}

// One script that must be refused. The name does two jobs: it becomes the suffix of the gtest
// name, so it has to be unique and free of spaces and punctuation, and one starting with "endless"
// makes the test run on the endless terrain instead of the editable one.
struct BadScript {
    const char* name;
    const char* text;
    // Begins with the number of the offending line. It may be just the start of the real message,
    // since the test searches for it in the error output.
    const char* message;  // after "<script>:"
};

class EditorBadScriptTest : public EditorScriptTest,
                            public ::testing::WithParamInterface<BadScript> {};

// A bad line stops the run with the script and line named, exit status 2, and no file is
// written, not even for the good lines before it.
TEST_P(EditorBadScriptTest, StopsAtTheLineAndWritesNothing) {
    const BadScript& c = GetParam();
    const bool endless = std::string(c.name).rfind("endless", 0) == 0;
    const std::string folder = endless ? files.Endless() : files.Editable();
    const std::string script = Script(c.text);
    // Covers the whole terrain tree and not only the folder being edited, because an endless
    // terrain's rules are saved outside its own folder.
    const auto before = Snapshot(files.File("terrain"));
    test::EditorRun run = RunEditor({"--headless", "--script", script, folder}, scratch);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("gpr-terrain-editor: " + script + ":" + c.message), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("no file was written"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(files.File("terrain")), before);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EditorBadScriptTest,
    ::testing::Values(
        BadScript{"unknownOperation", "point 3 7 2\nfrobnicate 1\n",
                  "2: unknown operation 'frobnicate'"},
        BadScript{"badNumber", "point 3 seven 2\n", "1: 'seven' is not a number (X of 'point')"},
        BadScript{"notANumber", "point 3 nan 2\n", "1: 'nan' is not a number (X of 'point')"},
        BadScript{"tooLarge", "point 3 1e39 2\n", "1: '1e39' is too large (X of 'point')"},
        BadScript{"fractionalIndex", "point 3.5 1 1\n",
                  "1: '3.5' is not a whole number (I of 'point')"},
        BadScript{"pointOutOfRange", "\n# comment\npoint 3 7 2\npoint 10 1 1\n",
                  "4: control point 10 is out of range (0 to 9)"},
        BadScript{"rangeAfterAnInsert", "insert-curve 3\npoint 13 1 1\n",
                  "2: control point 13 is out of range (0 to 12)"},
        BadScript{"rangeAfterAnUndo", "insert-curve 3\nundo\npoint 12 1 1\n",
                  "3: control point 12 is out of range (0 to 9)"},
        BadScript{"cloneOutOfRange", "clone-move 0 5 1 1\n",
                  "1: clone 5 of template 0 is out of range (0 to 1)"},
        BadScript{"templateOutOfRange", "clone-add 2 1 0 0\n",
                  "1: template 2 is out of range (0 to 1)"},
        BadScript{"argumentCount", "point 3 1\n", "1: 'point' takes the arguments I X Y, not 2"},
        BadScript{"dragPairs", "drag-point 3 1 2 3\n", "1: 'drag-point' takes the arguments"},
        BadScript{"badMode", "mode 3 wobbly\n", "1: 'wobbly' is not a mode"},
        BadScript{"valueOutOfRange", "clone-offset 0 0 99999\n", "1: offset 99999 is out of range"},
        BadScript{"wrongKind", "seed 5\n", "1: this is an editable terrain"},
        BadScript{"nothingToUndo", "undo\n", "1: nothing to undo"},
        BadScript{"endlessRuleField", "seed 9\nrule 0 colour 3\n",
                  "2: a rule has no field 'colour'"},
        BadScript{"endlessRuleEntry", "rule 2 minOffset 1\n",
                  "1: placement entry 2 is out of range (0 to 1)"},
        BadScript{"endlessPreviewTooLong", "chunk-length 90\npreview-chunks 50\n",
                  "2: previewChunks 50 times chunkLength 90 is longer than 2000"},
        BadScript{"endlessSeed", "seed 99999999999\n", "1: seed 99999999999 is not a 32-bit"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

// Each edit a later undo of the script may reach is a step of its own; the edits after the
// script's last undo or redo are one step together (each step of its own snapshots the whole
// terrain, which made long scripts quadratic in their lines).
TEST_F(EditorScriptTest, TheLinesAfterTheLastUndoAreOneStep) {
    Engine engine;
    RegisterTerrainContent(engine);
    auto opened = TerrainDocument::Open(files.Editable());
    ASSERT_TRUE(opened.ok()) << opened.error();
    TerrainDocument& doc = *opened.value();
    const int before = doc.CloneCount(0);
    // Counting from the start: two additions give +2, the undo +1, and the last two additions +3.
    // The select between those two must not split them into separate steps.
    ASSERT_TRUE(RunEditorScript(doc, "s.txt",
                                "clone-add 0 5 0 0\nclone-add 0 6 0 0\nundo\n"
                                "clone-add 0 7 0 0\nselect clone 0 0\nclone-add 0 8 0 0\n")
                    .ok());
    EXPECT_EQ(doc.CloneCount(0), before + 3);
    ASSERT_TRUE(doc.Undo().ok());
    EXPECT_EQ(doc.CloneCount(0), before + 1) << "the last two additions were one step";
    ASSERT_TRUE(doc.Undo().ok());
    // Only the first addition was left to undo. The one at x 6 was undone by the script itself,
    // and the addition after it replaced it in the history, so the two redos below bring back +1
    // and then +3.
    EXPECT_EQ(doc.CloneCount(0), before);
    ASSERT_TRUE(doc.Redo().ok());
    ASSERT_TRUE(doc.Redo().ok());
    EXPECT_EQ(doc.CloneCount(0), before + 3);
    // The step that groups the last lines must be closed when the script ends, or later edits to
    // the document would join it.
    EXPECT_FALSE(doc.inGesture());
}

// An asset that does not load stops a script before it runs (exit 1), naming file and field.
TEST_F(EditorScriptTest, AFolderThatDoesNotLoadRunsNoScript) {
    // Valid JSON of the right type that lacks its one required field, so the failure comes from
    // reading the asset and not from parsing the text. The script below is a good one, which
    // leaves the folder as the only cause.
    files.Write("terrain/editable/prefabs.json", R"({"type": "PrefabPoolData"})");
    const auto before = Snapshot(files.File("terrain"));
    test::EditorRun run =
        RunEditor({"--headless", "--script", Script("point 3 7 2\n"), files.Editable()}, scratch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(files.Editable() + "/prefabs.json: prefabsData: field is missing"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Snapshot(files.File("terrain")), before);
}

// A script that is missing, not a file, or too large is refused before anything is read from
// it (a device would never end), exit status 2, nothing written.
TEST_F(EditorScriptTest, UnreadableScriptsAreRefusedBeforeReading) {
    // One byte over the limit. The content is a single long comment, so nothing but its size can
    // be the reason for the refusal. The file lies beside the terrain folder, outside the tree the
    // snapshots cover.
    files.Write("big.txt", std::string(kMaxScriptBytes + 1, '#'));
    struct Case {
        std::string path;
        std::string message;
    };
    const auto before = Snapshot(files.File("terrain"));
    for (const Case& c :
         {Case{scratch.File("missing.txt"), ": cannot open file"},
          Case{"/dev/zero", ": is not a regular file"},
          Case{files.File("terrain"), ": is not a regular file"},
          Case{files.File("big.txt"), ": file is 1048577 bytes, more than the limit of 1048576"}}) {
        test::EditorRun run =
            RunEditor({"--headless", "--script", c.path, files.Editable()}, scratch);
        EXPECT_EQ(run.exitCode, 2) << c.path;
        EXPECT_NE(run.err.find("gpr-terrain-editor: " + c.path + c.message), std::string::npos)
            << run.err;
    }
    EXPECT_EQ(Snapshot(files.File("terrain")), before);
}

TEST_F(EditorScriptTest, HelpDescribesTheScriptFormatAndTheShortcuts) {
    test::EditorRun run = RunEditor({"--help"}, scratch);
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part : {"--script FILE", "--headless", "Shortcuts:", "Ctrl+Z",
                             "clone-add T X Z OFFSET", "rule E FIELD VALUE", "minRepeatDistance"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    // The script help is also available as a function, without starting the editor.
    EXPECT_NE(EditorScriptHelp().find("point I X Y"), std::string::npos);
}

}  // namespace
}  // namespace gpr
