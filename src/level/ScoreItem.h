// Coin and fuel pickups: the truck's "CoinTrigger" collider collects them (unless the truck is
// broken); they sound (a coin the coin sound, a fuel can the fuel sound), and their picture
// floats up and fades out, swelling as it goes when they pop, while their trigger stays. Coins
// add their value to the shared count and, once per item, to the run's coin tally.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class CarController;
class GameManager;
class ParticleSystem;
class SpriteRenderer;
class Transform;

enum class ScoreType : int { Coin = 0, Fuel = 1 };

class ScoreItem : public Component {
  public:
    int Score = 100;               // value of a coin
    static int CoinCollectedTemp;  // shared by all score items; reset by each one's start
    Ref<GameManager> man;
    Ref<CarController> CC;         // looked up at pickup
    Ref<SpriteRenderer> sprite;    // its picture: its own sprite renderer or its child's
    Vector3 Up__Vector3{0, 7, 0};  // float-up direction, local axes
    float speed = 2.3f;            // float-up rate
    float FadeSpeed = 2.3f;        // alpha lost per second
    ScoreType type = ScoreType::Coin;
    Transform* trans = nullptr;  // what floats: the picture's transform
    bool canCompute = false;
    // Picked up, the picture swells to popScale times its size while it fades (1: it does not);
    // pickupBurst (optional) plays once.
    float popScale = 1.0f;
    Ref<ParticleSystem> pickupBurst;

    void Start() override;
    void Update() override;
    void OnOverlapBegin2D(Collider2D& other) override;
    bool HearsTriggersFrom(const SceneObject& other) const override;

    bool fading() const { return Fade; }

  private:
    bool Fade = false;
    bool tallied_ = false;  // already in the run's coin tally
    Vector3 startScale_;    // the size it had when it was picked up
    float faded_ = 0.0f;    // alpha lost since then
};

}  // namespace gpr
