/*
 * Fits drawn suspension parts between a truck's body and its wheels, and swaps in the wrecked look
 * when a hinge lets go. The link works out its pose afresh from the wheel's current position. The
 * damage watcher collects the hinges once at its start, polls them until one is found disabled,
 * then latches, so the swap and the smoke happen once.
 */
#include "vehicle/TruckVisuals.h"

#include <cmath>

#include "platform/math/Math.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

void SuspensionLink::AfterUpdate() {
    SceneObject* w = wheel.get();
    Transform* body = transform().parent();
    if (w == nullptr || body == nullptr)
        return;
    const Vector3 hub = body->InverseTransformPoint(w->transform().position());
    const Vector2 wheelAt{hub.x, hub.y};
    const Vector2 start = fromWheel ? wheelAt : from;
    const Vector2 end = fromWheel ? from : wheelAt;
    const Vector2 d = end - start;
    length_ = d.magnitude();
    // Too short to give a direction or a usable scale: the link keeps its last pose.
    if (length_ < 1e-4f)
        return;
    float degrees = std::atan2(d.y, d.x) * Math::RadToDeg;
    // atan2 measures from the x axis: a spring with d = (0, 2) gets 90 - 90 = 0 degrees.
    if (alongY)
        degrees -= 90.0f;
    transform().SetLocalPosition({start.x, start.y, depth});
    transform().SetLocalRotation(Quaternion::Euler(0, 0, degrees));
    transform().SetLocalScale(alongY ? Vector3(1, length_, 1) : Vector3(length_, 1, 1));
}

void TruckDamage::Start() {
    for (HingeJoint2D* h : sceneObject().GetComponents<HingeJoint2D>())
        hinges_.emplace_back(h);
}

void TruckDamage::AfterUpdate() {
    if (damaged_)
        return;
    bool broken = false;
    for (const Ref<HingeJoint2D>& h : hinges_)
        broken = broken || (h && !h->enabled());
    if (!broken)
        return;
    damaged_ = true;
    if (auto* filter = sceneObject().GetComponent<MeshFilter>(); filter != nullptr && wrecked)
        filter->sharedMesh = wrecked;
    if (ParticleSystem* ps = smoke.get()) {
        ps->emission.enabled = true;
        ps->emission.rateOverTime = 35.0f;
        ps->Play();
    }
}

}  // namespace gpr
