/*
 * Drives a whole terrain generator in a test scene. Load builds ground chunks from noise and
 * places clones on them; further chunks come from InsertChunk, or from engine frames as the
 * camera's right edge nears the end. Tests compare points, clone positions and scene objects with
 * worked numbers. The ground data, noise, kinds and rule are shared objects, so a change made
 * before loading reaches the generators that hold them. With a camera, the first frame loads, and
 * later frames extend the terrain, switch chunks on and off, and release or rebuild those behind.
 */
#include "terrain/runtime/EndlessTerrainGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "TerrainTestWorld.h"
#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "terrain/geometry/TerrainAssetFiles.h"

namespace gpr {
namespace {

class EndlessTerrainGeneratorTest : public test::TerrainTestWorld {
  protected:
    EndlessTerrainGeneratorTest() {
        noise->seed = 42;
        noise->frequency = 0.3f;
        noise->amplitude = 2.0f;
        // The list is held by pointer, so it has to be created before the first entry can be
        // added.
        kinds->endlessPrefabsData = std::make_shared<std::vector<EndlessPrefabData>>();
        kinds->endlessPrefabsData->emplace_back(AssetRef("Rock"), rule);
        gen = Make(root);
    }
    // Generators made here share the same data, noise and kinds objects, so changing one of these
    // changes the input of them all at their next load.
    EndlessTerrainGenerator* Make(SceneObject* on) {
        auto* g = on->AddComponent<EndlessTerrainGenerator>();
        g->terrainData = data;
        g->noiseData = noise;
        g->endlessPrefabPoolData = kinds;
        return g;
    }
    // Dereferences the generator's pool, so call it after Load or after an engine frame has
    // started the generator.
    const ChunkPool& Pool() const { return *gen->GetChunkPool(); }
    // Takes a position in the pool's list, not the chunk's own chunkIndex. The two differ once
    // chunks at the front have been released.
    const SceneObject& ChunkObject(int i) const {
        return *Pool().chunks[static_cast<size_t>(i)]->chunkObject;
    }

