/*
 * Carries out run actions for the controls and for replays alike. Each action is first reported to
 * the engine's RunObserver, then its CarInput or Pause is looked up and the matching method
 * called. A pointer means nothing in a later run, so a truck input is reported as its place among
 * the active adapters of the loaded overlays, and a replay turns that place back into an adapter.
 */
#include "app/replay/RunActions.h"

#include <vector>

#include "level/Pause.h"
#include "vehicle/CarController.h"

namespace gpr {

// Null without a current engine as well as without an observer, so callers need just one test.
RunObserver* CurrentRunObserver() {
    if (!Engine::HasCurrent())
        return nullptr;
    return Engine::Current().GetSystem<RunObserver>();
}

namespace {

constexpr const char* kControllerUiScene = "ControllerUi";

// The input adapters of the loaded controls overlays, in load order: a look through the
// overlays' few root objects, not through the whole level.
std::vector<CarInput*> OverlayInputs() {
    std::vector<CarInput*> out;
    for (Scene* scene : Engine::Current().loadedScenes()) {
        if (scene->name() != kControllerUiScene)
            continue;
        for (SceneObject* go : scene->RootObjects()) {
            // Adapters under inactive roots are not counted, so switching an overlay off shifts
            // the places of those after it.
            if (!go->activeInHierarchy())
                continue;
            for (CarInput* c : go->GetComponents<CarInput>())
                out.push_back(c);
        }
    }
    return out;
}

// Place of input among the overlays' input adapters.
uint8_t InputPlace(CarInput* input) {
    if (input == nullptr)
        return 0;
    std::vector<CarInput*> all = OverlayInputs();
    // The place has to fit in a uint8_t, so the search ends after place 254. An adapter that is
    // not found gives 0, as null does, which is also the place of the first one.
    for (size_t i = 0; i < all.size() && i < 255; ++i) {
        if (all[i] == input)
            return static_cast<uint8_t>(i);
    }
    return 0;
}

}  // namespace

// The way in for recorded actions. A place beyond the present overlays leaves input null, and the
// overload below then falls back to FindSingle.
void TakeRunAction(const TakenAction& action) {
    CarInput* input = nullptr;
    if (TargetOf(action.action) == RunActionTarget::Truck) {
        std::vector<CarInput*> all = OverlayInputs();
        if (action.input < all.size())
            input = all[action.input];
    }
    TakeRunAction(action.action, input);
}

void TakeRunAction(RunAction action, CarInput* input) {
    const RunActionTarget target = TargetOf(action);
    // Reported before the target is looked up and before the action runs, so an action that finds
    // no target is still reported, and the place is worked out before the action can change
    // anything. A press on the second of two adapters is reported as place 1.
    if (RunObserver* observer = CurrentRunObserver())
        observer->OnRunAction(
            {action, target == RunActionTarget::Truck ? InputPlace(input) : uint8_t{0}});
    CarInput* in = nullptr;
    Pause* p = nullptr;
    switch (target) {
        case RunActionTarget::Truck:
            in = input != nullptr ? input : FindSingle<CarInput>();
            if (in == nullptr)
                return;
            break;
        case RunActionTarget::Pause:
            p = FindSingle<Pause>();
            if (p == nullptr)
                return;
            break;
        case RunActionTarget::None:
            return;
    }
    // From here just one of in and p is set, the one TargetOf named. A new action therefore needs
    // a case here and a matching target in TargetOf, or its call would go through a null pointer.
    switch (action) {
        case RunAction::Gas:
            in->Gas();
            break;
        case RunAction::Brake:
            in->Brake();
            break;
        case RunAction::ReleaseGasBrake:
            in->ReleaseGasBrake();
            break;
        case RunAction::FlipLeft:
            in->FlipLeft();
            break;
        case RunAction::FlipRight:
            in->FlipRight();
            break;
        case RunAction::FlipRelease:
            in->FlipRelease();
            break;
        case RunAction::Pausing:
            p->Pausing();
            break;
        case RunAction::Resume:
            p->Resume();
            break;
        case RunAction::SettingMenu:
            p->settingMenu();
            break;
        case RunAction::SettingDone:
            p->settingDone();
            break;
        case RunAction::Retry:
            p->Retry();
            break;
        case RunAction::Exit:
            p->Exit();
            break;
        case RunAction::EndGame:
            p->EndGame();
            break;
        case RunAction::NextLevel:
            p->NextLevel();
            break;
        case RunAction::SetSfxOn:
            p->SetSfxOn();
            break;
        case RunAction::SetMusicOn:
            p->SetMusicOn();
            break;
    }
}

}  // namespace gpr
