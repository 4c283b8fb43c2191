// The music and sound switches the pause view and the menu's settings view share: both
// components carry the same fields (musicOn, sfxOn, the two buttons, their sprites and the
// "On" / "Off" texts), so one set of functions reads, shows and flips them.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gpr::sound_toggles {

// Only the exact stored values decide; any other volume leaves the configured state.
void ReadStored(bool& musicOn, bool& sfxOn);
// Flip a switch and store its volume.
void FlipMusic(bool& musicOn);
void FlipSfx(bool& sfxOn);

// Shows both switches' states on their buttons and texts.
template <typename Switches>
void Show(Switches& s) {
    if (s.btnMusic) {
        if (Image* image = s.btnMusic->image())
            image->sprite = s.musicOn ? s.btnMusicOn : s.btnMusicOff;
    }
    if (s.MusicState)
        s.MusicState->text = s.musicOn ? "On" : "Off";
    if (s.btnSfx) {
        if (Image* image = s.btnSfx->image())
            image->sprite = s.sfxOn ? s.btnSfxOn : s.btnSfxOff;
    }
    if (s.SoundState)
        s.SoundState->text = s.sfxOn ? "On" : "Off";
}

}  // namespace gpr::sound_toggles