    std::shared_ptr<NoiseData> noise = std::make_shared<NoiseData>();
    std::shared_ptr<PrefabRule> rule = std::make_shared<PrefabRule>();
    std::shared_ptr<EndlessPrefabPoolData> kinds = std::make_shared<EndlessPrefabPoolData>();
    EndlessTerrainGenerator* gen = nullptr;
};

TEST_F(EndlessTerrainGeneratorTest, LoadBuildsFivePreviewChunksWithEndFacesAtTheirEnds) {
    gen->Load();
    ASSERT_EQ(Pool().GetChunksCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const Chunk& c = *Pool().chunks[static_cast<size_t>(i)];
        // Twelve points 0.25 apart make 11 steps, so a chunk spans 2.75 and chunk i starts at 2.75
        // * i.
        EXPECT_EQ(c.points.size(), 12u) << i;
        EXPECT_NEAR(c.points.front().x, 2.75f * static_cast<float>(i), 1e-4f) << i;
        EXPECT_NEAR(c.points.back().x, 2.75f * static_cast<float>(i) + 2.75f, 1e-4f) << i;
        EXPECT_EQ(c.chunksSize, 5);
        EXPECT_EQ(HasMaterial(ChunkObject(i), "Left"), i == 0) << i;
        EXPECT_EQ(HasMaterial(ChunkObject(i), "Right"), i == 4) << i;
        if (i > 0) {
            // Neighbours must share their border point in height as well as in x, or the ground
            // would show a step at the seam.
            EXPECT_EQ(c.points.front(), Pool().chunks[static_cast<size_t>(i - 1)]->points.back());
        }
    }
    EXPECT_NEAR(Pool().GetEndPoint().x, 13.75f, 1e-4f);
    // Later chunks are told the same count, so they never get an end face.
    gen->InsertChunk(5);
    EXPECT_FALSE(HasMaterial(ChunkObject(5), "Right"));
}

// Scenery places by rules of its own from a random stream of its own: the pickups' kinds land
// exactly where they land without it, and the scenery itself comes out the same for a seed.
TEST_F(EndlessTerrainGeneratorTest, SceneryNeverMovesThePlacementOfTheOtherKinds) {
    auto spread = std::make_shared<PrefabRule>();
    spread->minRepeatDistance = 0.5f;
    spread->maxRepeatDistance = 3.0f;
    spread->minGroupSize = 1;
    spread->maxGroupSize = 3;
    rule = spread;
    // The entry holds its own pointer to the rule made with the fixture, so giving the member rule
    // a new object does not change it; the entry has to be set as well.
    kinds->endlessPrefabsData->front().prefabRule = spread;
    auto scenery = std::make_shared<EndlessPrefabPoolData>();
    scenery->endlessPrefabsData = std::make_shared<std::vector<EndlessPrefabData>>();
    scenery->endlessPrefabsData->emplace_back(AssetRef("Bush"), spread);
    // Each run gets a new holder and generator, and seeds the shared random stream just before
    // loading. The runs then differ in nothing but the scenery, and an extra draw from the shared
    // stream would shift the rocks.
    auto run = [&](bool withScenery) {
        SceneObject* holder = SceneObject::Create("Endless");
        auto* g = Make(holder);
        if (withScenery)
            g->sceneryPoolData = scenery;
        Random::InitState(7);
        g->Load();
        // Seven more chunks, 5 to 11, make placement resume again and again, so the two pools take
        // turns instead of each finishing in one pass.
        for (int i = 5; i < 12; ++i)
            g->InsertChunk(i);
        // One list per template, in the generator's own order. The scenery's template follows the
        // ordinary ones, so the bushes are at index 1.
        std::vector<std::vector<float>> xs(static_cast<size_t>(g->GetPrefabsCount()));
        for (int p = 0; p < g->GetPrefabsCount(); ++p)
            for (int c = 0; c < g->GetPrefabClonesCount(p); ++c)
                xs[static_cast<size_t>(p)].push_back(g->GetPrefabCloneLocalPosition(p, c).x);
        return xs;
    };
    const auto plain = run(false);
    const auto dressed = run(true);
    const auto again = run(true);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(dressed.size(), 2u);
    EXPECT_EQ(dressed[0], plain[0]) << "the rocks stand where they stood";
    EXPECT_GT(dressed[1].size(), 5u) << "the bushes are placed";
    EXPECT_EQ(again, dressed);
}

TEST_F(EndlessTerrainGeneratorTest, PlacementRunsOverThePreviewChunks) {
    gen->Load();
    ASSERT_EQ(gen->GetPrefabsCount(), 1);
    ASSERT_EQ(gen->GetEndlessPrefabsCount(), 1);
    EXPECT_EQ(gen->GetrefabRule(0), rule);
    // Default rule: groups of two 1 apart, gaps of 1: x = 2, 3, 5, 6, 8, 9, 11, 12.
    std::vector<float> xs;
    for (int i = 0; i < gen->GetPrefabClonesCount(0); ++i)
        xs.push_back(gen->GetPrefabCloneLocalPosition(0, i).x);
    EXPECT_EQ(xs, (std::vector<float>{2, 3, 5, 6, 8, 9, 11, 12}));
    for (int i = 0; i < gen->GetPrefabClonesCount(0); ++i) {
        Vector3 p = gen->GetPrefabCloneLocalPosition(0, i);
        // The default rule adds no offset, so a clone's height is exactly that of the ground at
        // its x. The next clone would be at 14, past the end at 13.75.
        EXPECT_NEAR(p.y, Pool().GetFixedPosition(p.x).y, 1e-5f);
    }
}

TEST_F(EndlessTerrainGeneratorTest, EmptyGroupsNeverStopPlacementAsChunksAreAppended) {
    rule->minRepeatDistance = rule->maxRepeatDistance = 0.0f;
    rule->minGroupSize = 0;
    rule->maxGroupSize = 2;
    for (uint32_t seed = 0; seed < 50; ++seed) {
        Random::InitState(seed);
        // The same generator is loaded again for each seed. The exact comparison below also shows
        // that clones of the previous load are gone and that placement began again from 0.
        gen->Load();
        gen->InsertChunk(5);
        gen->InsertChunk(6);
        // Seven chunks of 2.75 end at 19.25: one clone at every whole x from 1.
        std::vector<float> xs;
        for (int i = 0; i < gen->GetPrefabClonesCount(0); ++i)
            xs.push_back(gen->GetPrefabCloneLocalPosition(0, i).x);
        std::vector<float> expected;
        for (int x = 1; x <= 19; ++x)
            expected.push_back(static_cast<float>(x));
        EXPECT_EQ(xs, expected) << seed;
    }
}

TEST_F(EndlessTerrainGeneratorTest, EqualNoiseDataGivesIdenticalGround) {
    SceneObject* other = SceneObject::Create("Other");
    EndlessTerrainGenerator* twin = Make(other);
    gen->Load();
    twin->Load();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Pool().chunks[static_cast<size_t>(i)]->points,
                  twin->GetChunkPool()->chunks[static_cast<size_t>(i)]->points);
    }
    // The noise object is shared, but a generator reads it when it builds. Only the twin is loaded
    // again, so the first keeps the ground of seed 42 and the two now differ.
    noise->seed = 43;
    twin->Load();
    EXPECT_NE(Pool().chunks[2]->points, twin->GetChunkPool()->chunks[2]->points);
}

