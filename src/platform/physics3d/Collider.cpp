/*
 * Enabling registers the collider with the current 3D world; disabling removes it only while
 * registered.
 */
#include "platform/physics3d/Collider.h"

#include "platform/physics3d/World3D.h"

namespace gpr {

void Collider::OnEnable() {
    detail::World3D::Current().Add(*this);
}

void Collider::OnDisable() {
    if (serial_ != 0)
        detail::World3D::Current().Remove(*this);
}

}  // namespace gpr
