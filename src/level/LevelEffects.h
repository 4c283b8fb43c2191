// Feedback a run shows and plays beside its rules: a pop where a pickup is taken (with the fuel
// can's own sound), the thump of a landing, sparks where the truck's body strikes the ground and
// a splash where it falls into water. None of them touches the rules, the physics or the
// store: they watch what the rules components did and answer with particles and sound.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector3.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class CarController;
class Image;
class ParticleSystem;
class ScoreItem;
class Text;

// Plays sound at position at the effects volume, pitched with the time scale as impact sounds
// are; nothing when the clip is missing or time stands still.
void PlayEffectAt(const AudioClipRef& sound, const Vector3& position, float pitchScale = 1.0f);

// A burst of count particles at position, living in the world: a short-lived emitter that
// removes itself once its particles are gone.
ParticleSystem* Burst(const Vector3& position, int count, const Color& color, float speed,
                      float size, float lifetime, float gravity, bool additive);

// On a coin or fuel item: the moment its ScoreItem starts to fade (it was taken), a pop of
// sparkles, a ring and the value it counted rising ("+100", for coins). The sounds are the game
// manager's.
class PickupFeedback : public Component {
  public:
    bool burst = true;  // the sparkles (a fuel can throws sparks of its own)
    Color sparkle{1.0f, 0.9f, 0.35f, 1.0f};
    std::shared_ptr<Sprite> ring;
    std::vector<std::shared_ptr<Sprite>> glyphs;  // '+', then 0 … 9; empty: no number

    void Start() override;
    void Update() override;
    bool taken() const { return taken_; }

  private:
    Ref<ScoreItem> item_;
    bool taken_ = false;
};

// On a coin or fuel item: turns the coin (its frames in turn, each coin at its own phase) and
// lets its glint come and go; once taken, the glint goes out.
class PickupLook : public Component {
  public:
    Ref<SpriteRenderer> picture;  // the sprite that turns through the frames
    std::vector<std::shared_ptr<Sprite>> frames;
    Ref<SceneObject> glint;
    float framesPerSecond = 14.0f;

    void Start() override;
    void Update() override;

  private:
    float phase_ = 0.0f;
    Ref<ScoreItem> item_;
};

// What a pickup leaves where it was taken: its value rising and fading, and a ring that opens
// and fades. Made by PickupFeedback; goes by itself.
class ScorePop : public Component {
  public:
    float lifetime = 0.9f;
    void Update() override;

  private:
    float age_ = 0.0f;
};

// On the stunt award pop-up: each time it shows, it pops in (the animator's "Pop" state from its
// start) and its icon turns the way the flip went (the award's text says which).
class FlipBadge : public Component {
  public:
    Ref<Text> type;  // the award's "BACKFLIP +" / "FRONTFLIP +"
    Ref<Image> icon;
    std::shared_ptr<Sprite> backIcon;
    std::shared_ptr<Sprite> frontIcon;

    void OnEnable() override;
    void Update() override;
};

// Makes a ScorePop at position: the number in glyphs (none when empty) and the ring.
SceneObject* MakeScorePop(const Vector3& position, int value,
                          const std::vector<std::shared_ptr<Sprite>>& glyphs,
                          const std::shared_ptr<Sprite>& ring);

// On the truck's body: when it comes down on its wheels after a flight, a thump as loud as the
// landing was hard and a puff of dust at each wheel. A flight counts (the drop at the level's
// start too) when the truck flew more than minAirTime and came down at minFallSpeed or faster:
// the rebound of the suspension after a big drop is no landing of its own.
class LandingFeedback : public Component {
  public:
    AudioClipRef thump;
    float minAirTime = 0.45f;   // seconds with both wheels off the ground
    float minFallSpeed = 4.0f;  // units per second downwards, at the flight's fastest
    Color dust{0.55f, 0.42f, 0.28f, 0.8f};

    void Start() override;
    void Update() override;
    int landings() const { return landings_; }

  private:
    Ref<CarController> car_;
    float airTime_ = 0.0f;
    float fallSpeed_ = 0.0f;  // fastest downward speed of this flight, units per second
    int landings_ = 0;
};

// On the truck's body: a spray of sparks where it strikes "Ground" or an obstacle car hard
// enough (relative speed in units per second).
class ImpactSparks : public Component {
  public:
    float minSpeed = 5.0f;
    void OnContactBegin2D(Collision2D& collision) override;
    int sprays() const { return sprays_; }

  private:
    float lastSpray_ = -1.0f;
    int sprays_ = 0;
};

// On a water zone: a splash and its sound where the truck ("Player") comes in, once per entry
// (re-armed after a second).
class WaterSplash : public Component {
  public:
    AudioClipRef sound;
    float surface = 0.0f;  // world y of the water line
    void OnOverlapBegin2D(Collider2D& other) override;
    bool HearsTriggersFrom(const SceneObject& other) const override;
    int splashes() const { return splashes_; }

  private:
    float lastSplash_ = -10.0f;
    int splashes_ = 0;
};

}  // namespace gpr
