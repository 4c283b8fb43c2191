/*
 * Gives a body one interface whether or not it is in the physics world. While body_ is set, motion
 * is read from and written to Box2D; otherwise velocities live in the kept fields and the pose in
 * the transform. Settings are stored in def_ either way and also passed on to a live body.
 * OnEnable obtains the world's record, and OnDisable saves the motion before handing it back.
 * Angles are degrees here and radians in Box2D.
 */
#include "platform/physics2d/Rigidbody2D.h"

#include <cassert>
#include <cmath>

#include "platform/math/Math.h"
#include "platform/physics2d/box2d/World2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace gpr {

namespace {

[[maybe_unused]] bool Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

void Rigidbody2D::Configure(const Rigidbody2DDef& def) {
    SetBodyType(def.bodyType);
    SetMass(def.mass);
    SetGravityScale(def.gravityScale);
    SetDrag(def.drag);
    SetAngularDrag(def.angularDrag);
    SetInterpolation(def.interpolation);
    // Without a centre in the definition, one set earlier is cleared rather than kept.
    if (def.centerOfMass)
        SetCenterOfMass(*def.centerOfMass);
    else
        ResetCenterOfMass();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (def_.bodyType == type)
        return;
    def_.bodyType = type;
    if (body_ != nullptr)
        body_->world->SetBodyType(*body_, type);
}

Vector2 Rigidbody2D::velocity() const {
    return body_ != nullptr ? detail::FromB2(body_->body->GetLinearVelocity()) : keptVelocity_;
}

void Rigidbody2D::SetVelocity(const Vector2& v) {
    assert(Finite(v) && "velocity must be finite");
    if (body_ != nullptr)
        body_->body->SetLinearVelocity(detail::ToB2(v));
    else
        keptVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    return body_ != nullptr ? body_->body->GetAngularVelocity() * Math::RadToDeg
                            : keptAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    assert(std::isfinite(degreesPerSecond) && "angular velocity must be finite");
    if (body_ != nullptr)
        body_->body->SetAngularVelocity(degreesPerSecond * Math::DegToRad);
    else
        keptAngularVelocity_ = degreesPerSecond;
}

float Rigidbody2D::rotation() const {
    if (body_ != nullptr)
        return body_->body->GetAngle() * Math::RadToDeg;
    // Out of the world the object's angle counts, taken near the last accumulated value.
    float a = detail::PlanarAngle(transform().rotation()) * Math::RadToDeg;
    // The transform knows the angle only within a turn, so the nearest equivalent to the kept
    // value is chosen: kept 720 with the object at 10 degrees gives 730, not 10.
    return keptRotation_ + std::remainder(a - keptRotation_, 360.0f);
}

void Rigidbody2D::SetRotation(float degrees) {
    assert(std::isfinite(degrees) && "rotation must be finite");
    if (body_ != nullptr) {
        body_->world->Teleport(*body_, body_->body->GetPosition(), degrees * Math::DegToRad);
    } else {
        // The transform alone would lose whole turns; keeping the full value lets rotation()
        // return 730 after 730 was set.
        keptRotation_ = degrees;
        transform().SetRotation(Quaternion::EulerZ(degrees));
    }
}

Vector2 Rigidbody2D::position() const {
    return body_ != nullptr ? detail::FromB2(body_->body->GetPosition())
                            : Vector2(transform().position());
}

void Rigidbody2D::SetPosition(const Vector2& p) {
    assert(Finite(p) && "position must be finite");
    if (body_ != nullptr) {
        body_->world->Teleport(*body_, detail::ToB2(p), body_->body->GetAngle());
    } else {
        // Physics is planar, so the object's depth is carried over unchanged.
        float z = transform().position().z;
        transform().SetPosition({p.x, p.y, z});
    }
}

void Rigidbody2D::SetMass(float mass) {
    assert(std::isfinite(mass) && mass > 0.0f && "mass must be positive");
    def_.mass = mass;
    if (body_ != nullptr) {
        body_->world->ApplyMass(*body_);
        // Box2D does not simulate sleeping bodies, so a resting one is woken to respond to its new
        // mass.
        body_->body->SetAwake(true);
    }
}

void Rigidbody2D::SetDrag(float drag) {
    assert(std::isfinite(drag) && drag >= 0.0f && "drag must be finite and not negative");
    def_.drag = drag;
    if (body_ != nullptr)
        body_->body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    assert(std::isfinite(drag) && drag >= 0.0f && "angular drag must be finite and not negative");
    def_.angularDrag = drag;
    if (body_ != nullptr)
        body_->body->SetAngularDamping(drag);
}

void Rigidbody2D::SetGravityScale(float scale) {
    assert(std::isfinite(scale) && "gravity scale must be finite");
    def_.gravityScale = scale;
    if (body_ != nullptr) {
        body_->body->SetGravityScale(scale);
        // Gravity does not move a static body, so there is no reason to wake it.
        if (body_->body->GetType() != b2_staticBody)
            body_->body->SetAwake(true);
    }
}

Vector2 Rigidbody2D::centerOfMass() const {
    if (body_ == nullptr)
        return def_.centerOfMass.value_or(Vector2::zero());
    body_->world->Flush();
    b2Vec2 c = body_->body->GetLocalCenter();
    Vector3 s = transform().lossyScale();
    // Box2D bodies have no scale, so the centre comes back in scaled units: 1 at scale 2 is 0.5 in
    // local space. An axis with zero scale is left undivided.
    return {s.x != 0.0f ? c.x / s.x : c.x, s.y != 0.0f ? c.y / s.y : c.y};
}

void Rigidbody2D::SetCenterOfMass(const Vector2& localPoint) {
    assert(Finite(localPoint) && "centre of mass must be finite");
    def_.centerOfMass = localPoint;
    if (body_ != nullptr)
        body_->world->ApplyMass(*body_);
}

void Rigidbody2D::ResetCenterOfMass() {
    def_.centerOfMass.reset();
    if (body_ != nullptr)
        body_->world->ApplyMass(*body_);
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
    if (body_ == nullptr)
        return Vector2(transform().TransformPoint(centerOfMass()));
    body_->world->Flush();
    return detail::FromB2(body_->body->GetWorldCenter());
}

float Rigidbody2D::inertia() const {
    if (body_ == nullptr)
        return 0.0f;
    body_->world->Flush();
    const b2Body& b = *body_->body;
    // Box2D reports inertia about the body origin, so the parallel axis term is taken off: inertia
    // 5, mass 2 and a centre 1 unit away leave 3.
    return b.GetInertia() - b.GetMass() * b2Dot(b.GetLocalCenter(), b.GetLocalCenter());
}

void Rigidbody2D::SetInterpolation(RigidbodyInterpolation2D mode) {
    def_.interpolation = mode;
    if (body_ != nullptr) {
        // Both poses are made equal so that blending starts from the current one instead of an
        // older previous pose.
        body_->prevPos = body_->currPos;
        body_->prevAngle = body_->currAngle;
    }
}

void Rigidbody2D::AddTorque(float torque) {
    assert(std::isfinite(torque) && "torque must be finite");
    if (body_ == nullptr || def_.bodyType != RigidbodyType2D::Dynamic)
        return;
    // Calls accumulate: torque 10 over two frames of 0.01 s adds 0.2, as does one frame of 0.02 s.
    // Bodies that are not dynamic or not in the world ignore the call.
    body_->pendingAngularImpulse += torque * Time::deltaTime();
}

void Rigidbody2D::OnEnable() {
    body_ = detail::World2D::Current().AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (body_ == nullptr)
        return;
    // These getters read the live body, so they must run before body_ is cleared; afterwards they
    // would only return the old kept values.
    keptVelocity_ = velocity();
    keptAngularVelocity_ = angularVelocity();
    keptRotation_ = rotation();
    detail::Body2D* b = body_;
    body_ = nullptr;
    b->world->RemoveBody(b);
}

}  // namespace gpr
