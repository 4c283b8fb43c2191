#include "level/Pause.h"

#include "level/GameManager.h"
#include "level/LevelTriggers.h"
#include "level/LevelViews.h"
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
    SF = FindObjectOfType<SmoothFollow2D>();
    gg = FindObjectOfType<GameManager>();
    // Only the exact stored values decide; any other volume leaves the configured state.
    float music = save::keys::MusicVolume.Get();
    if (music == save::kSoundOff)
        musicOn = false;
    else if (music == save::kMusicOn)
        musicOn = true;
    float sfx = save::keys::SfxVolume.Get();
    if (sfx == save::kSoundOff)
        sfxOn = false;
    else if (sfx == save::kSfxOn)
        sfxOn = true;
}

void Pause::Update() {
    if (btnMusic) {
        if (Image* image = btnMusic->image())
            image->sprite = musicOn ? btnMusicOn : btnMusicOff;
    }
    if (MusicState)
        MusicState->text = musicOn ? "On" : "Off";
    if (btnSfx) {
        if (Image* image = btnSfx->image())
            image->sprite = sfxOn ? btnSfxOn : btnSfxOff;
    }
    if (SoundState)
        SoundState->text = sfxOn ? "On" : "Off";
}

void Pause::Pausing() {
    if (SF)
        SF->shakeDuration = 0.0f;
    Time::SetTimeScale(0.0f);
    UiViewManager::ShowView(kLevelViewCategory, kPauseView);
    AudioListener::SetPause(true);
}

void Pause::Resume() {
    sm = FindObjectOfType<SlowMotion>();
    AudioListener::SetPause(false);
    Time::SetTimeScale(sm && sm->enter ? 0.2f : 1.0f);
    UiViewManager::HideView(kLevelViewCategory, kPauseView);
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
    if (gg)
        SceneManager::LoadSceneAsync(gg->NextLevelScene);
}

void Pause::SetSfxOn() {
    sfxOn = !sfxOn;
    save::keys::SfxVolume.Set(sfxOn ? save::kSfxOn : save::kSoundOff);
}

void Pause::SetMusicOn() {
    musicOn = !musicOn;
    save::keys::MusicVolume.Set(musicOn ? save::kMusicOn : save::kSoundOff);
}

}  // namespace gpr
