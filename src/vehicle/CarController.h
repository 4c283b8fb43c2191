// The truck's drive: throttle and reverse into the two wheel motors, tilt torque, speed cap,
// flip counting, camera distance, engine sound, dust and smoke, and breaking apart.
// Input codes: HoriTemp 0 none, 2 throttle, 1 reverse (keyboard mode: the raw axis, -1..1);
// FlipTemp 0 none, 2 counter-clockwise, 1 clockwise. Compared by exact float equality.
#pragma once

#include <vector>

#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/WheelJoint2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class UiController;
class AudioSource;
class ParticleSystem;

class CarController : public Component {
  public:
    Ref<SceneObject> centerOfMass;  // its local (x, y) becomes the body's centre of mass
    bool engineBroke = false;       // set for good by Breakeuy
    Ref<WheelJoint2D> frontWheel;
    Ref<WheelJoint2D> backWheel;
    Ref<Rigidbody2D> wheelSpeed;      // its angular velocity feeds the engine sound
    Ref<Rigidbody2D> wheelAngularFr;  // slowed while coasting
    Ref<Rigidbody2D> wheelAngularRr;
    Ref<Rigidbody2D> Body;       // the body whose velocity is capped
    float motorPower = 1400.0f;  // motor speed limit (degrees per second) and throttle rate
    float maxSpeed = 14.0f;      // speed cap, world units per second
    float Suspension = 0.0f;     // suspension frequency given to both wheel joints at start, Hz
    float RotateForce = 0.0f;    // tilt torque
    Ref<AudioSource> EngineSoundS;
    // true: touch buttons only (the "Horizontal" axis is not read at all); false: the axis too
    bool isMobile = false;
    Ref<ParticleSystem> wheelParticle;    // rear wheel dust
    Ref<ParticleSystem> wheelParticleFR;  // front wheel dust
    Ref<SceneObject> particlePosition;
    Ref<SceneObject> particlePositionFR;
    bool useSmoke = false;
    Ref<ParticleSystem> smoke;
    float smokeTargetSpeed = 17.0f;  // smoke only below this signed speed
    float cameraDistance = 15.0f;    // the main camera sits at z = -cameraDistance
    bool stopem = true;    // the rear wheel is off the ground (written by the dirt sensors)
    bool stopemFr = true;  // the front wheel is off the ground
    float rotMin = -360.0f;
    float rotMax = 360.0f;
    float backRot = 270.0f;
    float frontRot = -270.0f;
    int frontFlipTemp = 0;
    int backFlipTemp = 0;
    float FlipTemp = 0.0f;

    // Touch-button operations.
    void Acceleration();
    void Brake();
    void GasBrakeRelease();
    void FlipL();
    void FlipR();
    void ReleaseFlip();
    // Releases the driver's hinge joints; stops touch driving and flip counting for good.
    // A body without hinge joints is left as it is.
    void Breakeuy();
    void EngineSoundMobile();
    void EngineSoundEditor();
    // Lowers the engine pitch by 1.4 per second while it is above its lower bound.
    void EngineSoundMin();

    void OnCreate() override;
    void Start() override;
    void Update() override;
    void AfterUpdate() override;
    void PhysicsStep() override;

    // Read-outs for the display, the demo report and tests.
    float HoriTempValue() const { return HoriTemp; }
    float accelValue() const { return accel; }
    float speedValue() const { return speed; }

  private:
    friend class CarInput;
    // The "Horizontal" axis as the drive reads it: 0 on touch input.
    float Axis() const;
    void SetCameraZ();
    void WriteMotors(float motorSpeed);
    void SetEmission(const Ref<ParticleSystem>& ps, bool on);
    void DustStep(bool grounded, const Ref<ParticleSystem>& ps, const Ref<SceneObject>& at);
    void Recentre(float r);

    Ref<UiController> UC;
    JointMotor2D motorFront;
    JointMotor2D motorBack;
    JointSuspension2D FrShock;
    JointSuspension2D RrShock;
    std::vector<Ref<HingeJoint2D>> hingeJoint;
    float speed = 0.0f;
    float accel = 0.0f;
    float speedWheel = 0.0f;
    float smoothSpeed = 10.0f;
    bool backFCount = true;
    bool frontFCount = true;
    float minP = 1.0f;
    float HoriTemp = 0.0f;
};

// Adapter behind the on-screen buttons. Presses during its first 0.3 s (before it has found
// the truck) are kept and take effect once it has.
class CarInput : public Component {
  public:
    Ref<CarController> carController;

    void Gas();
    void Brake();
    void ReleaseGasBrake();
    void FlipLeft();
    void FlipRight();
    void FlipRelease();
    void Start() override;

  private:
    Sequence LookUp();
    void Apply();
    bool ready_ = false;
    // Last pedal and tilt operations asked for before the look-up completed.
    enum class Pending { None, Gas, Brake, Release };
    Pending pedal_ = Pending::None;
    float flip_ = -1.0f;  // -1: no tilt operation pending
};

}  // namespace gpr
