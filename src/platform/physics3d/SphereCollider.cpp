/*
 * Treats the collider as a true sphere in world space. WorldSphere derives centre and radius from
 * the transform, and both the box and the ray query build on its result, so they agree on the
 * scaled size.
 */
#include "platform/physics3d/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics3d/Physics.h"
#include "platform/physics3d/Shapes3D.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

bool SphereCollider::WorldSphere(Vector3& c, float& r) const {
    c = transform().TransformPoint(center);
    Vector3 s = transform().lossyScale();
    r = std::abs(radius) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    return true;
}

detail::Aabb3 SphereCollider::WorldBounds() const {
    Vector3 c;
    float r = 0.0f;
    WorldSphere(c, r);
    return {c - Vector3(r, r, r), c + Vector3(r, r, r)};
}

bool SphereCollider::Raycast(const detail::Ray3& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 c;
    float r = 0.0f;
    WorldSphere(c, r);
    Vector3 m = ray.origin - c;
    float b = Vector3::Dot(m, ray.direction);
    float k = m.sqrMagnitude() - r * r;
    // Catches an origin on the surface as well as one inside.
    if (k <= 0.0f)
        return false;  // started inside
    float disc = b * b - k;
    // A positive b means the ray heads away from the centre.
    if (b > 0.0f || disc < 0.0f)
        return false;
    // Nearer root, for a unit direction. Head-on from 5 away with r = 2: b = -5, k = 21, disc = 4,
    // so t = 3.
    float t = -b - std::sqrt(disc);
    if (t > maxDistance)
        return false;
    hit.distance = t;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = (hit.point - c).normalized();
    return true;
}

}  // namespace gpr
