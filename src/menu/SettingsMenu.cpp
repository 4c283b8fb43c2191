#include "menu/SettingsMenu.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "save/PrefKeys.h"

namespace gpr {

void SettingsMenu::Start() {
    // Only the exact stored values decide; any other volume leaves the configured state.
    const float music = save::keys::MusicVolume.Get();
    if (music == save::kSoundOff)
        musicOn = false;
    else if (music == save::kMusicOn)
        musicOn = true;
    const float sfx = save::keys::SfxVolume.Get();
    if (sfx == save::kSoundOff)
        sfxOn = false;
    else if (sfx == save::kSfxOn)
        sfxOn = true;
}

void SettingsMenu::Update() {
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

void SettingsMenu::SetSfxOn() {
    sfxOn = !sfxOn;
    save::keys::SfxVolume.Set(sfxOn ? save::kSfxOn : save::kSoundOff);
}

void SettingsMenu::SetMusicOn() {
    musicOn = !musicOn;
    save::keys::MusicVolume.Set(musicOn ? save::kMusicOn : save::kSoundOff);
}

}  // namespace gpr
