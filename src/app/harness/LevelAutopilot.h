// A player for headless runs: it presses the on-screen buttons of "ControllerUi" with its own
// fingers, as a person would. It holds the throttle, keeps the truck's nose down on the ground
// (easing off the throttle in a wheelie), in the air tilts the truck to meet the ground where it
// will land, judged from the truck's flight path and the terrain ahead, and backs off for a
// moment when the truck is stuck.
#pragma once

#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class CarController;
class Rigidbody2D;
class EditableTerrainGenerator;

class LevelAutopilot : public Component {
  public:
    // Tilt controller: angle error (degrees) and spin (degrees per second) weights.
    float airAngleGain = 1.0f;
    float airSpinGain = 0.35f;
    float airDeadband = 6.0f;         // degrees of predicted error it lets pass
    float carPileSpeed = 8.0f;        // world units per second it crosses obstacle cars at, at most
    float roughSpeed = 9.0f;          // and rough ground
    float roughLookAhead = 14.0f;     // world units of ground it reads ahead for bumps, at least
    float roughLookAheadTime = 1.6f;  // or as far as it gets in this many seconds
    float maxLandingPitch = 45.0f;    // degrees nose up it lands with at most
    // On the ground: the nose may rise this far above the slope before it eases off.
    float wheelieLimit = 25.0f;
    float groundSpinGain = 0.25f;

    void Update() override;
    // Backs off (holds reverse) for that many scaled seconds, then drives on.
    void BackOff(float seconds) { reverseFor_ = seconds; }

    // What it holds, for tests.
    bool gasHeld() const { return gas_; }
    int tiltHeld() const { return tilt_; }  // -1 clockwise (forward), 0 none, +1 back
    bool airborne() const { return airborneFor_ > 0.0f; }

  private:
    enum Finger { kGasFinger = 0, kBrakeFinger = 1, kTiltLeftFinger = 2, kTiltRightFinger = 3 };
    void Hold(bool& held, bool want, int finger, const char* button);
    void SetTilt(int want);
    // Ground slope (degrees) where the truck will come down, from its flight path.
    float LandingSlope(const Vector2& position, const Vector2& velocity) const;
    float GroundY(float x) const;
    // The tyre of this wheel touches the terrain (or nearly).
    bool WheelOnGround(Rigidbody2D* wheel) const;
    float GroundSlope(float x) const;
    // An obstacle car a little ahead of x or under the truck.
    bool NearObstacleCar(float x);
    // Bumps close together in the ground from x to `ahead` units on.
    bool RoughAhead(float x, float ahead) const;
    // Learns how fast the tilt turns the truck in the air (degrees per second squared).
    void LearnTiltRate(Rigidbody2D& body, float spin);

    Ref<CarController> car_;
    Ref<EditableTerrainGenerator> terrain_;
    bool gas_ = false;
    bool brake_ = false;
    float stuckFor_ = 0.0f;    // scaled seconds at a crawl
    float reverseFor_ = 0.0f;  // scaled seconds of backing off left
    int tilt_ = 0;
    bool tiltLeftDown_ = false;
    bool tiltRightDown_ = false;
    float airborneFor_ = 0.0f;  // scaled seconds with both wheels off the ground
    float tiltRate_ = 0.0f;     // degrees per second squared the tilt gives in the air
    int lastTilt_ = 0;
    bool carsFound_ = false;
    std::vector<float> obstacleCars_;  // x of each obstacle car of the level
    float lastSpin_ = 0.0f;
    int focusLosses_ = 0;  // the input system's count when the fingers were last placed
};

// The plainest player: holds the gas button from the start and touches nothing else (the
// levels are laid out so that it does not get far).
class ThrottleDriver : public Component {
  public:
    void Update() override;
    bool gasHeld() const { return gas_; }

  private:
    Ref<CarController> car_;
    bool gas_ = false;
    int focusLosses_ = 0;
};

}  // namespace gpr
