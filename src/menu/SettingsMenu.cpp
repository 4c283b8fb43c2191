/*
 * Passes the two flags to sound_toggles, which reads them once at start, shows them every frame
 * and flips one per press.
 */
#include "menu/SettingsMenu.h"

#include "level/SoundToggles.h"

namespace gpr {

void SettingsMenu::Start() {
    sound_toggles::ReadStored(musicOn, sfxOn);
}

void SettingsMenu::Update() {
    sound_toggles::Show(*this);
}

void SettingsMenu::SetSfxOn() {
    sound_toggles::FlipSfx(sfxOn);
}

void SettingsMenu::SetMusicOn() {
    sound_toggles::FlipMusic(musicOn);
}

}  // namespace gpr