TEST_F(EndlessTerrainGeneratorTest, AppendsOneInactiveChunkPerFrameWhenTheEdgeComesNear) {
    Camera* cam = MakeCamera();
    gen->mainCamera = cam;
    gen->offset = 2.0f;
    ShowRange(*cam, 0, 10);  // right edge 10, end 13.75: 10 < 13.75 - 2
    // The first frame starts the generator, which loads its five chunks; the second shows that an
    // edge at 10, short of 11.75, appends nothing.
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Pool().GetChunksCount(), 5);

    ShowRange(*cam, 2, 12);  // 12 >= 11.75: one more chunk per frame until the end passes 14
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(Pool().GetChunksCount(), 6);
    EXPECT_NEAR(Pool().GetEndPoint().x, 16.5f, 1e-4f);
    // The new chunk runs from 13.75 to 16.5, beyond the right edge at 12, so it is built but stays
    // switched off until the view reaches it.
    EXPECT_FALSE(ChunkObject(5).activeSelf());
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Pool().GetChunksCount(), 6);  // 12 < 16.5 - 2

    ShowRange(*cam, 20, 30);  // far ahead: still one chunk per frame
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Pool().GetChunksCount(), 8);
    // The window takes the appended chunks in as the right edge reaches them.
    for (int i = 0; i < 10; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_GE(Pool().GetChunksCount(), 12);
    // Chunk 8 spans 22 to 24.75, inside the view of 20 to 30, while chunk 0 lies far behind it.
    EXPECT_TRUE(ChunkObject(8).activeSelf());
    EXPECT_FALSE(ChunkObject(0).activeSelf());
}

TEST_F(EndlessTerrainGeneratorTest, ClonesPlacedOnAnAppendedChunkHideWithIt) {
    Camera* cam = MakeCamera();
    gen->mainCamera = cam;
    ShowRange(*cam, 4, 14);
    engine.Frame(1.0f / 60.0f);
    // One frame both loads five chunks and appends the sixth, since the edge at 14 is already past
    // their end at 13.75.
    ASSERT_EQ(Pool().GetChunksCount(), 6);
    const SceneObject& appended = ChunkObject(5);
    int onIt = 0;
    for (Clone* c : gen->GetPrefabPool()->GetAllPrefabClones()) {
        if (c->cloneObject->transform().parent() == &appended.transform()) {
            ++onIt;
            // Clones are children of their chunk's object, so they are hidden through the
            // hierarchy without being switched off themselves.
            EXPECT_FALSE(c->cloneObject->activeInHierarchy());
        }
    }
    // Guards the loop above, whose check would pass unnoticed if no clone stood on the chunk. The
    // default rule puts clones at 14 and 15 there.
    EXPECT_GT(onIt, 0);
}

