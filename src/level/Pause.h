// Pausing a level and the actions of the pause view and the end panel: resume, retry, leave
// to the menu, give up, go on to the next level, and the music and effects toggles. The time
// scale is the pause state (0 paused); pausing also pauses the audio listener.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class Button;
class GameManager;
class SlowMotion;
class SmoothFollow2D;
class Sprite;
class Text;

class Pause : public Component {
  public:
    Ref<GameManager> gg;
    Ref<SceneObject> SettingMen;  // settings panel inside the pause view
    Ref<SmoothFollow2D> SF;
    Ref<Text> SoundState;  // "On" / "Off"
    Ref<Text> MusicState;  // "On" / "Off"
    Ref<Button> btnMusic;
    Ref<Button> btnSfx;
    bool musicOn = true;  // configured start state, corrected from the store
    bool sfxOn = true;
    std::string menuLevelName = "MainMenu";
    Ref<SlowMotion> sm;  // looked up on every resume
    std::shared_ptr<Sprite> btnMusicOn;
    std::shared_ptr<Sprite> btnMusicOff;
    std::shared_ptr<Sprite> btnSfxOn;
    std::shared_ptr<Sprite> btnSfxOff;

    void Start() override;
    void Update() override;

    void Pausing();
    // Back to time scale 0.2 inside a slow-motion zone, else 1; the settings panel closes.
    void Resume();
    void settingMenu();
    void settingDone();
    void Retry();
    void Exit();
    // Gives up: the run ends as a crash unless it is already over.
    void EndGame();
    // Loads the next level; time scale and listener pause stay as they are.
    void NextLevel();
    void SetSfxOn();
    void SetMusicOn();
};

}  // namespace gpr
