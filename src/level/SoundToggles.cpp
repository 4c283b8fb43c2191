/*
 * Translates each switch to a stored volume and back: a flip changes the caller's flag first and
 * then writes the volume for the new state, so flag and store agree and a later ReadStored finds
 * the same state.
 */
#include "level/SoundToggles.h"

#include "save/PrefKeys.h"

namespace gpr::sound_toggles {

void ReadStored(bool& musicOn, bool& sfxOn) {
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

void FlipMusic(bool& musicOn) {
    musicOn = !musicOn;
    save::keys::MusicVolume.Set(musicOn ? save::kMusicOn : save::kSoundOff);
}

void FlipSfx(bool& sfxOn) {
    sfxOn = !sfxOn;
    save::keys::SfxVolume.Set(sfxOn ? save::kSfxOn : save::kSoundOff);
}

}  // namespace gpr::sound_toggles
