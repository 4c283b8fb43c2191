#include "platform/physics3d/BoxCollider.h"

#include <cmath>

#include "platform/physics3d/Physics.h"
#include "platform/physics3d/Shapes3D.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

namespace {

// Normal of a local-space plane in world space (inverse transpose of the pose).
Vector3 WorldNormal(const Matrix4& inv, const Vector3& n) {
    Vector3 w{inv(0, 0) * n.x + inv(1, 0) * n.y + inv(2, 0) * n.z,
              inv(0, 1) * n.x + inv(1, 1) * n.y + inv(2, 1) * n.z,
              inv(0, 2) * n.x + inv(1, 2) * n.y + inv(2, 2) * n.z};
    return w.normalized();
}

}  // namespace

detail::Aabb3 BoxCollider::WorldBounds() const {
    Vector3 half = Vector3(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * 0.5f;
    return detail::Aabb3::Around(transform().localToWorldMatrix(), center - half, center + half);
}

bool BoxCollider::Raycast(const detail::Ray3& ray, float maxDistance, RaycastHit& hit) const {
    Matrix4 inv = transform().worldToLocalMatrix();
    // An affine map keeps the ray parameter, so t stays a world distance.
    Vector3 o = inv.MultiplyPoint3x4(ray.origin);
    Vector3 d = inv.MultiplyVector(ray.direction);
    Vector3 half = Vector3(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * 0.5f;
    float t = 0.0f;
    int axis = -1;
    float sign = 0.0f;
    if (!detail::RayBox(o, d, center - half, center + half, t, axis, sign) || axis < 0 ||
        t > maxDistance)
        return false;  // missed, or started inside
    Vector3 n{axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    hit.distance = t;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = WorldNormal(inv, n);
    return true;
}

}  // namespace gpr
