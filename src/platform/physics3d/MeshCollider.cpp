/*
 * Answers box and ray queries for a collider made of mesh triangles. A box query refreshes a
 * cached local min and max, then carries that box to world space. A ray query goes the other way,
 * taking the ray into mesh space and searching the triangles for the nearest hit. The vertices and
 * indices are read from the mesh at the call and not copied.
 */
#include "platform/physics3d/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics3d/Physics.h"
#include "platform/physics3d/Shapes3D.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

void MeshCollider::UpdateLocalBounds() const {
    // Both pointer and version must match to keep the cached box. With no mesh the test fails, and
    // the zero box is written again.
    if (boundsOf_ == mesh_.get() && mesh_ && boundsVersion_ == mesh_->version())
        return;
    boundsOf_ = mesh_.get();
    boundsVersion_ = mesh_ ? mesh_->version() : 0;
    // A missing or empty mesh ends as a point at the local origin; returning here also keeps
    // front() off an empty list.
    localMin_ = localMax_ = Vector3::zero();
    if (!mesh_ || mesh_->vertices().empty())
        return;
    localMin_ = localMax_ = mesh_->vertices().front();
    for (const Vector3& v : mesh_->vertices()) {
        localMin_ = {std::min(localMin_.x, v.x), std::min(localMin_.y, v.y),
                     std::min(localMin_.z, v.z)};
        localMax_ = {std::max(localMax_.x, v.x), std::max(localMax_.y, v.y),
                     std::max(localMax_.z, v.z)};
    }
}

detail::Aabb3 MeshCollider::WorldBounds() const {
    UpdateLocalBounds();
    return detail::Aabb3::Around(transform().localToWorldMatrix(), localMin_, localMax_);
}

bool MeshCollider::Raycast(const detail::Ray3& ray, float maxDistance, RaycastHit& hit) const {
    if (!mesh_)
        return false;
    Matrix4 toWorld = transform().localToWorldMatrix();
    Matrix4 inv = toWorld.inverse();
    // An affine map keeps the ray parameter, so t stays a world distance.
    Vector3 o = inv.MultiplyPoint3x4(ray.origin);
    Vector3 d = inv.MultiplyVector(ray.direction);
    const auto& verts = mesh_->vertices();
    float best = maxDistance;
    bool found = false;
    Vector3 bestNormal;
    for (int sub = 0; sub < mesh_->subMeshCount(); ++sub) {
        const auto& tris = mesh_->GetTriangles(sub);
        // Leftover indices are ignored: with 7 of them, i takes 0 and 3 and the seventh is not
        // read.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            auto at = [&](size_t k) -> const Vector3* {
                int idx = tris[i + k];
                // An index outside the vertex list gives null, which drops its triangle below.
                return idx >= 0 && static_cast<size_t>(idx) < verts.size() ? &verts[idx] : nullptr;
            };
            const Vector3* a = at(0);
            const Vector3* b = at(1);
            const Vector3* c = at(2);
            float t = 0.0f;
            if (a == nullptr || b == nullptr || c == nullptr ||
                !detail::RayTriangle(o, d, *a, *b, *c, t) || t > best)
                continue;
            // Lowering best makes later triangles compete with this hit; at an equal distance the
            // later one wins.
            best = t;
            found = true;
            bestNormal = toWorld.MultiplyVector(Vector3::Cross(*b - *a, *c - *a));
        }
    }
    if (!found)
        return false;
    // Scaled meshes skew normals; the face orientation is all that is promised.
    Vector3 n = bestNormal.normalized();
    // RayTriangle accepts both faces, so the winding may leave the normal pointing along the ray.
    if (Vector3::Dot(n, ray.direction) > 0.0f)
        n = -n;
    hit.distance = best;
    hit.point = ray.origin + ray.direction * best;
    hit.normal = n;
    return true;
}

}  // namespace gpr
