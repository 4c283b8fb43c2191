#include "app/replay/RunActions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/harness/LevelRun.h"
#include "app/replay/RunFile.h"
#include "level/LevelFixture.h"
#include "level/LevelViews.h"
#include "platform/ui/UiViewManager.h"

namespace gpr::testing {
namespace {

// Keeps every action the run takes, as the recorder sees them.
class ActionLog : public RunObserver {
  public:
    std::vector<TakenAction> taken;
    void OnRunAction(const TakenAction& a) override { taken.push_back(a); }
    void OnLevelBuilding(int, int, const std::string&) override {}
};

// One run action: what is taken first to make it mean something, and what it does.
struct ActionCase {
    RunAction action;
    const char* name;
    std::vector<RunAction> before;
    std::function<bool()> done;  // the action's effect is there
};

float Drive() {
    auto* car = FindSingle<CarController>();
    return car != nullptr ? car->HoriTempValue() : -1.0f;
}
float Tilt() {
    auto* car = FindSingle<CarController>();
    return car != nullptr ? car->FlipTemp : -1.0f;
}
bool PauseShown() {
    return UiViewManager::IsViewVisible(kLevelViewCategory, kPauseView);
}
bool SettingsShown() {
    auto* pause = FindSingle<Pause>();
    return pause != nullptr && pause->SettingMen && pause->SettingMen->activeSelf();
}

// Every action, each once.
std::vector<ActionCase> AllActions() {
    using A = RunAction;
    return {
        {A::Gas, "Gas", {}, [] { return Drive() == 2.0f; }},
        {A::Brake, "Brake", {}, [] { return Drive() == 1.0f; }},
        {A::ReleaseGasBrake, "ReleaseGasBrake", {A::Gas}, [] { return Drive() == 0.0f; }},
        {A::FlipLeft, "FlipLeft", {}, [] { return Tilt() == 2.0f; }},
        {A::FlipRight, "FlipRight", {}, [] { return Tilt() == 1.0f; }},
        {A::FlipRelease, "FlipRelease", {A::FlipLeft}, [] { return Tilt() == 0.0f; }},
        {A::Pausing, "Pausing", {}, [] { return Time::timeScale() == 0.0f && PauseShown(); }},
        {A::Resume,
         "Resume",
         {A::Pausing},
         [] { return Time::timeScale() == 1.0f && !PauseShown(); }},
        {A::SettingMenu, "SettingMenu", {A::Pausing}, [] { return SettingsShown(); }},
        {A::SettingDone,
         "SettingDone",
         {A::Pausing, A::SettingMenu},
         [] { return !SettingsShown(); }},
        // The level is built again: the marker made in the first build is gone.
        {A::Retry,
         "Retry",
         {},
         [] {
             return SceneObject::Find("RetryMarker") == nullptr &&
                    FindSingle<GameManager>() != nullptr;
         }},
        {A::Exit, "Exit", {}, [] { return SceneObject::Find("MenuMarker") != nullptr; }},
        {A::EndGame,
         "EndGame",
         {},
         [] { return LevelOutcome(FindSingle<GameManager>()) == RunOutcome::Crashed; }},
        {A::NextLevel, "NextLevel", {}, [] { return SceneObject::Find("NextMarker") != nullptr; }},
        {A::SetSfxOn,
         "SetSfxOn",
         {},
         [] { return save::keys::SfxVolume.Get() == save::kSoundOff; }},
        {A::SetMusicOn,
         "SetMusicOn",
         {},
         [] { return save::keys::MusicVolume.Get() == save::kSoundOff; }},
    };
}

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class RunActionsTest : public LevelFixture, public ::testing::WithParamInterface<ActionCase> {
  protected:
    // Enters the level with the sound on, waits until the controls have found the truck.
    void EnterLevel(bool first) {
        Time::SetTimeScale(1.0f);
        save::keys::SfxVolume.Set(save::kSfxOn);
        save::keys::MusicVolume.Set(save::kMusicOn);
        if (first) {
            Enter({});
        } else {
            save::keys::Loaded.Set(save::kLoadedReloading);
            engine.LoadSceneNow("TestLevel");
        }
        Frames(30);
        SceneObject::Create("RetryMarker");
        ASSERT_NE(FindSingle<CarInput>(), nullptr);
        ASSERT_NE(FindSingle<Pause>(), nullptr);
    }
};

// Taken on the level's controls, each action does what it says and the recorder sees it; kept
// in a run file and taken again from there on a fresh entry of the level, it does the same.
TEST_P(RunActionsTest, TakenRecordedAndReplayedActTheSame) {
    const ActionCase& c = GetParam();
    RegisterExitScenes();
    auto& log = static_cast<ActionLog&>(engine.AddSystem(std::make_unique<ActionLog>()));
    EnterLevel(true);
    for (RunAction a : c.before)
        TakeRunAction(a);
    CarInput* input = FindSingle<CarInput>();
    TakeRunAction(c.action, TargetOf(c.action) == RunActionTarget::Truck ? input : nullptr);
    Frames(3);
    EXPECT_TRUE(c.done()) << "taken";

    ASSERT_EQ(log.taken.size(), c.before.size() + 1);
    EXPECT_EQ(log.taken.back().action, c.action);
    EXPECT_EQ(log.taken.back().input, 0);  // the one overlay's adapter

    // Through a run file and back.
    RecordedRun run;
    run.frames = {{1 / 60.0f, 0, static_cast<uint8_t>(log.taken.size())}};
    run.actions = log.taken;
    auto parsed = ParseRun(SerialiseRun(run), "actions.run");
    ASSERT_TRUE(parsed) << parsed.error();
    ASSERT_EQ(parsed.value().actions.size(), log.taken.size());

    EnterLevel(false);
    for (const TakenAction& a : parsed.value().actions)
        TakeRunAction(a);
    Frames(3);
    EXPECT_EQ(parsed.value().actions.back().action, c.action);
    EXPECT_TRUE(c.done()) << "replayed";
}

INSTANTIATE_TEST_SUITE_P(EveryAction, RunActionsTest, ::testing::ValuesIn(AllActions()),
                         [](const ::testing::TestParamInfo<ActionCase>& info) {
                             return std::to_string(static_cast<int>(info.param.action)) + "_" +
                                    info.param.name;
                         });

// The table above names every action there is.
TEST(RunActionsTableTest, CoversEveryAction) {
    std::vector<bool> listed(256, false);
    for (const ActionCase& c : AllActions())
        listed[static_cast<int>(c.action)] = true;
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(listed[code], IsRunActionCode(code)) << "code " << code;
}

}  // namespace
}  // namespace gpr::testing
