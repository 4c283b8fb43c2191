#include "replay/RunActions.h"

#include "level/Pause.h"
#include "vehicle/CarController.h"

namespace gpr {

RunObserver* CurrentRunObserver() {
    if (!Engine::HasCurrent())
        return nullptr;
    return Engine::Current().GetSystem<RunObserver>();
}

void TakeRunAction(RunAction action) {
    if (RunObserver* observer = CurrentRunObserver())
        observer->OnRunAction(action);
    if (action <= RunAction::FlipRelease) {
        CarInput* in = FindObjectOfType<CarInput>();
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
            p->SetMusicOn();
            break;
    }
}

}  // namespace gpr
