#include "app/replay/GhostTruck.h"

#include <gtest/gtest.h>

#include "level/CrashSensors.h"
#include "level/Tags.h"
#include "platform/assets/TempFolder.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/MeshRenderer.h"
#include "replay/ReplayTestRun.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"

namespace gpr {
namespace {

void CollectTree(SceneObject& go, std::vector<SceneObject*>& out) {
    out.push_back(&go);
    for (int i = 0; i < go.transform().childCount(); ++i)
        CollectTree(go.transform().GetChild(i)->sceneObject(), out);
}

// With a best run stored, the next run of the level draws it: five translucent parts that
// move along the best run's path, none tagged "Player", with no body, collider or trigger
// component, while the camera and the level find the truck; and the run it is drawn in
// ends exactly as the run without it did.
TEST(GhostTruckTest, GhostIsNeverThePlayerAndChangesNothing) {
    test::TempFolder tmp;
    const std::string prefs = tmp.File("prefs.sqlite");
    ASSERT_TRUE(test::StoreSharedRunAsBest(prefs));
    const auto& first = test::SharedLevel1Run();

    int checks = 0;
    Vector3 earlier;
    auto look = [&](Engine& engine, long frame) {
        if (frame != 300 && frame != 600)
            return;
        auto* ghost = engine.FindSingle<GhostTruck>();
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->partCount(), 5);
        EXPECT_TRUE(ghost->shown());
        std::vector<SceneObject*> players = SceneObject::FindAllWithTag(kPlayerTag);
        ASSERT_EQ(players.size(), 1u);
        EXPECT_NE(players[0]->GetComponent<CarController>(), nullptr);
        EXPECT_EQ(SceneObject::FindFirstWithTag(kPlayerTag), players[0]);
        std::vector<SceneObject*> tree;
        CollectTree(ghost->sceneObject(), tree);
        int renderers = 0;
        for (SceneObject* go : tree) {
            EXPECT_EQ(go->tag, "Untagged") << go->name;
            EXPECT_EQ(go->GetComponent<Collider2D>(), nullptr) << go->name;
            EXPECT_EQ(go->GetComponent<Rigidbody2D>(), nullptr) << go->name;
            EXPECT_EQ(go->GetComponent<DeadTrigger>(), nullptr) << go->name;
            EXPECT_EQ(go->GetComponent<CarController>(), nullptr) << go->name;
            if (auto* r = go->GetComponent<MeshRenderer>()) {
                ++renderers;
                for (const auto& m : r->sharedMaterials) {
                    ASSERT_NE(m, nullptr);
                    EXPECT_TRUE(m->transparent());
                    EXPECT_LT(m->color.a, 0.5f);
                }
            }
        }
        EXPECT_GE(renderers, 5);
        Vector3 at = ghost->transform().GetChild(0)->GetChild(0)->position();
        if (frame == 600) {
            EXPECT_GT(at.x, earlier.x + 5.0f) << "the ghost follows the best run's path";
        }
        earlier = at;
        ++checks;
    };
    auto second = test::RecordLevel(1, 7, prefs, {}, look);
    EXPECT_EQ(checks, 2);
    ASSERT_TRUE(first.run && second.run);
    EXPECT_EQ(second.run->truckHash, first.run->truckHash);
    EXPECT_EQ(second.result.score, first.result.score);
    // Not better than the stored one (the same run): the file is kept.
    EXPECT_FALSE(second.stored);
}

// Switched off, the ghost hides at once; switched on again it shows.
TEST(GhostTruckTest, FollowsTheGhostRunSetting) {
    test::TempFolder tmp;
    const std::string prefs = tmp.File("prefs.sqlite");
    ASSERT_TRUE(test::StoreSharedRunAsBest(prefs));
    std::vector<bool> shown;
    auto flip = [&](Engine& engine, long frame) {
        auto* ghost = engine.FindSingle<GhostTruck>();
        if (frame == 100)
            save::keys::GhostRun.Set(save::kGhostRunHidden);
        if (frame == 200)
            save::keys::GhostRun.Set(save::kGhostRunShown);
        if (frame == 99 || frame == 150 || frame == 250)
            shown.push_back(ghost != nullptr && ghost->shown());
        if (frame == 250)
            engine.Quit();
    };
    test::RecordLevel(1, 7, prefs, {}, flip);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
}

// The pose between two samples is blended, and past the last sample it stays there.
TEST(GhostTruckTest, PosesBetweenSamples) {
    test::TempFolder tmp;
    const std::string prefs = tmp.File("prefs.sqlite");
    ASSERT_TRUE(test::StoreSharedRunAsBest(prefs));
    auto poses = [&](Engine& engine, long frame) {
        if (frame != 100)
            return;
        auto* ghost = engine.FindSingle<GhostTruck>();
        ASSERT_NE(ghost, nullptr);
        RecordedRun run;
        run.ghostInterval = 1.0f;
        run.ghostBodies = 1;
        run.ghost = {{0, 0, 350}, {10, 4, 10}};
        ghost->PoseAt(run, 0.5);
        Transform* part = ghost->transform().GetChild(0)->GetChild(0);
        EXPECT_FLOAT_EQ(part->position().x, 5.0f);
        EXPECT_FLOAT_EQ(part->position().y, 2.0f);
        EXPECT_NEAR(std::remainder(part->eulerAngles().z, 360.0f), 0.0f, 1e-3f);
        ghost->PoseAt(run, 99.0);
        EXPECT_FLOAT_EQ(part->position().x, 10.0f);
        // The parts the run has no poses for stay where they were.
        EXPECT_EQ(ghost->partCount(), 5);
        engine.Quit();
    };
    test::RecordLevel(1, 7, prefs, {}, poses);
}

}  // namespace
}  // namespace gpr
