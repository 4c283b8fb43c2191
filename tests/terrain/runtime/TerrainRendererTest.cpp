/*
 * Checks the window of chunks, min to max, that a renderer keeps active as the camera moves along
 * the terrain. Start takes in the whole pool; each Update then compares the view's left and right
 * edges, in the terrain's local x, with the chunk ends widened by the offset of 5, and moves
 * either end of the window by at most one chunk. The tests place the view with ShowRange, call
 * Update by hand and read back the active flags together with min and max.
 */
#include "terrain/runtime/TerrainRenderer.h"

#include <gtest/gtest.h>

#include "TerrainTestWorld.h"

namespace gpr {
namespace {

using test::Flat;

// Chunks over [0, 10], [10, 20], [20, 30] and a renderer with a margin of 5.
class TerrainRendererTest : public test::TerrainTestWorld {
  protected:
    TerrainRendererTest() {
        pool.InsertChunk(Flat(0, 10, 2.5f), 0, 3);
        pool.InsertChunk(Flat(10, 20, 2.5f), 1, 3);
        pool.InsertChunk(Flat(20, 30, 2.5f), 2, 3);
        camera = MakeCamera();
    }

    bool Active(int i) const {
        return pool.chunks[static_cast<size_t>(i)]->chunkObject->activeSelf();
    }
    // One flag per chunk still in the pool, in index order, so the list gets shorter after a chunk
    // is deleted.
    std::vector<bool> States() const {
        std::vector<bool> s;
        for (int i = 0; i < pool.GetChunksCount(); ++i)
            s.push_back(Active(i));
        return s;
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i)
            renderer.Update();
    }

    ChunkPool pool{data, root->transform()};
    Camera* camera = nullptr;
    // Starts without a camera; a test that wants the window to move sets one before Start. It must
    // be declared after the pool it is built on.
    TerrainRenderer renderer{pool, Ref<Camera>(nullptr), 5.0f};
};

TEST_F(TerrainRendererTest, ViewEdgesAreTakenAtTheTerrainPlaneInLocalSpace) {
    renderer.camera = camera;
    renderer.Start();
    ShowRange(*camera, 17, 27);
    EXPECT_NEAR(renderer.GetViewEdge(0.0f), 17.0f, 1e-4f);
    EXPECT_NEAR(renderer.GetViewEdge(1.0f), 27.0f, 1e-4f);
    // The camera stays where it is, so world x 17 becomes 17 - 4 = 13 in the space of the moved
    // terrain.
    root->transform().SetPosition({4.0f, 0.0f, 0.0f});
    EXPECT_NEAR(renderer.GetViewEdge(0.0f), 13.0f, 1e-4f);
}

TEST_F(TerrainRendererTest, BothEdgesAtOnceAreEachEdgeExactly) {
    struct Case {
        bool orthographic;
        Vector3 cameraAt;
        float cameraTurn;  // degrees about z
        Vector3 terrainAt;
        float terrainScale;
    };
    // An orthographic view, then perspective ones with odd positions, a camera turned about z and
    // a terrain that is moved and scaled, so that rounding would show if the two ways of computing
    // an edge differed.
    const Case cases[] = {
        {true, {22, 0, -10}, 0, {0, 0, 0}, 1},
        {false, {13.7f, 3.1f, -15}, 0, {0, 0, 0}, 1},
        {false, {-40.3f, 7, -12.5f}, 3.5f, {4.25f, -1, 0.5f}, 1},
        {false, {1234.56f, 2, -15}, -7, {-3, 0, 0}, 1.5f},
    };
    for (const Case& c : cases) {
        camera->orthographic = c.orthographic;
        camera->transform().SetPosition(c.cameraAt);
        camera->transform().SetRotation(Quaternion::Euler(0, 0, c.cameraTurn));
        root->transform().SetPosition(c.terrainAt);
        root->transform().SetLocalScale({c.terrainScale, c.terrainScale, c.terrainScale});
        float left = 0.0f;
        float right = 0.0f;
        TerrainRenderer::ViewEdges(*camera, root->transform(), left, right);
        // Compared with EXPECT_EQ and not EXPECT_NEAR: the call for both edges must give the very
        // same floats as the call for one edge.
        EXPECT_EQ(left, TerrainRenderer::ViewEdge(*camera, root->transform(), 0.0f))
            << c.cameraAt.x;
        EXPECT_EQ(right, TerrainRenderer::ViewEdge(*camera, root->transform(), 1.0f))
            << c.cameraAt.x;
        // Two edges that came out equal, such as both left at 0, would not pass here.
        EXPECT_LT(left, right);
    }
}

TEST_F(TerrainRendererTest, StartTakesTheWholePool) {
    renderer.Start();
    EXPECT_EQ(renderer.min, 0);
    EXPECT_EQ(renderer.max, 2);
    EXPECT_EQ(renderer.transform, &root->transform());
}

TEST_F(TerrainRendererTest, EmptyPoolGivesAnEmptyWindowThatNeverMoves) {
    ChunkPool empty(data, root->transform());
    TerrainRenderer r(empty, camera, 5.0f);
    r.Start();
    EXPECT_EQ(r.min, 0);
    // An empty window has max one below min, so max - min + 1 gives 0 chunks.
    EXPECT_EQ(r.max, -1);
    ShowRange(*camera, -30, -20);
    r.Update();
    EXPECT_EQ(r.min, 0);
    EXPECT_EQ(r.max, -1);
}

TEST_F(TerrainRendererTest, WithoutACameraNothingChanges) {
    renderer.Start();
    // With a camera this view would hide chunks from the left, as 100 is far past each chunk's end
    // plus 5.
    ShowRange(*camera, 100, 110);
    Updates(5);
    EXPECT_EQ(States(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(renderer.min, 0);
    EXPECT_EQ(renderer.max, 2);
}

TEST_F(TerrainRendererTest, LeftEndHidesAndShowsByTheChunkEnd) {
    renderer.camera = camera;
    renderer.Start();
    ShowRange(*camera, 17, 27);
    // One update is enough to hide chunk 0. The other two show that the window then rests: chunk 1
    // ends at 20, and 20 + 5 is not below 17.
    Updates(3);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, true}));  // 10 + 5 < 17
    EXPECT_EQ(renderer.min, 1);
    EXPECT_EQ(renderer.max, 2);
    ShowRange(*camera, 8, 18);
    renderer.Update();
    EXPECT_EQ(States(), (std::vector<bool>{true, true, true}));  // 8 < 10 + 5
    EXPECT_EQ(renderer.min, 0);
}