// Local positions of the clones standing on a built chunk, in x order.
std::vector<Vector3> ClonesOn(const EndlessTerrainGenerator& gen, const SceneObject& chunkObject) {
    std::vector<Vector3> out;
    for (Clone* c : gen.GetPrefabPool()->GetAllPrefabClonesUnder(chunkObject))
        out.push_back(c->GetLocalPosition());
    // Sorting removes the effect of list order, so clones recorded before a release can be
    // compared with those put back after it.
    std::sort(out.begin(), out.end(), [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
    return out;
}

TEST_F(EndlessTerrainGeneratorTest, DrivingBackRebuildsReleasedChunksWithTheirGroundAndClones) {
    Camera* cam = MakeCamera();
    gen->mainCamera = cam;
    // Four chunks behind the window stay built; those further back are released, which the long
    // drive below brings about.
    gen->keepBehind = 4;
    gen->chunkTag = "Ground";
    ShowRange(*cam, 0, 8);
    engine.Frame(1.0f / 60.0f);
    // A second kind, so clones of two templates go down and come back.
    gen->InsertPrefab(bush);
    gen->InsertEndlessPrefab(1, rule);
    // The last clones and points seen on each chunk, by the terrain's chunk number.
    std::map<int, std::vector<Vector3>> clonesSeen;
    std::map<int, std::vector<Vector3>> pointsSeen;
    Ref<SceneObject> collected;
    // Runs after each forward frame and overwrites the entry of each built chunk. Once a chunk is
    // released its entry stays as last seen, and that is what the rebuilt chunk has to match.
    auto look = [&] {
        for (const auto& c : Pool().chunks) {
            if (const SceneObject* go = c->chunkObject.get()) {
                clonesSeen[c->chunkIndex] = ClonesOn(*gen, *go);
                pointsSeen[c->chunkIndex] = c->points;
            }
        }
    };
    // Forwards, one world unit per frame; a clone on chunk 2 is consumed on the way.
    size_t before = 0;
    for (int f = 0; f < 120; ++f) {
        ShowRange(*cam, static_cast<float>(f) * 0.5f, static_cast<float>(f) * 0.5f + 8.0f);
        engine.Frame(1.0f / 60.0f);
        look();
        // The view is now 10 to 18 and chunk 2 spans 5.5 to 8.25: already behind, but within the
        // four chunks kept. Nothing has been released, so list position 2 is still chunk 2.
        if (f == 20) {
            auto on = gen->GetPrefabPool()->GetAllPrefabClonesUnder(ChunkObject(2));
            ASSERT_FALSE(on.empty());
            before = on.size();
            collected = on.front()->cloneObject;
            Destroy(collected.get());
        }
    }
    // The reference reads as empty once its object is destroyed, so this confirms that the clone
    // was really consumed.
    EXPECT_FALSE(collected);
    const int count = gen->chunksMade();
    const int released = gen->releasedChunks();
    ASSERT_GT(released, 10);
    // The record of chunk 2 was refreshed after the clone went, so the comparison on the way back
    // also proves that a consumed clone does not return.
    EXPECT_EQ(clonesSeen[2].size(), before - 1);
    // Released chunks have left the pool; what stays built is the window and its margin,
    // however far the drive went, each chunk at its place after the released ones.
    EXPECT_EQ(Pool().GetChunksCount(), count - released);
    for (int p = 0; p < Pool().GetChunksCount(); ++p) {
        const Chunk& c = *Pool().chunks[static_cast<size_t>(p)];
        EXPECT_EQ(c.chunkIndex, released + p);
        EXPECT_TRUE(c.chunkObject) << p;
        // The lookup by x gives a list position, not the terrain's chunk number. A middle point is
        // used because a border point belongs to two chunks.
        EXPECT_EQ(Pool().GetChunkIndex(c.points[c.points.size() / 2].x), p);
    }
    EXPECT_LE(
        Pool().GetChunksCount(),
        gen->GetTerrainRenderer()->max - gen->GetTerrainRenderer()->min + 1 + gen->keepBehind + 2);
    EXPECT_EQ(Pool().GetStartPoint().x, pointsSeen[released].front().x);
    size_t liveClones = gen->GetPrefabPool()->GetAllPrefabClones().size();
    for (const auto& [i, seen] : clonesSeen) {
        // Takes away the clones recorded for chunks still built, which should leave zero. The min
        // keeps the unsigned count from wrapping below it.
        if (i >= released)
            liveClones -= std::min(liveClones, seen.size());
    }
    EXPECT_EQ(liveClones, 0u) << "every clone record stands on a built chunk";

    // Backwards to the start: every chunk is built again with the same ground and clones.
    for (int f = 120; f-- > 0;) {
        ShowRange(*cam, static_cast<float>(f) * 0.5f, static_cast<float>(f) * 0.5f + 8.0f);
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(gen->releasedChunks(), 0);
    // Driving back makes no new chunks and drops none at the far end: the pool holds as many as
    // were made in all, with list position and chunk number equal again.
    ASSERT_EQ(Pool().GetChunksCount(), count);
    for (int i = 0; i < count; ++i) {
        const Chunk& c = *Pool().chunks[static_cast<size_t>(i)];
        ASSERT_TRUE(c.chunkObject) << i;
        EXPECT_EQ(c.chunkIndex, i);
        EXPECT_EQ(c.points, pointsSeen[i]) << i;
        EXPECT_EQ(ClonesOn(*gen, *c.chunkObject), clonesSeen[i]) << i;
        EXPECT_TRUE(c.meshFilter && c.meshFilter->sharedMesh) << i;
        EXPECT_EQ(c.chunkObject->tag, "Ground") << i;
    }
    EXPECT_TRUE(ChunkObject(0).activeSelf());
    EXPECT_FALSE(ChunkObject(count - 1).activeSelf());
}

TEST_F(EndlessTerrainGeneratorTest, IncompleteDataLoadsEmptyAndNeverExtends) {
    gen->noiseData.reset();
    Camera* cam = MakeCamera();
    gen->mainCamera = cam;
    ShowRange(*cam, 0, 100);
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(gen->IsSetup());
    EXPECT_FALSE(gen->IsData());
    EXPECT_EQ(Pool().GetChunksCount(), 0);
    EXPECT_EQ(gen->GetEndlessPrefabsCount(), 0);
    gen->Save();
    // The generator holds no placements after an incomplete load, so a Save that rebuilt the list
    // from them would wipe the entry. It has to be left alone.
    EXPECT_EQ(kinds->endlessPrefabsData->size(), 1u);
}

TEST_F(EndlessTerrainGeneratorTest, SettingsThatCannotBeBuiltLoadEmptyWithOneError) {
    struct Case {
        const char* name;
        float chunkLength;
        float segmentsLength;
        float frequency;
        const char* message;  // part of the one error
    };
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c :
         {Case{"zero chunk", 0.0f, 0.25f, 0.3f, "chunkLength: must lie in 0.01 to 1000, found 0"},
          Case{"negative chunk", -3.0f, 0.25f, 0.3f, "chunkLength: must lie in"},
          Case{"nan chunk", nan, 0.25f, 0.3f, "chunkLength: must lie in 0.01 to 1000, found nan"},
          Case{"one point a chunk", 0.2f, 0.25f, 0.3f,
               "chunkLength: of 0.2 at segmentsLength 0.25 gives 1 ground points per chunk"},
          Case{"too many points", 1000.0f, 0.05f, 0.3f,
               "chunkLength: of 1000 at segmentsLength 0.05 gives 20000 ground points per chunk; "
               "a chunk needs 2 to 10000"},
          Case{"tiny spacing", 3.0f, 1e-6f, 0.3f, "segmentsLength: must lie in 0.01 to 100"},
          Case{"huge frequency", 3.0f, 0.25f, 1e38f,
               "Terrain 'huge frequency' NoiseData: frequency: must lie in -100 to 100"},
          Case{"infinite frequency", 3.0f, 0.25f, inf, "frequency: must lie in -100 to 100"}}) {
        // Works on copies of the ground data and noise, so the broken values do not reach the
        // fixture's own generator or the next case.
        auto terrain = std::make_shared<TerrainDataCea>(*data);
        terrain->segmentsLength = c.segmentsLength;
        auto settings = std::make_shared<NoiseData>(*noise);
        settings->frequency = c.frequency;
        EndlessTerrainGenerator* g = Make(SceneObject::Create(c.name));
        g->terrainData = terrain;
        g->noiseData = settings;
        g->chunkLength = c.chunkLength;
        Camera* cam = MakeCamera();
        g->mainCamera = cam;
        ShowRange(*cam, 0, 100);
        LogCapture log;
        engine.Frame(1.0f / 60.0f);  // starts: Load
        engine.Frame(1.0f / 60.0f);  // the view's edge lies far beyond the end
        // Asks for chunks in two more ways after the frames have tried. None may build anything,
        // and the error count below must still be one.
        g->Generate(false);
        g->InsertChunk(3);
        ASSERT_NE(g->GetChunkPool(), nullptr) << c.name;
        EXPECT_EQ(g->GetChunkPool()->GetChunksCount(), 0) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error, c.message), 1) << c.name;
        // Switched off so that it does not run in the frames of later cases, which count errors of
        // their own.
        g->sceneObject().SetActive(false);
    }
}

