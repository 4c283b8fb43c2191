#include "app/demos/TerrainDemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/math/Random.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"

namespace gpr {
namespace {

// Ten seconds of the demo: the camera covers 80 units, the terrain keeps ahead of it and the
// window follows it, and the report says so.
TEST(TerrainDemoTest, TerrainKeepsAheadOfTheCameraAndTheReportFollows) {
    Engine engine;
    Screen::SetSize(1280, 720);
    RunReport::Clear();
    engine.RegisterScene("TerrainDemo", -1, [](Scene& s) { BuildTerrainDemo(s); });
    engine.LoadSceneNow("TerrainDemo");
    for (int i = 0; i < 600; ++i)
        engine.Frame(1.0f / 60.0f);

    auto* gen = FindSingle<EndlessTerrainGenerator>();
    ASSERT_NE(gen, nullptr);
    ASSERT_TRUE(gen->IsData());
    const ChunkPool& pool = *gen->GetChunkPool();
    Camera* camera = gen->mainCamera.get();
    ASSERT_NE(camera, nullptr);
    const float right = TerrainRenderer::ViewEdge(*camera, gen->transform(), 1.0f);
    const float left = TerrainRenderer::ViewEdge(*camera, gen->transform(), 0.0f);
    EXPECT_GT(left, 60.0f);
    EXPECT_GT(pool.GetEndPoint().x, right);
    const TerrainRenderer& window = *gen->GetTerrainRenderer();
    EXPECT_GT(window.min, 0);
    EXPECT_LE(pool.GetChunkStartPoint(window.min).x, left);
    EXPECT_GE(pool.GetChunkEndPoint(window.max).x, right);

    auto report = nlohmann::json::parse(RunReport::ToJson());
    EXPECT_EQ(report["chunks"], gen->chunksMade());
    EXPECT_EQ(report["windowMin"], gen->releasedChunks() + window.min);
    EXPECT_EQ(report["windowMax"], gen->releasedChunks() + window.max);
    EXPECT_EQ(report["clones"], gen->GetPrefabPool()->GetAllPrefabClones().size());
    EXPECT_GT(report["clones"].get<int>(), 0);
}

// Twenty minutes of the demo, headless: thousands of chunks made, and what is built (chunk
// objects, clones, every object of the scene) stays what the window needs, however far it went.
TEST(TerrainDemoTest, ObjectsStayBoundedOverTwentyMinutes) {
    const bool wasHeadless = Application::isHeadless();
    Application::SetHeadless(true);
    Random::InitState(7);
    {
        Engine engine;
        engine.RegisterScene("TerrainDemo", -1, [](Scene& s) { BuildTerrainDemo(s); });
        engine.LoadSceneNow("TerrainDemo");
        auto* gen = FindSingle<EndlessTerrainGenerator>();
        ASSERT_NE(gen, nullptr);
        size_t settled = 0;  // the most objects seen in the first two minutes
        for (int minute = 1; minute <= 20; ++minute) {
            for (int i = 0; i < 60 * 60; ++i)
                engine.Frame(1.0f / 60.0f);
            const size_t objects = engine.AllObjects().size();
            const ChunkPool& pool = *gen->GetChunkPool();
            const TerrainRenderer& window = *gen->GetTerrainRenderer();
            const int built = pool.GetChunksCount();
            EXPECT_LE(built, window.max - window.min + 1 + gen->keepBehind + 2) << minute;
            if (minute <= 2) {
                settled = std::max(settled, objects);
                continue;
            }
            // Clones come and go with the ground's random placement; an object kept per chunk
            // would pass this by hundreds.
            EXPECT_LE(objects, 2 * settled) << "minute " << minute;
        }
        EXPECT_GT(gen->chunksMade(), 2000);
    }
    Application::SetHeadless(wasHeadless);
}

}  // namespace
}  // namespace gpr