TEST_F(TerrainRendererTest, ComparisonsAreStrict) {
    renderer.camera = camera;
    renderer.Start();
    ShowRange(*camera, 15, 25);  // L equals chunk 0's end + offset exactly
    Updates(2);
    EXPECT_TRUE(Active(0));
    EXPECT_EQ(renderer.min, 0);
}

TEST_F(TerrainRendererTest, AtMostOneChunkPerEndPerUpdate) {
    renderer.camera = camera;
    renderer.Start();
    // The whole view lies left of the terrain, so only the right end of the window moves; min
    // stays 0 while max falls to -1.
    ShowRange(*camera, -30, -20);
    const std::vector<std::vector<bool>> expected = {
        {true, true, false},    // -20 < 20 - 5
        {true, false, false},   // -20 < 10 - 5
        {false, false, false},  // -20 < 0 - 5
        {false, false, false},
    };
    const int expectedMax[] = {1, 0, -1, -1};
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        renderer.Update();
        EXPECT_EQ(States(), expected[frame]) << "update " << frame;
        EXPECT_EQ(renderer.max, expectedMax[frame]) << "update " << frame;
        EXPECT_EQ(renderer.min, 0);
    }
    // After a jump far to the right the window catches up one chunk per end per update: the
    // right end shows the next chunk, the left end hides it again on the following update.
    ShowRange(*camera, 100, 110);
    struct Step {
        std::vector<bool> states;
        int min, max;
    };
    // From the empty window, the first update shows chunk 0, since 110 is past its start. The
    // second hides it, since 100 is past 10 + 5, and shows chunk 1. The fourth hides chunk 2 with
    // no chunk 3 to show, which leaves min 3 above max 2: empty again, now at the right end. The
    // fifth shows that this state holds.
    const Step steps[] = {{{true, false, false}, 0, 0},
                          {{false, true, false}, 1, 1},
                          {{false, false, true}, 2, 2},
                          {{false, false, false}, 3, 2},
                          {{false, false, false}, 3, 2}};
    for (const Step& s : steps) {
        renderer.Update();
        EXPECT_EQ(States(), s.states);
        EXPECT_EQ(renderer.min, s.min);
        EXPECT_EQ(renderer.max, s.max);
    }
}

TEST_F(TerrainRendererTest, AppendedChunksEnterOnlyWhenInactive) {
    renderer.camera = camera;
    renderer.Start();
    ShowRange(*camera, 12, 22);
    Updates(2);
    ASSERT_EQ(renderer.max, 2);
    pool.InsertChunk(Flat(30, 40, 2.5f), 3, 5);  // left active
    pool.InsertChunk(Flat(40, 50, 2.5f), 4, 5);
    pool.chunks[4]->chunkObject->SetActive(false);
    // The right edge 38 is past both widened starts, 30 - 5 and 40 - 5, so distance is not what
    // keeps the two chunks out.
    ShowRange(*camera, 28, 38);
    Updates(2);
    // Chunk 3 was active, so the window does not take it in; chunk 4 waits behind it.
    EXPECT_EQ(renderer.max, 2);
    EXPECT_TRUE(Active(3));
    EXPECT_FALSE(Active(4));

    // The same with the appended chunk inactive: shown once R passes its start minus offset.
    pool.chunks[3]->chunkObject->SetActive(false);
    ShowRange(*camera, 14, 24);
    renderer.Update();
    EXPECT_EQ(renderer.max, 2);  // 24 < 30 - 5
    EXPECT_FALSE(Active(3));
    // Now 26 is past 30 - 5, so a single update takes chunk 3 in and activates it.
    ShowRange(*camera, 16, 26);
    renderer.Update();
    EXPECT_EQ(renderer.max, 3);
    EXPECT_TRUE(Active(3));
}

TEST_F(TerrainRendererTest, WindowSurvivesAPoolThatShrank) {
    renderer.camera = camera;
    renderer.Start();
    // The renderer still has max 2 from Start, while the last index in the pool is now 1. Update
    // has to cope with a max that points past the end.
    pool.DeleteChunk(2);
    ShowRange(*camera, -30, -20);
    // Going from max 2 to -1 takes at most three steps, so four updates leave one to spare.
    Updates(4);
    EXPECT_EQ(renderer.max, -1);
    EXPECT_EQ(States(), (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace gpr