TEST_F(EndlessTerrainGeneratorTest, GenerateAppendsAnotherBatchFromXZero) {
    gen->Load();
    gen->Generate(false);
    ASSERT_EQ(Pool().GetChunksCount(), 10);
    EXPECT_FLOAT_EQ(Pool().chunks[5]->points.front().x, 0.0f);
    // Chunk i of the second batch starts where list position i - 1 (first batch) ends.
    EXPECT_EQ(Pool().chunks[6]->points, Pool().chunks[1]->points);
    EXPECT_EQ(Pool().chunks[5]->chunkIndex, 0);
}

TEST_F(EndlessTerrainGeneratorTest, ResetStartsAfreshWithANewSeed) {
    gen->Load();
    // A fixed random state makes the drawn seed the same on each run, so the check that it differs
    // from 42 cannot fail by chance.
    Random::InitState(3);
    Ref<SceneObject> oldChunk = Pool().chunks[0]->chunkObject;
    gen->Reset();
    EXPECT_FALSE(oldChunk);
    EXPECT_EQ(Pool().GetChunksCount(), 5);
    // The new seed is written into the shared noise object, within 0 to 99999.
    EXPECT_GE(noise->seed, 0);
    EXPECT_LT(noise->seed, 100000);
    EXPECT_NE(noise->seed, 42);
    // Placement restarted from x = 0: the same clones as after the first load.
    EXPECT_EQ(gen->GetPrefabClonesCount(0), 8);
    EXPECT_FLOAT_EQ(gen->GetPrefabCloneLocalPosition(0, 0).x, 2.0f);
}

