// The menu's settings view: the music and sound-effect toggles, stored as "MusicVolume" and
// "SfxVolume", with their images and "On"/"Off" labels.
#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class Button;
class Sprite;
class Text;

class SettingsMenu : public Component {
  public:
    Ref<Text> SoundState;  // "On" / "Off"
    Ref<Text> MusicState;
    Ref<Button> btnMusic;
    Ref<Button> btnSfx;
    bool musicOn = true;  // configured state, corrected from the store at start
    bool sfxOn = true;
    std::shared_ptr<Sprite> btnMusicOn;
    std::shared_ptr<Sprite> btnMusicOff;
    std::shared_ptr<Sprite> btnSfxOn;
    std::shared_ptr<Sprite> btnSfxOff;

    void Start() override;
    void Update() override;
    void SetSfxOn();
    void SetMusicOn();
};

}  // namespace gpr
