/*
 * Turns pedal and tilt input into wheel motor speeds and body torque, and derives the camera
 * distance, sound and particles from the result. Buttons only store codes in HoriTemp and
 * FlipTemp; Update acts on them each frame. AfterUpdate then measures the signed speed that the
 * next Update uses, while PhysicsStep watches the body's rotation for full flips. Once engineBroke
 * is set, the pedal methods, the tilt and the flip count stop. CarInput sits in front of the
 * controller and holds early presses until it has looked the controller up.
 */
#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "level/UiController.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "save/PrefKeys.h"

namespace gpr {

float CarController::Axis() const {
    // Touch builds take no axis at all: the pedal keys hold the on-screen buttons there, and
    // the axis's release ramp and sign would drive on behind them.
    return isMobile ? 0.0f : Input::GetAxis("Horizontal");
}

void CarController::Acceleration() {
    if (!engineBroke)
        HoriTemp = 2.0f;
}
void CarController::Brake() {
    if (!engineBroke)
        HoriTemp = 1.0f;
}
// Unlike the two pedals this is not blocked by engineBroke, so a pedal held when the truck breaks
// can still be let go.
void CarController::GasBrakeRelease() {
    HoriTemp = 0.0f;
}
void CarController::FlipL() {
    FlipTemp = 2.0f;
}
void CarController::FlipR() {
    FlipTemp = 1.0f;
}
void CarController::ReleaseFlip() {
    FlipTemp = 0.0f;
}

// Only z is written, which leaves x and y to whatever follows the truck.
void CarController::SetCameraZ() {
    if (Camera* cam = Camera::main()) {
        Vector3 p = cam->transform().position();
        cam->transform().SetPosition({p.x, p.y, -cameraDistance});
    }
}

void CarController::OnCreate() {
    SetCameraZ();
}

void CarController::SetEmission(const Ref<ParticleSystem>& ps, bool on) {
    if (ps)
        ps->emission.enabled = on;
}

void CarController::Start() {
    UC = FindSingle<UiController>();
    stopem = true;
    stopemFr = true;
    Rigidbody2D* body = sceneObject().GetComponent<Rigidbody2D>();
    if (body != nullptr && centerOfMass) {
        Vector3 c = centerOfMass->transform().localPosition();
        body->SetCenterOfMass({c.x, c.y});
    }
    // The motor settings are copied here so that WriteMotors can change the speed alone and hand
    // the rest back as the joint had it.
    if (frontWheel)
        motorFront = frontWheel->motor();
    if (backWheel)
        motorBack = backWheel->motor();
    // Suspension is read only here, so tuning has to be in place before Start; UpgradeLoader sets
    // it in OnCreate for that reason. The struct is read, changed and written back whole to keep
    // its other values.
    if (frontWheel) {
        FrShock = frontWheel->suspension();
        FrShock.frequency = Suspension;
        frontWheel->SetSuspension(FrShock);
    }
    if (backWheel) {
        RrShock = backWheel->suspension();
        RrShock.frequency = Suspension;
        backWheel->SetSuspension(RrShock);
    }
    EngineSoundS = sceneObject().GetComponent<AudioSource>();
    SetEmission(wheelParticle, false);
    SetEmission(wheelParticleFR, false);
    if (smoke)
        SetEmission(smoke, false);
}

// Throttle passes a negative speed and reverse a positive one. Both wheels get the same value.
void CarController::WriteMotors(float motorSpeed) {
    motorFront.motorSpeed = motorSpeed;
    motorBack.motorSpeed = motorSpeed;
    // Writing a motor switches it on.
    if (frontWheel)
        frontWheel->SetMotor(motorFront);
    if (backWheel)
        backWheel->SetMotor(motorBack);
}

void CarController::DustStep(bool offGround, const Ref<ParticleSystem>& ps,
                             const Ref<SceneObject>& at) {
    if (!offGround) {
        if (ps && at)
            ps->transform().SetPosition(at->transform().position());
        SetEmission(ps, true);
    } else {
        SetEmission(ps, false);
    }
}

void CarController::Update() {
    const float dt = Time::deltaTime();
    const float axis = Axis();
    Rigidbody2D* body = sceneObject().GetComponent<Rigidbody2D>();

    // 1. Speed cap: only x is tested, the whole velocity is rescaled.
    if (Body) {
        // With maxSpeed 14, a velocity of (15, 20) has length 25 and becomes (8.4, 11.2). A
        // straight fall has no x part and is not limited.
        Vector2 v = Body->velocity();
        if (std::fabs(v.x) > maxSpeed)
            Body->SetVelocity(v.normalized() * maxSpeed);
    }
    // 2. Camera distance.
    SetCameraZ();
    // 3. Wheel speed for the engine sound.
    if (wheelSpeed)
        speedWheel = wheelSpeed->angularVelocity() * 0.5f * 0.6f;
    // 4. Tilt.
    if (engineBroke) {
        // Tilt buttons still write FlipTemp after a break, so it is cleared each frame.
        FlipTemp = 0.0f;
    } else if (body != nullptr) {
        if (FlipTemp == 2.0f)
            body->AddTorque(RotateForce);
        if (FlipTemp == 1.0f)
            body->AddTorque(-RotateForce);
    }
    // 5-6. Drive. While paused nothing moves, so the drive state is left as it is: coasting
    // would stop the wheels and a held pedal would pump the accumulator.
    if (dt > 0.0f) {
        if (axis > 0.0f || HoriTemp == 2.0f) {
            // The accumulator grows faster as the truck speeds up. With motorPower 1400, dt 0.02
            // and speed 5 it gains 28 + 10 = 38 in this update. Only the value handed to the
            // motors is clamped, not accel itself.
            accel += dt * motorPower + 2.0f * speed;
            WriteMotors(-std::clamp(accel, 0.0f, motorPower));
            DustStep(stopem, wheelParticle, particlePosition);
            DustStep(stopemFr, wheelParticleFR, particlePositionFR);
        } else if (axis < 0.0f || HoriTemp == 1.0f) {
            // With the axis held back AfterUpdate makes speed negative, so subtracting it adds to
            // accel: a speed of -5 gives 28 + 10 again. Reverse tops out at 1400 / 1.6 = 875.
            accel += dt * motorPower - 2.0f * speed;
            WriteMotors(std::clamp(accel, 0.0f, motorPower / 1.6f));
            DustStep(stopem, wheelParticle, particlePosition);
            DustStep(stopemFr, wheelParticleFR, particlePositionFR);
        } else {
            SetEmission(wheelParticle, false);
            SetEmission(wheelParticleFR, false);
            // In keyboard mode this can still hold a fraction of the previous frame's axis, such
            // as 0.3. Clearing it lets the zoom step below see the truck as coasting.
            HoriTemp = 0.0f;
            // The next press ramps up from zero instead of resuming at the old motor speed.
            accel = 0.0f;
            if (wheelAngularRr)
                wheelAngularRr->SetAngularVelocity(wheelAngularRr->angularVelocity() * 0.9f);
            if (wheelAngularFr)
                wheelAngularFr->SetAngularVelocity(wheelAngularFr->angularVelocity() * 0.9f);
            if (frontWheel)
                frontWheel->SetUseMotor(false);
            if (backWheel)
                backWheel->SetUseMotor(false);
        }
    }
    // 7. Zoom, taking effect at step 2 of the next frame.
    if (HoriTemp == 0.0f)
        cameraDistance = Math::MoveTowards(cameraDistance, 8.0f, smoothSpeed * dt);
    // Coasting above speed 10 runs both moves, and they cancel out: at dt 0.02 a distance of 15
    // goes to 14.8 and back to 15. With a pedal held at 10 or less neither runs and the distance
    // stays.
    if (speed > 10.0f)
        cameraDistance = Math::MoveTowards(cameraDistance, 16.0f, smoothSpeed * dt);
    // 8. Engine sound.
    EngineSoundMobile();
    // 9. Keyboard mode copies the axis.
    if (!isMobile)
        HoriTemp = axis;
    // 10. Smoke.
    if (useSmoke && smoke)
        SetEmission(smoke, (axis > 0.0f || HoriTemp > 0.0f) && speed < smokeTargetSpeed);
}

// The sign comes from the input, not from the direction of travel, and the size includes vertical
// motion. HoriTemp is negative only as a copy of the keyboard axis.
void CarController::AfterUpdate() {
    Rigidbody2D* body = sceneObject().GetComponent<Rigidbody2D>();
    if (body == nullptr)
        return;
    speed = body->velocity().magnitude();
    if (Axis() < 0.0f || HoriTemp < 0.0f)
        speed = -speed;
}

void CarController::EngineSoundMobile() {
    if (!EngineSoundS)
        return;
    // Read on every call, so a changed volume setting is heard at once.
    EngineSoundS->volume = save::keys::SfxVolume.Get();
    // The larger divisor lowers the pitch at a time scale of exactly 0.2: a speedWheel of 310
    // gives 0.3 normally and about 0.23 there.
    float divisor = Time::timeScale() == 0.2f ? 230.0f : 155.0f;
    // The wheel's spin either way: a signed value fell to pitch 0 (silence) while driving
    // forward at about 5 units per second and rose again backwards from there.
    EngineSoundS->pitch = std::fabs(speedWheel) / divisor * 0.1f + 0.1f;
}

void CarController::EngineSoundEditor() {
    EngineSoundMobile();
}

void CarController::EngineSoundMin() {
    if (EngineSoundS && EngineSoundS->pitch > minP)
        EngineSoundS->pitch -= 1.4f * Time::deltaTime();
}

void CarController::Breakeuy() {
    hingeJoint.clear();
    for (HingeJoint2D* j : sceneObject().GetComponents<HingeJoint2D>())
        hingeJoint.emplace_back(j);
    for (auto& j : hingeJoint) {
        engineBroke = true;
        if (j)
            j->SetEnabled(false);
        stopem = true;
        SetEmission(wheelParticle, false);
        SetEmission(wheelParticleFR, false);
    }
}

// Sets the next thresholds a full turn and three quarters of a turn away on both sides of r. For r
// = 360 that is 0 and 720 for the next recentring, 630 for a back flip and 90 for a front flip.
void CarController::Recentre(float r) {
    rotMin = r - 360.0f;
    rotMax = r + 360.0f;
    backRot = r + 270.0f;
    frontRot = r - 270.0f;
}

// A flip counts at three quarters of a turn and its flag then blocks a second count until the full
// turn is reached. From 0, rotation 270 counts a back flip, and 360 recentres and arms the next
// one at 630. Rocking around 270 therefore counts once.
void CarController::PhysicsStep() {
    if (engineBroke)
        return;
    Rigidbody2D* body = sceneObject().GetComponent<Rigidbody2D>();
    if (body == nullptr)
        return;
    float r = body->rotation();
    // Recentring comes before the flip tests, so they compare against the new thresholds and the
    // freshly armed flag does not fire on the old one.
    if (r >= rotMax) {
        Recentre(r);
        backFCount = true;
    }
    if (r <= rotMin) {
        Recentre(r);
        frontFCount = true;
    }
    if (r >= backRot && backFCount) {
        backFlipTemp += 1;
        // Looked up at each flip, so a UI controller that appeared after Start is found. The flip
        // is counted even when there is none.
        UC = FindSingle<UiController>();
        if (UC) {
            UC->BFlip = true;
            UC->FFlip = false;
            UC->ShowStuntAward();
        }
        backFCount = false;
    }
    if (r <= frontRot && frontFCount) {
        frontFlipTemp += 1;
        UC = FindSingle<UiController>();
        if (UC) {
            UC->BFlip = false;
            UC->FFlip = true;
            UC->ShowStuntAward();
        }
        frontFCount = false;
    }
}

// ---- CarInput ------------------------------------------------------------------------------

void CarInput::Start() {
    RunSequence(LookUp());
}

Sequence CarInput::LookUp() {
    co_await WaitSeconds{0.3f};
    carController = FindSingle<CarController>();
    // Set before Apply so that later presses act at once, while Apply delivers what was pressed
    // during the wait.
    ready_ = true;
    Apply();
}

// Pedal and tilt have separate slots, each holding only the latest request: gas followed by
// release within the wait leaves just the release. Without a controller it returns before clearing
// them, so the requests stay pending.
void CarInput::Apply() {
    CarController* cc = carController.get();
    if (cc == nullptr)
        return;
    switch (pedal_) {
        case Pending::Gas:
            if (!cc->engineBroke)
                cc->HoriTemp = 2.0f;
            break;
        case Pending::Brake:
            if (!cc->engineBroke)
                cc->HoriTemp = 1.0f;
            break;
        case Pending::Release:
            cc->HoriTemp = 0.0f;
            break;
        case Pending::None:
            break;
    }
    // Zero is a real request, the tilt release, so only the negative value means nothing is
    // pending.
    if (flip_ >= 0.0f)
        cc->FlipTemp = flip_;
    pedal_ = Pending::None;
    flip_ = -1.0f;
}

void CarInput::Gas() {
    pedal_ = Pending::Gas;
    if (ready_)
        Apply();
}
void CarInput::Brake() {
    pedal_ = Pending::Brake;
    if (ready_)
        Apply();
}
void CarInput::ReleaseGasBrake() {
    pedal_ = Pending::Release;
    if (ready_)
        Apply();
}
void CarInput::FlipLeft() {
    flip_ = 2.0f;
    if (ready_)
        Apply();
}
void CarInput::FlipRight() {
    flip_ = 1.0f;
    if (ready_)
        Apply();
}
void CarInput::FlipRelease() {
    flip_ = 0.0f;
    if (ready_)
        Apply();
}

}  // namespace gpr
