/*
 * Switches a level between running and paused and carries out the menu actions. Pausing and Resume
 * change the time scale, the listener pause and the view together; Retry, Exit and EndGame reset
 * the first two themselves because they leave the pause without Resume. The sound toggles are read
 * from the store in Start and shown again on every update.
 */
#include "level/Pause.h"

#include "level/GameManager.h"
#include "level/LevelViews.h"
#include "level/SlowMotion.h"
#include "level/SoundToggles.h"
#include "platform/audio/AudioListener.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"
#include "vehicle/SmoothFollow2D.h"

namespace gpr {

void Pause::Start() {
    SF = FindSingle<SmoothFollow2D>();
    gg = FindSingle<GameManager>();
    sound_toggles::ReadStored(musicOn, sfxOn);
}

void Pause::Update() {
    sound_toggles::Show(*this);
}

void Pause::Pausing() {
    // Ends a running camera shake, so none is left over when time starts again.
    if (SF)
        SF->shakeDuration = 0.0f;
    Time::SetTimeScale(0.0f);
    UiViewManager::ShowView(kLevelViewCategory, kPauseView);
    AudioListener::SetPause(true);
}

void Pause::Resume() {
    sm = FindSingle<SlowMotion>();
    AudioListener::SetPause(false);
    // Pausing replaced the scale with 0 without saving it, so it is derived again from the zone
    // flag; a scene without SlowMotion gets 1.
    Time::SetTimeScale(sm && sm->enter ? 0.2f : 1.0f);
    UiViewManager::HideView(kLevelViewCategory, kPauseView);
    // A key resumes from the settings panel too; the next pause opens on the pause panel.
    settingDone();
}

void Pause::settingMenu() {
    if (SettingMen)
        SettingMen->SetActive(true);
}

void Pause::settingDone() {
    if (SettingMen)
        SettingMen->SetActive(false);
}

void Pause::Retry() {
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
    AudioListener::SetPause(false);
}

void Pause::Exit() {
    SceneManager::LoadScene(menuLevelName);
    AudioListener::SetPause(false);
    Time::SetTimeScale(1.0f);
}

void Pause::EndGame() {
    if (gg)
        gg->StartDead();
    UiViewManager::HideView(kLevelViewCategory, kPauseView);
    Time::SetTimeScale(1.0f);
    AudioListener::SetPause(false);
}

void Pause::NextLevel() {
    // The manager holds the next scene's name, so without one nothing is loaded.
    if (gg)
        SceneManager::LoadSceneAsync(gg->NextLevelScene);
}

void Pause::SetSfxOn() {
    sound_toggles::FlipSfx(sfxOn);
}

void Pause::SetMusicOn() {
    sound_toggles::FlipMusic(musicOn);
}

}  // namespace gpr
