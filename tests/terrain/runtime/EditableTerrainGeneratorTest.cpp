/*
 * Builds a terrain from in-memory assets, edits it through the generator and checks that curves,
 * chunks and clones stay in step. A test usually fills the spline and the prefab records first and
 * then calls Load, which makes one chunk per curve and seats the recorded clones on the ground.
 * Edits then change curves, chunks and clones together, and Save writes the result back. Standard
 * curves are three units wide and flat, so many expected positions can be worked out by hand.
 */
#include "terrain/runtime/EditableTerrainGenerator.h"

#include <gtest/gtest.h>

#include <functional>

#include "TerrainTestWorld.h"
#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"
#include "terrain/geometry/TerrainAssetFiles.h"

namespace gpr {
namespace {

// Control points of n standard curves from the origin (x 0, 1, 2, ..., 3n; y 0).
std::vector<Vector3> StandardCurves(int n) {
    // Neighbouring curves share a junction, so n curves take 3n + 1 points: n = 2 gives seven
    // points with junctions at x 0, 3 and 6.
    std::vector<Vector3> p;
    for (int i = 0; i <= 3 * n; ++i)
        p.push_back({static_cast<float>(i), 0.0f, 0.0f});
    return p;
}

// Leaves the generator unloaded, so a test can still change the assets. The helpers that read
// chunks or clone objects are meant for use after a successful Load.
class EditableTerrainGeneratorTest : public test::TerrainTestWorld {
  protected:
    // The member initialisers below run before this body, so spline and prefabs already exist and
    // gen's nullptr does not overwrite the component.
    EditableTerrainGeneratorTest() {
        // A flat curve of 3 units is cut into 12 segments of 0.25, which gives its chunk 13 ground
        // points.
        data->segmentsLength = 0.25f;
        gen = root->AddComponent<EditableTerrainGenerator>();
        gen->terrainData = data;
        gen->splineData = spline;
        gen->prefabPoolData = prefabs;
    }

    void SetPoints(std::vector<Vector3> points) {
        // One mode per junction: 10 points give 9 / 3 + 1 = 4 modes. The list must not be empty,
        // because size() - 1 is unsigned and would wrap.
        size_t modes = (points.size() - 1) / 3 + 1;
        spline->controlPoints = std::make_shared<std::vector<Vector3>>(std::move(points));
        // Free ties no handle to its opposite, so a test that needs an enforced handle sets the
        // mode itself after Load.
        spline->controlPointModes =
            std::make_shared<std::vector<ControlPointMode>>(modes, ControlPointMode::Free);
    }
    // A record of template name with clones at the given x (z 1, offset 0.5, unit scale).
    void AddRecord(const std::string& name, std::initializer_list<float> xs) {
        PrefabData record;
        record.prefabToClone = AssetRef(name);
        for (float x : xs) {
            CloneData c;
            // The y of 0 does not last: Load puts the clone at the ground height plus its offset.
            c.position = {x, 0.0f, 1.0f};
            c.rotation = Quaternion::identity();
            c.scale = Vector3::one();
            c.offset = 0.5f;
            record.clonesData.push_back(c);
        }
        prefabs->prefabsData.push_back(record);
    }
    // Keeps the pool's order, so comparing the result checks the order of the clones as well as
    // their places.
    std::vector<float> CloneXs(int prefab = 0) const {
        std::vector<float> xs;
        for (int i = 0; i < gen->GetPrefabClonesCount(prefab); ++i)
            xs.push_back(gen->GetPrefabCloneLocalPosition(prefab, i).x);
        return xs;
    }
    // Packs the start x and the end x of a chunk into one vector; the result is not a position.
    Vector2 ChunkSpan(int i) const {
        const ChunkPool& pool = *gen->GetChunkPool();
        return {pool.GetChunkStartPoint(i).x, pool.GetChunkEndPoint(i).x};
    }
    // Bare ground height in local space, without a clone's offset. An x beyond either end gives
    // the height of that end point.
    float Ground(float x) const { return gen->GetChunkPool()->GetFixedPosition(x).y; }
    // Leaves x out, so a chunk that has only moved sideways still compares equal to its earlier
    // shape.
    std::vector<float> ChunkHeights(int i) const {
        std::vector<float> ys;
        for (const Vector3& p : gen->GetChunkPool()->chunks[static_cast<size_t>(i)]->points)
            ys.push_back(p.y);
        return ys;
    }
    // Walks the pool's list and not the scene, so it finds a clone that is still listed after its
    // object was destroyed along with a chunk.
    bool EveryCloneAlive() const {
        for (Clone* c : gen->GetPrefabPool()->GetAllPrefabClones()) {
            if (!c->IsAlive())
                return false;
        }
        return true;
    }

