/*
 * Finds where a wheel sits by casting a ray down its suspension, and reports that place as a pose,
 * a sphere and a box. WheelCenter does the work and casts anew at each call, so results follow the
 * scene as it is now. The rolled angle used for the pose is advanced by World3D.
 */
#include "platform/physics3d/WheelCollider.h"

#include <algorithm>

#include "platform/physics3d/World3D.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

Vector3 WheelCollider::WheelCenter() const {
    Vector3 top = transform().TransformPoint(center);
    Vector3 down = -transform().up();
    float travel = std::max(suspensionDistance, 0.0f);
    const Component* mover = detail::MoverOf(*this);
    RaycastHit hit;
    // The wheel rests on what lies below it, never on its own vehicle.
    auto other = [this, mover](const Collider& c) {
        // Without a mover only colliders on the wheel's own object are left out.
        return &c.sceneObject() != &sceneObject() &&
               (mover == nullptr || detail::MoverOf(c) != mover);
    };
    // The ray reaches to the wheel's lowest point. With travel 0.3 and radius 0.5 it is 0.8 long,
    // and a hit at 0.6 leaves a travel of 0.1. With no hit, or outside the world, the wheel hangs
    // at full travel.
    if (inWorld() && detail::World3D::Current().Raycast({top, down}, travel + radius, hit, other))
        travel = std::clamp(hit.distance - radius, 0.0f, travel);
    return top + down * travel;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    position = WheelCenter();
    rotation = transform().rotation() * Quaternion::AngleAxis(spin_, Vector3::right());
}

bool WheelCollider::WorldSphere(Vector3& c, float& r) const {
    c = WheelCenter();
    r = radius;
    return true;
}

detail::Aabb3 WheelCollider::WorldBounds() const {
    Vector3 c = WheelCenter();
    return {c - Vector3(radius, radius, radius), c + Vector3(radius, radius, radius)};
}

bool WheelCollider::Raycast(const detail::Ray3& /*ray*/, float /*maxDistance*/,
                            RaycastHit& /*hit*/) const {
    return false;  // a wheel is not a surface others stand on
}

}  // namespace gpr
