// A 2D rigid body: moves its object (and the colliders on it and its children) under the 2D
// physics world, which runs in the engine's fixed steps of 0.02 s of scaled time.
#pragma once

#include <optional>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace gpr {

namespace detail {
struct Body2D;
class World2D;
}  // namespace detail

enum class RigidbodyType2D {
    Dynamic,    // moved by gravity, forces, contacts and joints
    Kinematic,  // moved only by its velocity; pushes dynamic bodies, is not pushed
    Static,     // never moves
};

enum class RigidbodyInterpolation2D {
    None,         // the transform shows the pose of the last physics step
    Interpolate,  // the transform blends the last two physics poses for smooth drawing
};

// Settings of a body with their defaults; apply with Rigidbody2D::Configure.
struct Rigidbody2DDef {
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    // Mass, usually in kilograms; the colliders' densities only distribute it.
    float mass = 1.0f;
    // Multiplies the world's gravity for this body (negative: it floats up).
    float gravityScale = 1.0f;
    // Fraction of linear and angular velocity lost per second (air resistance).
    float drag = 0.0f;
    float angularDrag = 0.0f;
    RigidbodyInterpolation2D interpolation = RigidbodyInterpolation2D::None;
    // Centre of mass in the object's local space; none: the colliders' centroid.
    std::optional<Vector2> centerOfMass;
};

class Rigidbody2D final : public Component {
  public:
    void Configure(const Rigidbody2DDef& def);

    RigidbodyType2D bodyType() const { return def_.bodyType; }
    void SetBodyType(RigidbodyType2D type);

    // Linear velocity of the body origin, world units per second.
    Vector2 velocity() const;
    void SetVelocity(const Vector2& v);
    // Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Accumulated angle in degrees, counter-clockwise positive, never wrapped: two full
    // counter-clockwise turns read 720. Setting it turns the body at once.
    float rotation() const;
    void SetRotation(float degrees);
    // World position of the body origin (the object's position); setting it moves the body.
    Vector2 position() const;
    void SetPosition(const Vector2& p);

    float mass() const { return def_.mass; }
    void SetMass(float mass);
    float gravityScale() const { return def_.gravityScale; }
    void SetGravityScale(float scale);
    float drag() const { return def_.drag; }
    void SetDrag(float drag);
    float angularDrag() const { return def_.angularDrag; }
    void SetAngularDrag(float drag);
    // Centre of mass in local space (the colliders' centroid unless set).
    Vector2 centerOfMass() const;
    void SetCenterOfMass(const Vector2& localPoint);
    // Back to the colliders' centroid.
    void ResetCenterOfMass();
    Vector2 worldCenterOfMass() const;
    // Rotational inertia about the centre of mass, mass × world units squared.
    float inertia() const;

    RigidbodyInterpolation2D interpolation() const { return def_.interpolation; }
    void SetInterpolation(RigidbodyInterpolation2D mode);

    // Adds a torque (mass × world units² per second², counter-clockwise positive) acting for
    // the current scaled frame time: its angular impulse torque × deltaTime goes into the next
    // physics step, so a torque added every frame does not depend on the frame rate.
    void AddTorque(float torque);

    // True while the body takes part in the world (its object is active and it is enabled).
    bool simulated() const { return body_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class detail::World2D;

    Rigidbody2DDef def_;
    detail::Body2D* body_ = nullptr;
    // Kept while the body is out of the world, restored when it comes back.
    Vector2 keptVelocity_;
    float keptAngularVelocity_ = 0.0f;
    float keptRotation_ = 0.0f;
};

}  // namespace gpr
