#include "app/content/LevelAutopilot.h"

#include <cmath>

#include "app/content/ControllerUiScene.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "terrain/runtime/EditableTerrainGenerator.h"
#include "vehicle/CarController.h"

namespace gpr {

namespace {

constexpr float kRadToDeg = 57.29578f;

// Degrees into (-180, 180].
float Wrap(float degrees) {
    return std::remainder(degrees, 360.0f);
}

// Screen centre of a named on-screen button, if it is shown.
bool ButtonCentre(const char* name, Vector2& out) {
    GameObject* go = GameObject::Find(name);
    if (go == nullptr || !go->activeInHierarchy())
        return false;
    auto* rt = go->GetComponent<RectTransform>();
    if (rt == nullptr)
        return false;
    out = rt->screenRect().center();
    return true;
}

}  // namespace

void LevelAutopilot::Hold(bool& held, bool want, int finger, const char* button) {
    if (held == want)
        return;
    Vector2 at;
    if (!ButtonCentre(button, at)) {
        // Controls gone (the run ended) or not there yet: nothing to press or to lift.
        held = false;
        return;
    }
    InputSystem::Get().QueueTouch(finger, want ? PointerPhase::Down : PointerPhase::Up, at);
    held = want;
}

void LevelAutopilot::SetTilt(int want) {
    Hold(tiltLeftDown_, want > 0, kTiltLeftFinger, kTiltLeftButton);
    Hold(tiltRightDown_, want < 0, kTiltRightFinger, kTiltRightButton);
    tilt_ = tiltLeftDown_ ? 1 : (tiltRightDown_ ? -1 : 0);
}

float LevelAutopilot::GroundY(float x) const {
    const ChunkPool* pool = terrain_ ? terrain_->GetChunkPool() : nullptr;
    if (pool == nullptr || pool->GetChunksCount() == 0)
        return -1e9f;
    return terrain_->transform().TransformPoint(pool->GetFixedPosition(x)).y;
}

float LevelAutopilot::GroundSlope(float x) const {
    const float h = 0.75f;
    return std::atan2(GroundY(x + h) - GroundY(x - h), 2.0f * h) * kRadToDeg;
}

bool LevelAutopilot::WheelOnGround(Rigidbody2D* wheel) const {
    if (wheel == nullptr)
        return false;
    auto* tyre = wheel->gameObject().GetComponent<CircleCollider2D>();
    const float radius = tyre != nullptr ? tyre->radius() : 0.5f;
    Vector2 c = wheel->position();
    // Distance from the tyre to the ground, measured across the slope.
    float slope = GroundSlope(c.x) / kRadToDeg;
    float gap = (c.y - GroundY(c.x)) * std::cos(slope) - radius;
    return gap < 0.15f;
}

float LevelAutopilot::LandingSlope(const Vector2& position, const Vector2& velocity) const {
    // Follow the flight path in small steps until it meets the ground (wheels ~1 unit below
    // the body), at most a few seconds ahead.
    const float g = Physics2D::gravity().y;
    const float dt = 0.05f;
    Vector2 p = position;
    Vector2 v = velocity;
    for (int i = 0; i < 120; ++i) {
        p = p + v * dt;
        v.y += g * dt;
        if (p.y - 1.0f <= GroundY(p.x))
            return GroundSlope(p.x);
    }
    return GroundSlope(p.x);
}

void LevelAutopilot::Update() {
    if (!car_)
        car_ = FindObjectOfType<CarController>();
    if (!terrain_)
        terrain_ = FindObjectOfType<EditableTerrainGenerator>();
    CarController* cc = car_.get();
    if (cc == nullptr || !cc->Body)
        return;
    // A focus loss lifted every finger: what it still wants held is pressed again below.
    if (int losses = InputSystem::Get().focusLosses(); losses != focusLosses_) {
        focusLosses_ = losses;
        gas_ = brake_ = tiltLeftDown_ = tiltRightDown_ = false;
        tilt_ = 0;
    }
    if (cc->engineBroke) {
        Hold(gas_, false, kGasFinger, kGasButton);
        Hold(brake_, false, kBrakeFinger, kBrakeButton);
        SetTilt(0);
        return;
    }
    Rigidbody2D& body = *cc->Body;
    const Vector2 pos = body.position();
    const Vector2 vel = body.velocity();
    const float angle = Wrap(body.rotation());
    const float spin = body.angularVelocity();
    const bool rearDown = WheelOnGround(cc->wheelAngularRr.get());
    const bool frontDown = WheelOnGround(cc->wheelAngularFr.get());
    const bool airborne = !rearDown && !frontDown;
    airborneFor_ = airborne ? airborneFor_ + Time::deltaTime() : 0.0f;

    // Stuck (wedged in a pit, hung up on a car): back off for a moment, then go again.
    if (reverseFor_ > 0.0f) {
        reverseFor_ -= Time::deltaTime();
        Hold(gas_, false, kGasFinger, kGasButton);
        Hold(brake_, reverseFor_ > 0.0f, kBrakeFinger, kBrakeButton);
        SetTilt(0);
        return;
    }
    stuckFor_ = vel.magnitude() < 0.6f ? stuckFor_ + Time::deltaTime() : 0.0f;
    if (stuckFor_ > 1.5f) {
        stuckFor_ = 0.0f;
        reverseFor_ = 1.0f;
        return;
    }

    bool gas = true;
    int tilt = 0;
    if (airborneFor_ > 0.1f) {
        // In the air: aim the body at the slope it will land on.
        float target = LandingSlope(pos, vel);
        float u = airAngleGain * Wrap(target - angle) - airSpinGain * spin;
        if (u > airDeadband)
            tilt = 1;
        else if (u < -airDeadband)
            tilt = -1;
    } else if (rearDown && !frontDown && vel.y > 2.0f) {
        // Leaving a kicker: the front is off and the rear still pushes, which pitches the nose
        // down; lean back against it.
        if (spin < 0.0f)
            tilt = 1;
    } else {
        // On the ground: keep the nose down, ease off in a wheelie.
        float pitch = Wrap(angle - GroundSlope(pos.x));
        float u = pitch + groundSpinGain * spin;
        if (u > wheelieLimit) {
            tilt = -1;
            if (u > wheelieLimit + 15.0f)
                gas = false;
        } else if (u < -wheelieLimit) {
            tilt = 1;
        }
    }
    Hold(gas_, gas, kGasFinger, kGasButton);
    SetTilt(tilt);
}

}  // namespace gpr
