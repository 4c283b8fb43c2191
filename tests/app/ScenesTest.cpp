/*
 * Checks that a seed given on the command line shapes the endless terrain of both demo scenes and
 * shows up in the run report. Each build parses its own arguments, runs a new engine for two
 * frames and returns a plain record of seed, ground samples and report. The test then compares
 * those records, so no two engines live at once.
 */
#include "app/Scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/content/TerrainContent.h"
#include "platform/app/Application.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "terrain/geometry/NoiseData.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"

namespace gpr {
namespace {

struct Course {
    int32_t seed = 0;
    std::vector<float> heights;  // ground y every 5 units along the first 100
    std::string report;
};

// Builds a scene as the binary does from these arguments and reads its ground.
Course Build(const std::vector<std::string>& args, const char* scene) {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    // The report is shared static state, so entries from the previous build must go before this
    // one writes its own.
    RunReport::Clear();
    ParsedCommandLine parsed = ParseCommandLine(args);
    EXPECT_EQ(parsed.error, "");
    Course c;
    {
        Engine engine;
        engine.GetOrAddSystem<RenderSystem>();
        RegisterScenes(engine, parsed.options);
        engine.LoadSceneNow(scene);
        engine.Frame(1.0f / 60.0f);
        engine.Frame(1.0f / 60.0f);
        auto* gen = FindSingle<EndlessTerrainGenerator>();
        EXPECT_NE(gen, nullptr);
        // Without a ready generator the heights stay empty, which the caller's size check catches.
        if (gen != nullptr && gen->noiseData && gen->GetChunkPool() != nullptr) {
            c.seed = gen->noiseData->seed;
            for (float x = 0; x < 100; x += 5)
                c.heights.push_back(gen->GetChunkPool()->GetFixedPosition(x).y);
        }
        c.report = RunReport::ToJson();
    }
    // The store is dropped only after the inner scope has destroyed the engine.
    Prefs::SetStore(nullptr);
    return c;
}

TEST(ScenesTest, SeedReachesTheEndlessCourseAndTheReport) {
    const int32_t assetSeed =
        LoadEndlessTerrainAssets(DataFolder() + "/terrain/endless").noise->seed;
    for (const char* scene : {"DriveDemo", "TerrainDemo"}) {
        SCOPED_TRACE(scene);
        Course none = Build({}, scene);
        Course seven = Build({"--seed", "7"}, scene);
        Course sevenAgain = Build({"--seed", "7"}, scene);
        Course eight = Build({"--seed", "8"}, scene);
        Course big = Build({"--seed", "4000000000"}, scene);
        EXPECT_EQ(none.seed, assetSeed);
        EXPECT_EQ(seven.seed, 7);
        EXPECT_EQ(eight.seed, 8);
        // Samples at x = 0, 5, ... 95 make 20; without this stop, two empty courses would compare
        // equal.
        ASSERT_EQ(seven.heights.size(), 20u);
        EXPECT_EQ(seven.heights, sevenAgain.heights);
        EXPECT_NE(seven.heights, eight.heights);
        EXPECT_NE(seven.heights, none.heights);
        // 4000000000 exceeds the int32_t maximum of 2147483647, so this case is judged by its
        // ground and report, not by the seed field.
        EXPECT_NE(big.heights, none.heights);
        EXPECT_NE(none.report.find("\"seed\": " + std::to_string(assetSeed)), std::string::npos)
            << none.report;
        EXPECT_NE(seven.report.find("\"seed\": 7"), std::string::npos) << seven.report;
        EXPECT_NE(big.report.find("\"seed\": 4000000000"), std::string::npos) << big.report;
    }
}

}  // namespace
}  // namespace gpr
