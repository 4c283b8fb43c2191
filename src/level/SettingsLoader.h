// Level side of the sound settings and the reload flag: swaps the menu music for the level
// music (one player that survives scene loads, at "MusicVolume" and the time scale's pitch),
// sets the coin and engine volumes, and makes every level entry load the scene twice.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class AudioSource;

// Object names of the two music players: their templates' names plus "(Clone)".
inline constexpr const char* kMenuMusicObject = "MenuMusic(Clone)";
inline constexpr const char* kLevelMusicObject = "LevelMusic(Clone)";

class SettingsLoader : public Component {
  public:
    Ref<AudioSource> coinAudio;  // plays the coin pickup sound
    TemplateRef musicPrefab;     // the level music player

    void Start() override;
    void Update() override;

  private:
    Sequence StartSequence();
    Ref<SceneObject> music_;
};

}  // namespace gpr