TEST_F(EndlessTerrainGeneratorTest, DeleteChunkAndUpdateAllChunksChangeNothing) {
    gen->Load();
    std::vector<Vector3> before = Pool().chunks[1]->points;
    gen->DeleteChunk(1);
    gen->UpdateAllChunks();
    EXPECT_EQ(Pool().GetChunksCount(), 5);
    EXPECT_EQ(Pool().chunks[1]->points, before);
}

TEST_F(EndlessTerrainGeneratorTest, DeleteAllChunksTakesTheClonesOnThem) {
    gen->Load();
    ASSERT_GT(gen->GetPrefabClonesCount(0), 0);
    gen->DeleteAllChunks();
    EXPECT_EQ(Pool().GetChunksCount(), 0);
    EXPECT_EQ(gen->GetPrefabClonesCount(0), 0);
    // Clones hang below their chunks, so removing the chunk objects takes them too and leaves
    // nothing under the root. The generator's own clone lists must be emptied to match.
    EXPECT_EQ(root->transform().childCount(), 0);
}

TEST_F(EndlessTerrainGeneratorTest, DeletedTemplateStopsItsPlacement) {
    gen->Load();
    gen->InsertPrefab(bush);
    gen->InsertEndlessPrefab(1, rule);
    gen->DeletePrefab(0);
    EXPECT_EQ(gen->GetPrefabsCount(), 1);
    // Deleting a template leaves its placement entry in the list, so there are still two. The bush
    // template moves down to index 0, which is why its clones are counted there.
    EXPECT_EQ(gen->GetEndlessPrefabsCount(), 2);
    gen->InsertChunk(5);  // the rock entry has no template now; the bush entry places
    EXPECT_GT(gen->GetPrefabClonesCount(0), 0);
}

