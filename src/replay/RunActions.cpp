/*
 * Sends driving and pause actions down one path: the observer is told first, then the action is
 * carried out on a car input or the pause component. A live action names its adapter by pointer,
 * while a recorded one holds a place that is turned back into a pointer first. Both conversions
 * use OverlayInputs, so a place means the same adapter only while the overlays load in the same
 * order.
 */
#include "replay/RunActions.h"

#include <vector>

#include "level/Pause.h"
#include "vehicle/CarController.h"

namespace gpr {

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
        for (GameObject* go : scene->GetRootGameObjects()) {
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
    // Null and an adapter outside the overlays both give 0, the same as the first adapter.
    if (input == nullptr)
        return 0;
    std::vector<CarInput*> all = OverlayInputs();
    // The place has to fit in a byte, so the search stops there.
    for (size_t i = 0; i < all.size() && i < 255; ++i) {
        if (all[i] == input)
            return static_cast<uint8_t>(i);
    }
    return 0;
}

}  // namespace

void TakeRunAction(const TakenAction& action) {
    CarInput* input = nullptr;
    // Driving actions are the enum values up to FlipRelease; a new one has to be placed before it.
    if (action.action <= RunAction::FlipRelease) {
        std::vector<CarInput*> all = OverlayInputs();
        // A place past the end leaves input null, and the overload below falls back to the first
        // adapter it finds.
        if (action.input < all.size())
            input = all[action.input];
    }
    TakeRunAction(action.action, input);
}

void TakeRunAction(RunAction action, CarInput* input) {
    // Told before the targets are looked up, so an action is reported even if nothing is there to
    // take it.
    if (RunObserver* observer = CurrentRunObserver())
        observer->OnRunAction(
            {action, action <= RunAction::FlipRelease ? InputPlace(input) : uint8_t{0}});
    if (action <= RunAction::FlipRelease) {
        CarInput* in = input != nullptr ? input : FindObjectOfType<CarInput>();
        if (in == nullptr)
            return;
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
            default:
                in->FlipRelease();
                break;
        }
        return;
    }
    Pause* p = FindObjectOfType<Pause>();
    if (p == nullptr)
        return;
    switch (action) {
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
        default:
            // SetMusicOn is handled by the default, so an action added after it needs its own
            // case.
            p->SetMusicOn();
            break;
    }
}

}  // namespace gpr
