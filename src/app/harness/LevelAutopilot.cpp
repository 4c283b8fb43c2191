#include "app/harness/LevelAutopilot.h"

#include <algorithm>
#include <cmath>

#include "level/ControlButtons.h"
#include "level/ObstacleCarSounds.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UiRect.h"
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
    SceneObject* go = SceneObject::Find(name);
    if (go == nullptr || !go->activeInHierarchy())
        return false;
    auto* rt = go->GetComponent<UiRect>();
    if (rt == nullptr)
        return false;
    out = rt->screenRect().center();
    return true;
}

// Presses or lifts finger on button; false when the button is not shown.
bool PressButton(int finger, bool down, const char* button) {
    Vector2 at;
    if (!ButtonCentre(button, at))
        return false;
    InputSystem::Get().QueueTouch(finger, down ? PointerPhase::Down : PointerPhase::Up, at);
    return true;
}

}  // namespace

void ThrottleDriver::Update() {
    if (!car_)
        car_ = FindSingle<CarController>();
    if (int losses = InputSystem::Get().focusLosses(); losses != focusLosses_) {
        focusLosses_ = losses;
        gas_ = false;
    }
    const bool want = car_ && !car_->engineBroke;
    if (gas_ != want)
        gas_ = PressButton(0, want, kGasButton) ? want : false;
}

void LevelAutopilot::Hold(bool& held, bool want, int finger, const char* button) {
    if (held == want)
        return;
    // Controls gone (the run ended) or not there yet: nothing to press or to lift.
    held = PressButton(finger, want, button) ? want : false;
}

void LevelAutopilot::SetTilt(int want) {
    // Lift the other finger first: its release clears the tilt, and would clear the new one.
    if (want > 0)
        Hold(tiltRightDown_, false, kTiltRightFinger, kTiltRightButton);
    if (want < 0)
        Hold(tiltLeftDown_, false, kTiltLeftFinger, kTiltLeftButton);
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
    auto* tyre = wheel->sceneObject().GetComponent<CircleCollider2D>();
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

bool LevelAutopilot::NearObstacleCar(float x) {
    if (!carsFound_) {
        carsFound_ = true;
        for (CarColTrigger* car : FindAll<CarColTrigger>())
            obstacleCars_.push_back(car->transform().position().x);
    }
    for (float c : obstacleCars_) {
        if (c > x - 4.0f && c < x + 12.0f)
            return true;
    }
    return false;
}

bool LevelAutopilot::RoughAhead(float x, float ahead) const {
    // Bumps close together and low (deeper dips are gaps or whoops, taken at speed): three or
    // more turns of the ground in the next stretch.
    const ChunkPool* pool = terrain_ ? terrain_->GetChunkPool() : nullptr;
    if (pool == nullptr || pool->GetChunksCount() == 0)
        return false;  // no ground: every sample alike, no turns
    // GroundY's samples with the terrain and its frame looked up once: some forty a frame.
    const Matrix4 toWorld = terrain_->transform().localToWorldMatrix();
    auto ground = [&](float at) { return toWorld.MultiplyPoint3x4(pool->GetFixedPosition(at)).y; };
    const float step = 0.5f;
    float lo = 1e9f;
    float hi = -1e9f;
    int turns = 0;
    float prevY = ground(x);
    int prevDir = 0;
    for (float at = x + step; at <= x + ahead; at += step) {
        const float y = ground(at);
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        const float dy = y - prevY;
        const int dir = dy > 0.02f ? 1 : (dy < -0.02f ? -1 : prevDir);
        if (prevDir != 0 && dir != prevDir)
            ++turns;
        prevDir = dir;
        prevY = y;
    }
    return turns >= 3 && hi - lo < 3.2f;
}

void LevelAutopilot::LearnTiltRate(Rigidbody2D& body, float spin) {
    const float dt = Time::deltaTime();
    if (tiltRate_ <= 0.0f) {
        // A first guess from the tilt torque and the body alone (the wheels and the driver turn
        // with it too, so the truck turns slower than this): corrected by what it does.
        const float inertia = body.inertia();
        tiltRate_ =
            inertia > 0.0f && car_ ? car_->RotateForce / (inertia * 1.6f) * kRadToDeg : 200.0f;
        tiltRate_ = std::max(tiltRate_, 30.0f);
    }
    if (dt > 0.0f && tilt_ != 0 && tilt_ == lastTilt_) {
        const float seen = (spin - lastSpin_) / dt * static_cast<float>(tilt_);
        if (seen > 30.0f)
            tiltRate_ += 0.2f * (seen - tiltRate_);
    }
    lastTilt_ = tilt_;
    lastSpin_ = spin;
}

void LevelAutopilot::Update() {
    if (!car_)
        car_ = FindSingle<CarController>();
    if (!terrain_)
        terrain_ = FindSingle<EditableTerrainGenerator>();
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

    // Obstacle cars ahead or below: over them slowly, or they throw the truck nose first; the
    // same over rough ground, which throws it off its wheels.
    bool gas = true;
    if (NearObstacleCar(pos.x))
        gas = vel.x < carPileSpeed;
    else if (RoughAhead(pos.x, std::max(roughLookAhead, roughLookAheadTime * vel.x)))
        gas = vel.x < roughSpeed;
    int tilt = 0;
    if (airborne)
        LearnTiltRate(body, spin);
    if (airborneFor_ > 0.1f) {
        // In the air: aim the body at the slope it will land on. The tilt goes on only as long
        // as the spin it builds can still be taken off before the body is there: past that,
        // the other way.
        // Not steeply nose up, though: on a steep rise a slow truck falls back over.
        float target = std::min(LandingSlope(pos, vel), maxLandingPitch);
        float stopping = spin * std::fabs(spin) / (2.0f * tiltRate_);
        float u = airAngleGain * (Wrap(target - angle) - stopping) - airSpinGain * spin;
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
