#include "app/demos/TerrainDemo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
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

    auto* gen = FindObjectOfType<EndlessTerrainGenerator>();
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
    EXPECT_EQ(report["chunks"], pool.GetChunksCount());
    EXPECT_EQ(report["windowMin"], window.min);
    EXPECT_EQ(report["windowMax"], window.max);
    EXPECT_EQ(report["clones"], gen->GetPrefabPool()->GetAllPrefabClones().size());
    EXPECT_GT(report["clones"].get<int>(), 0);
}

}  // namespace
}  // namespace gpr
