// The lip of level 3's first water gap, crawled up to as a player did, does not hang the
// truck: a wheel over the edge takes it in, or Right or Left moves it again.
#include <gtest/gtest.h>

#include <string>

#include "app/content/ControllerUiScene.h"
#include "app/formats/LevelFile.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UiRect.h"
#include "tools/levelgen/Designs.h"
#include "tools/levelgen/Trials.h"
#include "vehicle/CarController.h"

namespace gpr::levelgen {
namespace {

const std::string kLevels = std::string(GPR_DATA_DIR) + "/levels";

void Touch(int finger, bool down, const char* name) {
    SceneObject* go = SceneObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    InputSystem::Get().QueueTouch(finger, down ? PointerPhase::Down : PointerPhase::Up,
                                  go->GetComponent<UiRect>()->screenRect().center());
}

// The player's report: Right held 11.5 s, Left 0.8 s, then short taps of Right up to the edge
// of the first water gap; there the front wheel hung over the lip and neither Right nor Left
// moved the truck again.
TEST(LevelTrapsTest, TheFirstWaterLipOfLevelThreeLetsACrawlingTruckGo) {
    const LevelDefinition level = LoadLevel(kLevels + "/level3", 3).value();
    ASSERT_FALSE(level.water.empty());
    const float waterFrom = level.water.front().from;
    float lip = 0.0f;
    const Design design = MakeLevel(3);
    for (const Kicker& k : design.course.kickers()) {
        if (k.lip < waterFrom)
            lip = k.lip;
    }
    ASSERT_GT(lip, level.startX);
    for (int car = 0; car < 6; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        enum class Phase { Hold, Back, Taps, TryGas, TryReverse, Done } phase = Phase::Hold;
        float phaseTime = 0.0f;
        float tapClock = 0.0f;
        bool tapDown = false;
        float atEdgeX = 0.0f;
        float movedByGas = 0.0f;
        float movedByReverse = 0.0f;
        bool reachedEdge = false;
        Trial t;
        t.dir = kLevels;
        t.level = 3;
        t.car = car;
        t.driver = Driver::Nobody;
        t.seconds = 90.0f;
        t.stallSeconds = 1000.0f;
        t.each = [&](Engine& engine, long frame) {
            auto* cc = engine.FindSingle<CarController>();
            if (cc == nullptr || !cc->Body || frame < 30)
                return false;
            if (cc->engineBroke)
                return true;  // in the water, or over the lip: the run is over, nothing hangs
            const float dt = Time::deltaTime();
            phaseTime += dt;
            const float front = cc->wheelAngularFr->position().x;
            const float x = cc->Body->position().x;
            switch (phase) {
                case Phase::Hold:
                    if (phaseTime == dt)
                        Touch(0, true, kGasButton);
                    if (phaseTime >= 11.5f || front > lip - 6.0f) {
                        Touch(0, false, kGasButton);
                        Touch(1, true, kBrakeButton);
                        phase = Phase::Back;
                        phaseTime = 0.0f;
                    }
                    break;
                case Phase::Back:
                    if (phaseTime >= 0.8f) {
                        Touch(1, false, kBrakeButton);
                        phase = Phase::Taps;
                        phaseTime = 0.0f;
                    }
                    break;
                case Phase::Taps:
                    // 0.3 s of Right every 0.7 s until the front wheel is over the edge.
                    tapClock += dt;
                    if (!tapDown && tapClock >= 0.4f) {
                        Touch(0, true, kGasButton);
                        tapDown = true;
                        tapClock = 0.0f;
                    } else if (tapDown && tapClock >= 0.3f) {
                        Touch(0, false, kGasButton);
                        tapDown = false;
                        tapClock = 0.0f;
                    }
                    if (front > lip + 0.3f && !tapDown && phaseTime > 1.0f) {
                        reachedEdge = true;
                        atEdgeX = x;
                        Touch(0, true, kGasButton);
                        phase = Phase::TryGas;
                        phaseTime = 0.0f;
                    }
                    if (phaseTime > 40.0f)
                        return true;
                    break;
                case Phase::TryGas:
                    movedByGas = std::max(movedByGas, std::abs(x - atEdgeX));
                    if (phaseTime >= 3.0f) {
                        Touch(0, false, kGasButton);
                        Touch(1, true, kBrakeButton);
                        atEdgeX = x;
                        phase = Phase::TryReverse;
                        phaseTime = 0.0f;
                    }
                    break;
                case Phase::TryReverse:
                    movedByReverse = std::max(movedByReverse, atEdgeX - x);
                    if (phaseTime >= 4.0f)
                        return true;
                    break;
                case Phase::Done:
                    return true;
            }
            return false;
        };
        TrialResult r = Play(t);
        ASSERT_TRUE(r.run.loaded);
        if (r.outcome == TrialOutcome::Crashed)
            continue;  // it went in: the run ended, nothing hung
        EXPECT_TRUE(reachedEdge) << "the truck never crawled to the lip at " << lip;
        EXPECT_TRUE(movedByGas > 2.0f || movedByReverse > 2.0f)
            << "hung on the lip at x " << atEdgeX << ": Right moved it " << movedByGas << ", Left "
            << movedByReverse;
    }
}

}  // namespace
}  // namespace gpr::levelgen
