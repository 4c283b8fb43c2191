// What a player does to a level run, as the run takes it: the four driving buttons and the
// pause and end-panel actions. The on-screen controls act through TakeRunAction, so a recorder
// sees every action in the order it was taken and a replay takes the same actions the same way.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Engine.h"

namespace gpr {

enum class RunAction : uint8_t {
    Gas = 1,
    Brake,
    ReleaseGasBrake,
    FlipLeft,
    FlipRight,
    FlipRelease,
    Pausing,
    Resume,
    SettingMenu,
    SettingDone,
    Retry,
    Exit,
    EndGame,
    NextLevel,
    SetSfxOn,
    SetMusicOn,
};

// What an action is taken on: a truck's input adapter or the level's pause component (None
// for a number that is no action). Every switch on RunAction names every action and has no
// default, so the compiler points at each one a new action must join.
enum class RunActionTarget { None, Truck, Pause };
constexpr RunActionTarget TargetOf(RunAction action) {
    switch (action) {
        case RunAction::Gas:
        case RunAction::Brake:
        case RunAction::ReleaseGasBrake:
        case RunAction::FlipLeft:
        case RunAction::FlipRight:
        case RunAction::FlipRelease:
            return RunActionTarget::Truck;
        case RunAction::Pausing:
        case RunAction::Resume:
        case RunAction::SettingMenu:
        case RunAction::SettingDone:
        case RunAction::Retry:
        case RunAction::Exit:
        case RunAction::EndGame:
        case RunAction::NextLevel:
        case RunAction::SetSfxOn:
        case RunAction::SetMusicOn:
            return RunActionTarget::Pause;
    }
    return RunActionTarget::None;
}
// Whether a stored code names an action.
constexpr bool IsRunActionCode(int code) {
    return code >= 0 && code <= 255 &&
           TargetOf(static_cast<RunAction>(code)) != RunActionTarget::None;
}

class CarInput;

// An action as a run took it: on which of the truck's input adapters (its place among the
// adapters of the loaded "ControllerUi" overlays, in load order).
struct TakenAction {
    RunAction action = RunAction::Gas;
    uint8_t input = 0;
};

// An engine system that wants to know about level runs (the recorder). At most one per engine.
class RunObserver : public EngineSystem {
  public:
    // An action about to be taken.
    virtual void OnRunAction(const TakenAction& action) = 0;
    // A level scene is about to be built (each pass of a level entry), from folder, with the
    // car picked for the run (-1: the stored choice).
    virtual void OnLevelBuilding(int level, int car, const std::string& folder) = 0;
};

// Tells the engine's observer, then takes the action on the level's controls: a driving action
// on input (null: the first adapter found), a pause action on the level's pause component;
// without them it does nothing.
void TakeRunAction(RunAction action, CarInput* input = nullptr);
// Takes a recorded action again, on the adapter in the same place.
void TakeRunAction(const TakenAction& action);

// The engine's run observer, or null.
RunObserver* CurrentRunObserver();

}  // namespace gpr