TEST_F(EndlessTerrainGeneratorTest, SaveRebuildsTheKindsAndWritesTheFiles) {
    test::TempFolder dir;
    // Save on the generator takes no path. Writing the assets here first gives it the files that
    // are read back at the end.
    ASSERT_TRUE(TerrainAssetFiles::Save(*rule, dir.File("rule.json")));
    ASSERT_TRUE(TerrainAssetFiles::Save(*kinds, dir.File("kinds.json")));
    ASSERT_TRUE(TerrainAssetFiles::Save(*noise, dir.File("noise.json")));
    gen->Load();
    gen->InsertPrefab(bush);
    auto other = std::make_shared<PrefabRule>();
    ASSERT_TRUE(TerrainAssetFiles::Save(*other, dir.File("other.json")));
    gen->InsertEndlessPrefab(1, other);
    // Gives the first kind another rule while it is in use; Save must carry this into the kinds
    // list along with the bush added above.
    gen->SetPrefabRule(0, other);
    gen->Generate(true);
    gen->Save();
    ASSERT_EQ(kinds->endlessPrefabsData->size(), 2u);
    EXPECT_EQ((*kinds->endlessPrefabsData)[1].prefabToClone, AssetRef("Bush"));
    EXPECT_EQ((*kinds->endlessPrefabsData)[0].prefabRule, other);
    auto savedKinds = TerrainAssetFiles::Load<EndlessPrefabPoolData>(dir.File("kinds.json"));
    ASSERT_TRUE(savedKinds);
    EXPECT_EQ(savedKinds.value()->endlessPrefabsData->size(), 2u);
    auto savedNoise = TerrainAssetFiles::Load<NoiseData>(dir.File("noise.json"));
    ASSERT_TRUE(savedNoise);
    // Compares with the seed now in memory, not with the fixture's 42, so the check holds whatever
    // seed Generate left behind.
    EXPECT_EQ(savedNoise.value()->seed, noise->seed);
}

TEST_F(EndlessTerrainGeneratorTest, MissingTemplateKeepsItsNameForTheNextSave) {
    (*kinds->endlessPrefabsData)[0].prefabToClone = AssetRef("Ghost");
    LogCapture log;
    gen->Load();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Ghost"), 1);
    EXPECT_EQ(gen->GetPrefabClonesCount(0), 0);
    gen->Save();
    // The template was not found, yet its entry keeps the reference. Saving from the loaded
    // template alone would have lost the name.
    EXPECT_EQ((*kinds->endlessPrefabsData)[0].prefabToClone, AssetRef("Ghost"));
}

}  // namespace
}  // namespace gpr