    // Shared with the generator, so whatever a test changes through these pointers is seen by the
    // next Load.
    std::shared_ptr<SplineData> spline = std::make_shared<SplineData>();
    std::shared_ptr<PrefabPoolData> prefabs = std::make_shared<PrefabPoolData>();
    EditableTerrainGenerator* gen = nullptr;
};

// ---- set-up, load and save ----------------------------------------------------------------

TEST_F(EditableTerrainGeneratorTest, ResetGivesOneFlatStandardCurve) {
    // Three curves and two clones are loaded first so that Reset has something to discard.
    SetPoints(StandardCurves(3));
    AddRecord("Rock", {1, 4});
    gen->Load();
    gen->Reset();
    ASSERT_EQ(gen->GetControlPointCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gen->GetControlPoint(i), Vector3(static_cast<float>(i), 0, 0));
    EXPECT_EQ(gen->GetControlPointModeCount(), 2);
    EXPECT_EQ(gen->GetControlPointMode(0), ControlPointMode::Free);
    // The argument is a control point index, not a mode index: points 0 and 3 are the two
    // junctions of the single curve.
    EXPECT_EQ(gen->GetControlPointMode(3), ControlPointMode::Free);
    ASSERT_EQ(gen->GetChunksCount(), 1);
    EXPECT_EQ(ChunkSpan(0), Vector2(0, 3));
    EXPECT_EQ(ChunkHeights(0), std::vector<float>(13, 0.0f));
    // Reset keeps the template's entry and removes only the clones made from it.
    EXPECT_EQ(gen->GetPrefabsCount(), 1);
    EXPECT_EQ(gen->GetPrefabClonesCount(0), 0);
}

TEST_F(EditableTerrainGeneratorTest, EmptyOrAbsentSplineLoadsAsOneStandardCurve) {
    // The second pass runs on a generator that is already loaded, so an empty spline must also
    // replace an earlier build.
    for (bool absent : {true, false}) {
        if (absent) {
            spline->controlPoints.reset();
            spline->controlPointModes.reset();
        } else {
            spline->controlPoints = std::make_shared<std::vector<Vector3>>();
            spline->controlPointModes = std::make_shared<std::vector<ControlPointMode>>();
        }
        gen->Load();
        EXPECT_EQ(gen->GetCurveCount(), 1);
        EXPECT_EQ(gen->GetChunksCount(), 1);
        ASSERT_TRUE(spline->controlPoints);
        // Load itself puts the default curve into the asset; no Save is needed for that.
        EXPECT_EQ(*spline->controlPoints, StandardCurves(1));
        EXPECT_EQ(spline->controlPointModes->size(), 2u);
    }
}

TEST_F(EditableTerrainGeneratorTest, LoadBuildsOneChunkPerCurveAndSeatsTheRecords) {
    SetPoints({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 1, 0}});
    AddRecord("Rock", {1.5f, 5});
    gen->chunkTag = "Ground";
    gen->Load();
    ASSERT_TRUE(gen->IsSetup());
    ASSERT_EQ(gen->GetChunksCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const Chunk& c = *gen->GetChunkPool()->chunks[static_cast<size_t>(i)];
        EXPECT_EQ(c.points, gen->GetCurvePoints(i));
        EXPECT_EQ(c.chunkIndex, i);
        EXPECT_EQ(c.chunksSize, 2);
        EXPECT_EQ(c.chunkObject->transform().parent(), &root->transform());
        EXPECT_EQ(c.chunkObject->tag, "Ground");
    }
    // A chunk an edit adds is tagged as it is made.
    gen->InsertChunk(2);
    EXPECT_EQ(gen->GetChunkPool()->GetEndChunk().chunkObject->tag, "Ground");
    // Takes the added curve away again, so the checks below run on the two original curves.
    gen->DeleteChunk(2);
    ASSERT_EQ(gen->GetPrefabClonesCount(0), 2);
    EXPECT_EQ(gen->GetPrefabCloneLocalPosition(0, 0), Vector3(1.5f, Ground(1.5f) + 0.5f, 1));
    EXPECT_EQ(gen->GetPrefabToClone(0), rock);
    // The asset holds fresh copies: later edits reach it only through Save.
    EXPECT_NE(spline->controlPoints, gen->GetSpline()->controlPoints);
    // An x of 4.5 lies between the junctions at 3 and 6, so the handle is not clamped and can be
    // compared exactly.
    gen->SetControlPoint(4, {4.5f, 1});
    EXPECT_FLOAT_EQ((*spline->controlPoints)[4].x, 4.0f);
    gen->Save();
    EXPECT_FLOAT_EQ((*spline->controlPoints)[4].x, 4.5f);
}

TEST_F(EditableTerrainGeneratorTest, WithoutDataNothingIsBuilt) {
    // One absent asset is enough for IsData to be false; Save and Update must then cope with a
    // terrain that was never set up.
    gen->prefabPoolData.reset();
    gen->Load();
    EXPECT_FALSE(gen->IsData());
    EXPECT_FALSE(gen->IsSetup());
    gen->Save();
    gen->Update();
    EXPECT_EQ(root->transform().childCount(), 0);
    EXPECT_EQ(gen->GetPrefabsCount(), 0);
}

TEST_F(EditableTerrainGeneratorTest, AssetsThatCannotBeBuiltLoadNothingWithOneError) {
    struct Case {
        const char* name;
        // Runs after the assets have been restored to a buildable state, so each case has a single
        // cause of failure.
        std::function<void()> spoil;
        const char* message;  // part of the one error
    };
    const Case cases[] = {
        {"ten points, nine modes",
         [this] {
             // Ten points get four modes from SetPoints, and dropping one leaves three, while
             // three curves have four junctions.
             SetPoints(StandardCurves(3));
             spline->controlPointModes->pop_back();
         },
         "controlPointModes: holds 3 modes, but 10 control points make 3 curves"},
        {"no points, four modes",
         [this] {
             // Absent points alone would load as a standard curve, but not when modes are present
             // without them.
             spline->controlPoints.reset();
             spline->controlPointModes = std::make_shared<std::vector<ControlPointMode>>(4);
         },
         "controlPointModes: holds 4 modes"},
        {"tiny spacing", [this] { data->segmentsLength = 1e-30f; },
         "segmentsLength: must lie in 0.01 to 100, found 1e-30"},
        {"huge coordinate",
         [this] {
             // Still a finite float, so the coordinate range has to reject it; a test for infinity
             // would not.
             SetPoints(StandardCurves(1));
             (*spline->controlPoints)[3].x = 3e38f;
         },
         "controlPoints[3]: each coordinate must lie in -100000 to 100000"},
        {"one long curve",
         [this] {
             // Both values pass their own range checks, but 90000 / 0.01 + 1 = 9000001 points
             // exceed the limit for one curve.
             SetPoints(StandardCurves(1));
             (*spline->controlPoints)[3].x = 90000.0f;
             data->segmentsLength = 0.01f;
         },
         "world units long and needs 9000001 ground points at segmentsLength 0.01; the limit is "
         "10000 per curve"},
        {"too many points altogether",
         [this] {
             std::vector<Vector3> points{{0, 0, 0}};
             // Each curve is 90 units long and needs 9001 points, which is within the limit per
             // curve. The sum passes 500000 at the 56th curve: 55 curves need 495055 points, 56
             // need 504056.
             for (int c = 0; c < 150; ++c) {
                 float x = static_cast<float>(c) * 90.0f;
                 points.insert(points.end(), {{x + 30, 0, 0}, {x + 60, 0, 0}, {x + 90, 0, 0}});
             }
             SetPoints(points);
             data->segmentsLength = 0.01f;
         },
         "curves 0 to 55 need 504056 ground points at segmentsLength 0.01; the limit is "
         "500000 for the whole terrain"},
        {"clone far away",
         [this] {
             AddRecord("Rock", {1.0f});
             // The range applies to y as well, although seating would replace that value.
             prefabs->prefabsData[0].clonesData[0].position.y = -3e38f;
         },
         "prefabsData[0].clonesData[0].position: each coordinate must lie in"},
    };
    for (const Case& c : cases) {
        // Undoes the previous case; without this its fault would be reported again in place of the
        // new one.
        data->segmentsLength = 0.25f;
        SetPoints(StandardCurves(2));
        prefabs->prefabsData.clear();
        c.spoil();
        // A new capture for each case, so the counts below start from zero.
        LogCapture log;
        gen->Load();
        EXPECT_FALSE(gen->IsSetup()) << c.name;
        EXPECT_EQ(root->transform().childCount(), 0) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
        // Together with the total above, this shows that the expected message is the only error,
        // not one of several.
        EXPECT_EQ(log.Count(LogLevel::Error, c.message), 1) << c.name;
        // Both calls must also be harmless after a refused load.
        gen->Update();
        gen->Save();
    }
}

TEST_F(EditableTerrainGeneratorTest, ReloadReplacesTheEarlierBuild) {
    SetPoints(StandardCurves(2));
    AddRecord("Rock", {1});
    gen->Load();
    // A Ref tests false once its object is destroyed, which lets the old build be checked after
    // the second Load.
    Ref<SceneObject> oldChunk = gen->GetChunkSceneObject(0);
    Ref<SceneObject> oldClone = gen->GetPrefabPool()->prefabs[0]->clones[0]->cloneObject;
    gen->Load();
    EXPECT_FALSE(oldChunk);
    EXPECT_FALSE(oldClone);
    // The two new chunks. The clone hangs below its chunk and is not counted here; leftovers of
    // the first build would raise the number.
    EXPECT_EQ(root->transform().childCount(), 2);
    EXPECT_EQ(gen->GetPrefabClonesCount(0), 1);
}

TEST_F(EditableTerrainGeneratorTest, CloneScaleSurvivesSaveAndLoad) {
    SetPoints(StandardCurves(2));
    AddRecord("Rock", {1, 4});
    gen->Load();
    gen->SetPrefabCloneLocalScale(0, 1, {2, 3, 4});
    gen->SetPrefabCloneLocalRotation(0, 1, Quaternion::Euler(0, 0, 20));
    gen->Save();
    gen->Load();
    EXPECT_EQ(gen->GetPrefabCloneLocalScale(0, 1), Vector3(2, 3, 4));
    EXPECT_EQ(gen->GetPrefabCloneLocalRotation(0, 1), Quaternion::Euler(0, 0, 20));
    // The untouched neighbour shows that scale is saved per clone and not per template.
    EXPECT_EQ(gen->GetPrefabCloneLocalScale(0, 0), Vector3::one());
}

TEST_F(EditableTerrainGeneratorTest, MissingTemplateRecordIsReportedOnceAndKept) {
    SetPoints(StandardCurves(2));
    AddRecord("Ghost", {1, 2});
    AddRecord("Rock", {4});
    // Covers both loads below, so a final count of 1 means that the second one added no warning.
    LogCapture log;
    gen->Load();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Ghost"), 1);
    ASSERT_EQ(gen->GetPrefabsCount(), 2);
    // The record keeps its place without clones, so Rock stays at index 1.
    EXPECT_EQ(gen->GetPrefabClonesCount(0), 0);
    EXPECT_EQ(gen->GetPrefabClonesCount(1), 1);
    gen->InsertPrefabClone(0, {1, 0, 0}, Quaternion::identity(), 0);  // no template: nothing
    gen->Save();
    ASSERT_EQ(prefabs->prefabsData.size(), 2u);
    EXPECT_EQ(prefabs->prefabsData[0].prefabToClone, AssetRef("Ghost"));
    // No clone was ever created for these records, so Save has to write them from what Load kept.
    ASSERT_EQ(prefabs->prefabsData[0].clonesData.size(), 2u);
    EXPECT_FLOAT_EQ(prefabs->prefabsData[0].clonesData[1].position.x, 2.0f);

    // Once the template exists the records come to life.
    RegisterTemplate("Ghost", Vector3::one());
    gen->Load();
    EXPECT_EQ(CloneXs(0), (std::vector<float>{1, 2}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Ghost"), 1);
}

TEST_F(EditableTerrainGeneratorTest, GivingAMissingTemplateRecordATemplateDropsItsRecords) {
    SetPoints(StandardCurves(1));
    AddRecord("Ghost", {1});
    gen->Load();
    // Unlike registering the missing template, choosing another one gives up the records that were
    // waiting for it.
    gen->SetPrefabToClone(0, bush);
    gen->Save();
    EXPECT_EQ(prefabs->prefabsData[0].prefabToClone, AssetRef("Bush"));
    EXPECT_TRUE(prefabs->prefabsData[0].clonesData.empty());
}

TEST_F(EditableTerrainGeneratorTest, SaveWritesTheFilesAtomicallyAndLoadDoesNot) {
    test::TempFolder dir;
    SetPoints(StandardCurves(1));
    AddRecord("Rock", {1});
    ASSERT_TRUE(TerrainAssetFiles::Save(*spline, dir.File("spline.json")));
    ASSERT_TRUE(TerrainAssetFiles::Save(*prefabs, dir.File("prefabs.json")));
    // The assets are read back from files so that they are tied to the paths that Save writes to.
    gen->splineData = TerrainAssetFiles::Load<SplineData>(dir.File("spline.json")).value();
    gen->prefabPoolData = TerrainAssetFiles::Load<PrefabPoolData>(dir.File("prefabs.json")).value();
    const std::string splineText = dir.Read("spline.json");
    gen->Load();
    // Load replaces the points held in memory, so the text on disk is compared to show that
    // nothing was written.
    EXPECT_EQ(dir.Read("spline.json"), splineText);

    gen->InsertChunk(1);
    gen->SetPrefabCloneLocalScale(0, 0, {2, 2, 2});
    gen->Save();
    // Lists the whole folder, so a temporary file left over from writing would fail the test.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefabs.json", "spline.json"}));
    auto savedSpline = TerrainAssetFiles::Load<SplineData>(dir.File("spline.json"));
    ASSERT_TRUE(savedSpline);
    EXPECT_EQ(*savedSpline.value()->controlPoints, StandardCurves(2));
    auto savedPrefabs = TerrainAssetFiles::Load<PrefabPoolData>(dir.File("prefabs.json"));
    ASSERT_TRUE(savedPrefabs);
    EXPECT_EQ(savedPrefabs.value()->prefabsData[0].clonesData[0].scale, Vector3(2, 2, 2));
}

TEST_F(EditableTerrainGeneratorTest, StartLoadsAndStartsTheWindowUpdateMovesIt) {
    SetPoints(StandardCurves(3));
    Camera* cam = MakeCamera();
    // The terrain ends at x 9, so even with an offset of 1 all three chunks lie left of the view
    // and the window closes from the left.
    ShowRange(*cam, 20, 30);
    gen->mainCamera = cam;
    gen->offset = 1.0f;
    // The test does not call Load itself: this first frame both starts the component and updates
    // it once.
    engine.Frame(1.0f / 60.0f);
    ASSERT_TRUE(gen->IsSetup());
    EXPECT_EQ(gen->GetTerrainRenderer()->max, 2);
    EXPECT_EQ(gen->GetTerrainRenderer()->min, 1);  // the first update already hid chunk 0
    engine.Frame(1.0f / 60.0f);
    // The window moves by one chunk per frame here, from min 1 to min 2, and chunk 1 is hidden as
    // it falls out.
    EXPECT_EQ(gen->GetTerrainRenderer()->min, 2);
    EXPECT_FALSE(gen->GetChunkSceneObject(1)->activeSelf());
}

// ---- control points -----------------------------------------------------------------------

struct FixCase {
    const char* what;
    std::vector<float> xs;  // control point x (y 0)
    int index;
    Vector2 point;
    // Only x is limited; y comes back as it was given.
    Vector2 fixed;
};

TEST_F(EditableTerrainGeneratorTest, FixControlPointBounds) {
    // Junction 3 may move between points 1 and 5, at x 1 and 5. Junction 6 stops at 4, because its
    // handle travels one unit to its left and would otherwise pass the junction at 3.
    const std::vector<float> two = {0, 1, 2.5f, 3, 3.5f, 5, 6};
    // Point 2 lies at -0.5, past the junction at 0. That junction is 3 units from the one at 3, so
    // the opposite handle, point 4, may go only to 3 + 3 = 6 and not to the next junction at 10.
    const std::vector<float> three = {0, 1, -0.5f, 3, 4, 8, 10, 11, 12, 13};
    // The mirror case: point 7 at 14 lies past the junction at 13, which is 3 units from the one
    // at 10, so point 5 stops at 10 - 3 = 7 and not at 3.
    const std::vector<float> threeB = {0, 1, 2, 3, 4, 8, 10, 14, 12, 13};
    const FixCase cases[] = {
        {"junction right bound", two, 3, {10, 7}, {5, 7}},
        {"junction left bound", two, 3, {-5, 7}, {1, 7}},
        {"junction inside", two, 3, {2, -1}, {2, -1}},
        {"last junction unbounded right", two, 6, {100, 0}, {100, 0}},
        {"last junction left bound", two, 6, {0, 0}, {3 + 1, 0}},
        {"first junction unbounded left", two, 0, {-100, 3}, {-100, 3}},
        {"first handle low", two, 1, {-4, 9}, {0, 9}},
        {"first handle high", two, 1, {4, -9}, {3, -9}},
        {"last handle low", two, 5, {1, 0}, {3, 0}},
        {"last handle high", two, 5, {8, 0}, {6, 0}},
        {"right handle, left handle past the previous junction", three, 4, {20, 0}, {6, 0}},
        {"right handle, normal", threeB, 4, {20, 0}, {10, 0}},
        {"right handle low", three, 4, {1, 0}, {3, 0}},
        {"left handle, normal", three, 5, {-100, 0}, {3, 0}},
        {"left handle, right handle past the next junction", threeB, 5, {-100, 0}, {7, 0}},
        {"left handle high", three, 5, {100, 0}, {10, 0}},
    };
    for (const FixCase& c : cases) {
        std::vector<Vector3> points;
        for (float x : c.xs)
            points.push_back({x, 0, 0});
        SetPoints(points);
        // The limits come from the generator's own copy of the points, so each case has to be
        // loaded before it is asked.
        gen->Load();
        EXPECT_EQ(gen->FixControlPoint(c.index, c.point), c.fixed) << c.what;
    }
}

TEST_F(EditableTerrainGeneratorTest, SetControlPointIsConstrainedAndRegeneratesBothNeighbours) {
    SetPoints({{0, 0, 0}, {1, 0, 0}, {2.5f, 0, 0}, {3, 0, 0}, {3.5f, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    gen->Load();
    // The x of 10 is cut to 5, so the junction moves by (2, 2). Its handles move by the same
    // amount, from 2.5 to 4.5 and from 3.5 to 5.5.
    gen->SetControlPoint(3, {10, 2});
    EXPECT_EQ(gen->GetControlPoint(3), Vector3(5, 2, 0));
    EXPECT_EQ(gen->GetControlPoint(2), Vector3(4.5f, 2, 0));  // handles carried along
    EXPECT_EQ(gen->GetControlPoint(4), Vector3(5.5f, 2, 0));
    EXPECT_EQ(ChunkSpan(0), Vector2(0, 5));
    EXPECT_EQ(ChunkSpan(1), Vector2(5, 6));
    EXPECT_FLOAT_EQ(Ground(5), 2.0f);
}

TEST_F(EditableTerrainGeneratorTest, EnforcedHandleRegeneratesItsChunk) {
    SetPoints(StandardCurves(2));
    gen->Load();
    gen->SetControlPointMode(3, ControlPointMode::Mirrored);
    // Point 2 becomes the reflection of (4, 1) about the junction (3, 0), which is (2, -1). It
    // belongs to curve 0, so one edit must rebuild two chunks.
    gen->SetControlPoint(4, {4, 1});
    EXPECT_EQ(gen->GetControlPoint(2), Vector3(2, -1, 0));
    EXPECT_LT(Ground(2.5f), 0.0f);  // chunk 0 follows its enforced handle
    EXPECT_GT(Ground(3.5f), 0.0f);
}

TEST_F(EditableTerrainGeneratorTest, EditsAtTheLastJunctionTouchOnlyExistingChunks) {
    SetPoints(StandardCurves(2));
    gen->Load();
    // No curve follows point 6, so neither enforcing its mode nor rebuilding its neighbours may
    // reach for a third chunk.
    gen->SetControlPointMode(6, ControlPointMode::Aligned);
    gen->SetControlPoint(5, {5, 1});
    gen->SetControlPoint(6, {7, 1});
    EXPECT_EQ(gen->GetChunksCount(), 2);
    EXPECT_EQ(ChunkSpan(1), Vector2(3, 7));
    EXPECT_FLOAT_EQ(Ground(7), 1.0f);
}

TEST_F(EditableTerrainGeneratorTest, SetControlPointReseatsClonesLeftOutsideByEarlierEdits) {
    SetPoints(StandardCurves(2));
    AddRecord("Rock", {5.5f});
    gen->Load();
    gen->SetControlPoint(6, {5, 0});  // the clone at 5.5 is now past the end
    EXPECT_EQ(CloneXs(), (std::vector<float>{5.5f}));
    gen->SetControlPoint(4, {4, 0.5f});  // the next edit seats it on the end first
    EXPECT_EQ(CloneXs(), (std::vector<float>{5}));
}

TEST_F(EditableTerrainGeneratorTest, MovingPointZeroMovesTheObjectAndKeepsTheWorld) {
    SetPoints({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    AddRecord("Rock", {1.5f, 4.5f});
    gen->Load();
    std::vector<Vector3> worldBefore;
    // Starts at 2 because points 0 and 1 travel with the object, while the others must stand still
    // in the world.
    for (int i = 2; i < gen->GetControlPointCount(); ++i)
        worldBefore.push_back(root->transform().TransformPoint(gen->GetControlPoint(i)));
    // Point 0 is the local origin, so the local position of point 1 is also its offset from the
    // junction.
    const Vector3 handleOffset = gen->GetControlPoint(1);
    const Vector3 clone0 = gen->GetPrefabCloneGlobalPosition(0, 0);
    const Vector3 clone1 = gen->GetPrefabCloneGlobalPosition(0, 1);

    gen->SetControlPoint(0, {1, 2});
    EXPECT_EQ(root->transform().position(), Vector3(1, 2, 0));
    // The object takes the whole move, so the points from 2 onwards shift back by (1, 2) locally:
    // point 3 goes from (3, 0) to (2, -2) and keeps its world place.
    EXPECT_EQ(gen->GetControlPoint(0), Vector3::zero());
    EXPECT_EQ(gen->GetControlPoint(1), handleOffset);
    for (int i = 2; i < gen->GetControlPointCount(); ++i) {
        EXPECT_EQ(root->transform().TransformPoint(gen->GetControlPoint(i)),
                  worldBefore[static_cast<size_t>(i - 2)])
            << "control point " << i;
    }
    // The clone on chunk 1 keeps its world place; the one on chunk 0 keeps its world x and z
    // and stands on the reshaped first curve.
    EXPECT_EQ(gen->GetPrefabCloneGlobalPosition(0, 1), clone1);
    Vector3 moved = gen->GetPrefabCloneGlobalPosition(0, 0);
    EXPECT_FLOAT_EQ(moved.x, clone0.x);
    EXPECT_FLOAT_EQ(moved.z, clone0.z);
    // With the object one unit further right, the same world x is now local x 0.5, and the ground
    // has to be sampled there.
    Vector3 local = gen->GetPrefabCloneLocalPosition(0, 0);
    EXPECT_NEAR(local.y, Ground(local.x) + 0.5f, 1e-5f);
}

// ---- chunk operations ---------------------------------------------------------------------

TEST_F(EditableTerrainGeneratorTest, InsertChunkShiftsTheCurvesAndTheClonesBehind) {
    SetPoints(StandardCurves(3));
    AddRecord("Rock", {1.5f, 3, 4.5f});
    gen->Load();
    // The new curve takes up 3 to 6, so what lies behind it moves by 3: the clone at 4.5 goes to
    // 7.5.
    gen->InsertChunk(1);
    ASSERT_EQ(gen->GetCurveCount(), 4);
    ASSERT_EQ(gen->GetChunksCount(), 4);
    const Vector2 spans[] = {{0, 3}, {3, 6}, {6, 9}, {9, 12}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ChunkSpan(i), spans[i]) << i;
        EXPECT_EQ(gen->GetChunkPool()->chunks[static_cast<size_t>(i)]->chunkIndex, i);
    }
    // The clone on the boundary x = 3 belongs to chunk 0 and stays.
    EXPECT_EQ(CloneXs(), (std::vector<float>{1.5f, 3, 7.5f}));
}

TEST_F(EditableTerrainGeneratorTest, DeleteChunkRemovesItsClonesAndShiftsTheRest) {
    // Curve 1 has a bump, so its shape is recognisable after it moves.
    SetPoints({{0, 0, 0},
               {1, 0, 0},
               {2, 0, 0},
               {3, 0, 0},
               {4, 2, 0},
               {5, 2, 0},
               {6, 0, 0},
               {7, 0, 0},
               {8, 0, 0},
               {9, 0, 0},
               {10, 0, 0},
               {11, 0, 0},
               {12, 0, 0}});
    AddRecord("Rock", {1.5f, 3, 7.5f, 12});
    gen->Load();
    // Recorded before the deletion, because curve 1 becomes chunk 0 and has to keep this shape.
    const std::vector<float> bump = ChunkHeights(1);
    gen->DeleteChunk(0);
    ASSERT_EQ(gen->GetChunksCount(), 3);
    EXPECT_EQ(ChunkSpan(0), Vector2(0, 3));
    EXPECT_EQ(ChunkHeights(0), bump);
    EXPECT_FLOAT_EQ(gen->GetChunkPool()->GetEndPoint().x, 9.0f);
    EXPECT_EQ(CloneXs(), (std::vector<float>{4.5f, 12}));
    EXPECT_TRUE(EveryCloneAlive());
}

TEST_F(EditableTerrainGeneratorTest, EndFacesFollowTheLastChunkAfterInsertAndDelete) {
    SetPoints(StandardCurves(3));
    gen->Load();
    // Looks the chunk up anew on each call, since an insert or a delete can put a different object
    // at the same index.
    auto chunk = [this](int i) -> const SceneObject& { return *gen->GetChunkSceneObject(i); };
    gen->DeleteChunk(2);  // the new last chunk must be closed at its end
    EXPECT_TRUE(HasMaterial(chunk(1), "Right"));
    // A chunk finds out from its index and this count whether it is the last one, so the count
    // must follow each change.
    EXPECT_EQ(gen->GetChunkPool()->chunks[1]->chunksSize, 2);
    gen->InsertChunk(2);  // appended: the former last chunk must lose its end face
    EXPECT_FALSE(HasMaterial(chunk(1), "Right"));
    EXPECT_TRUE(HasMaterial(chunk(2), "Right"));
    // The former first chunk becomes an inner one and must lose its left face, while the last
    // chunk keeps its right face.
    gen->InsertChunk(0);
    EXPECT_TRUE(HasMaterial(chunk(0), "Left"));
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(HasMaterial(chunk(i), "Left")) << i;
    EXPECT_TRUE(HasMaterial(chunk(3), "Right"));
}

TEST_F(EditableTerrainGeneratorTest, ClonesShiftByTheEditedCurvesOwnExtent) {
    // Curve 1 ([3, 6]) has a bump; a clone stands on top of it.
    SetPoints({{0, 0, 0},
               {1, 0, 0},
               {2, 0, 0},
               {3, 0, 0},
               {4, 2, 0},
               {5, 2, 0},
               {6, 0, 0},
               {7, 0, 0},
               {8, 0, 0},
               {9, 0, 0}});
    AddRecord("Rock", {4.5f});
    gen->Load();
    const float height = gen->GetPrefabCloneLocalPosition(0, 0).y;
    ASSERT_GT(height, 1.0f);
    // Two handles and the end junction; the curve starts at the existing junction at x 3, so its
    // width is 8 - 3 = 5.
    const Vector3 longCurve[] = {{4, -1, 0}, {6, -1, 0}, {8, 0, 0}};  // 5 units long
    gen->InsertChunk(1, longCurve);
    EXPECT_EQ(ChunkSpan(2), Vector2(8, 11));
    // Moved by the 5 units of the inserted curve, not by a standard width of 3: 4.5 + 5 = 9.5. The
    // bump moves equally, so the height stays the same.
    EXPECT_EQ(CloneXs(), (std::vector<float>{9.5f}));
    EXPECT_NEAR(gen->GetPrefabCloneLocalPosition(0, 0).y, height, 1e-4f);
    gen->DeleteChunk(1);
    EXPECT_EQ(CloneXs(), (std::vector<float>{4.5f}));
    EXPECT_NEAR(gen->GetPrefabCloneLocalPosition(0, 0).y, height, 1e-4f);
}

TEST_F(EditableTerrainGeneratorTest, ClonesOffTheirChunkSurviveItsDeletion) {
    SetPoints(StandardCurves(2));
    AddRecord("Rock", {5, 5.5f});
    gen->Load();
    gen->SetControlPoint(6, {4, 0});  // the clones now stand past the end, still on chunk 1
    // The clones are still children of the object about to be destroyed, and would go with it
    // unless they were moved off first.
    ASSERT_EQ(gen->GetPrefabPool()->GetAllPrefabClonesUnder(*gen->GetChunkSceneObject(1)).size(),
              2u);
    gen->DeleteChunk(1);
    ASSERT_EQ(gen->GetPrefabClonesCount(0), 2);
    EXPECT_TRUE(EveryCloneAlive());
    EXPECT_EQ(CloneXs(), (std::vector<float>{3, 3}));  // seated on the new end
    EXPECT_EQ(gen->GetPrefabCloneLocalPosition(0, 0).y, 0.5f);
    gen->Save();
    EXPECT_EQ(prefabs->prefabsData[0].clonesData.size(), 2u);
}

TEST_F(EditableTerrainGeneratorTest, DeletingTheOnlyChunkThenInsertingStartsAtTheOrigin) {
    SetPoints(StandardCurves(1));
    AddRecord("Rock", {1});
    gen->Load();
    // Puts the end at (5, 1), so that a new curve starting from the old end would be noticed
    // below.
    gen->SetControlPoint(3, {5, 1});
    gen->DeleteChunk(0);
    EXPECT_EQ(gen->GetControlPointCount(), 0);
    EXPECT_EQ(gen->GetChunksCount(), 0);
    EXPECT_EQ(gen->GetPrefabClonesCount(0), 0);
    gen->InsertChunk(0);
    EXPECT_EQ(*gen->GetSpline()->controlPoints, StandardCurves(1));
    EXPECT_EQ(gen->GetControlPointModeCount(), 2);
    ASSERT_EQ(gen->GetChunksCount(), 1);
    EXPECT_EQ(ChunkSpan(0), Vector2(0, 3));
    // The only chunk is also the last one, so it needs the right end face.
    EXPECT_TRUE(HasMaterial(*gen->GetChunkSceneObject(0), "Right"));
}

TEST_F(EditableTerrainGeneratorTest, DeleteAllChunksTakesTheClonesRecordsWithThem) {
    SetPoints(StandardCurves(2));
    AddRecord("Rock", {1, 4});
    gen->Load();
    gen->DeleteAllChunks();
    EXPECT_EQ(gen->GetChunksCount(), 0);
    // Only the chunks and the clones go; the spline keeps both of its curves.
    EXPECT_EQ(gen->GetCurveCount(), 2);
    EXPECT_EQ(gen->GetPrefabClonesCount(0), 0);
    EXPECT_EQ(root->transform().childCount(), 0);
}

TEST_F(EditableTerrainGeneratorTest, UpdateChunkIgnoresIndicesWithoutAChunk) {
    SetPoints(StandardCurves(2));
    gen->Load();
    // The valid indices are 0 and 1, so -1 and 2 lie just outside on either side.
    gen->UpdateChunk(-1);
    gen->UpdateChunk(2);
    EXPECT_EQ(gen->GetChunksCount(), 2);
}

// ---- clone editing ------------------------------------------------------------------------

TEST_F(EditableTerrainGeneratorTest, CloneSettersReseatOnTheGround) {
    SetPoints({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}});
    gen->Load();
    gen->InsertPrefab(bush);
    // The y of 50 is ignored, as is the -7 further down: height comes from the ground at the
    // clone's x plus its offset.
    gen->InsertPrefabClone(0, {0.5f, 50, 9}, Quaternion::identity(), 0.25f);
    ASSERT_EQ(gen->GetPrefabClonesCount(0), 1);
    EXPECT_EQ(gen->GetPrefabCloneLocalPosition(0, 0), Vector3(0.5f, Ground(0.5f) + 0.25f, 4));
    gen->SetPrefabCloneLocalPosition(0, 0, {2.5f, -7, 1});
    EXPECT_EQ(gen->GetPrefabCloneLocalPosition(0, 0), Vector3(2.5f, Ground(2.5f) + 0.25f, 1));
    // A new offset takes effect at once, without the position being set again.
    gen->SetPrefabCloneOffset(0, 0, 1.0f);
    EXPECT_FLOAT_EQ(gen->GetPrefabCloneOffset(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(gen->GetPrefabCloneLocalPosition(0, 0).y, Ground(2.5f) + 1.0f);
    EXPECT_EQ(gen->GetPrefabCloneGlobalScale(0, 0), Vector3(2, 2, 2));
    gen->DuplicatePrefabClone(0, 0);
    EXPECT_EQ(gen->GetPrefabCloneLocalPosition(0, 1), gen->GetPrefabCloneLocalPosition(0, 0));
    // The bounds are x values, not clone indices: the clone and its duplicate both stand at 2.5,
    // so both go.
    gen->DeletePrefabClonesBetween(0, 2, 3);
    EXPECT_EQ(gen->GetPrefabClonesCount(0), 0);
}

}  // namespace
}  // namespace gpr
