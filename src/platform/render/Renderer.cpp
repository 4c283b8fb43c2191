/*
 * Puts renderers into the render system's registry while they are enabled, and works out the
 * world-space geometry that mesh and sprite renderers report. Mesh boxes start in the mesh's own
 * space and are then moved by the object's matrix, while sprite boxes are taken from the four
 * world corners of the quad.
 */
#include "platform/render/Renderer.h"

#include <cmath>
#include <utility>

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

void Renderer::OnEnable() {
    RenderSystem::Get().AddRenderer(this);
}

void Renderer::OnDisable() {
    RenderSystem::Get().RemoveRenderer(this);
}

Bounds MeshBounds(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    if (v.empty())
        return {};
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 lo = v.front();
    Vector3 hi = v.front();
    for (const Vector3& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return Bounds::MinMax(lo, hi);
}

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
    // The filter found last stays the object's first one until it is destroyed.
    MeshFilter* filter = filter_.get();
    // As long as no filter is found, each call searches again, so one added later is picked up.
    if (filter == nullptr) {
        filter = sceneObject().GetComponent<MeshFilter>();
        filter_ = filter;
    }
    return filter != nullptr ? filter->sharedMesh : nullptr;
}

Bounds MeshRenderer::bounds() const {
    std::shared_ptr<Mesh> m = mesh();
    if (!m)
        return {transform().position(), Vector3::zero()};
    return MeshBounds(*m).Transformed(transform().localToWorldMatrix());
}

void SpriteRenderer::WorldCorners(Vector3 (&out)[4]) const {
    WorldCorners(transform().localToWorldMatrix(), out);
}

void SpriteRenderer::WorldCorners(const Matrix4& m, Vector3 (&out)[4]) const {
    if (!sprite) {
        for (auto& c : out)
            c = m.MultiplyPoint3x4(Vector3::zero());
        return;
    }
    Vector2 size = sprite->size();
    Vector2 lo{-sprite->pivot().x * size.x, -sprite->pivot().y * size.y};
    Vector2 hi = lo + size;
    // Flipping mirrors the quad about the pivot; the renderer mirrors the texture with it.
    if (flipX)
        lo.x = -std::exchange(hi.x, -lo.x);
    // Negating and swapping the edges keeps lo below hi: height 2 with pivot y 0.25 spans -0.5 to
    // 1.5, and flipped -1.5 to 0.5.
    if (flipY)
        lo.y = -std::exchange(hi.y, -lo.y);
    out[0] = m.MultiplyPoint3x4({lo.x, lo.y, 0});
    out[1] = m.MultiplyPoint3x4({hi.x, lo.y, 0});
    out[2] = m.MultiplyPoint3x4({hi.x, hi.y, 0});
    out[3] = m.MultiplyPoint3x4({lo.x, hi.y, 0});
}

Bounds SpriteRenderer::bounds() const {
    Vector3 c[4];
    WorldCorners(c);
    Vector3 lo = c[0];
    Vector3 hi = c[0];
    // Rotation can make any corner the extreme one, so all four are compared.
    for (const Vector3& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return Bounds::MinMax(lo, hi);
}

}  // namespace gpr
