// Sound carriers: empty scene objects with one audio source, made where a sound is emitted.
// A carrier either lives on in the scene, is destroyed after its clip's length, or goes when
// the object that owns it is destroyed.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class AudioSource;
class SceneObject;

class SoundCarrier {
  public:
    SoundCarrier() = delete;
    // An object "name" at position with one source (playOnCreate off); it stays in the scene.
    static AudioSource* Create(const Vector3& position, std::string name = "SoundCarrier");
    // As Create, and destroyed together with owner (checked every frame).
    static AudioSource* CreateOwned(SceneObject& owner, std::string name = "SoundCarrier");
    // A new carrier at position that plays clip once at volume and pitch and is destroyed
    // after the clip's length in scaled seconds. Null without a clip.
    static AudioSource* PlayClipAt(const AudioClipRef& clip, const Vector3& position, float volume,
                                   float pitch = 1.0f);
};

// Destroys its object once the owner is gone; put on carriers by CreateOwned.
class CarrierLifetime final : public Component {
  public:
    Ref<SceneObject> owner;
    void Update() override;
};

}  // namespace gpr
