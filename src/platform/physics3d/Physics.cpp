/*
 * Turns a public ray query into a search of the current engine's colliders, normalizing the
 * direction so that distances come out in world units.
 */
#include "platform/physics3d/Physics.h"

#include "platform/physics3d/World3D.h"

namespace gpr {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance) {
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero())
        return false;
    return detail::World3D::Current().Raycast({origin, dir}, maxDistance, hit, nullptr);
}

}  // namespace gpr
