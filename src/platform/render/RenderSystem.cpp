/*
 * Turns the registered renderers into backend draw calls once per frame and finishes the frame
 * with overlay, screenshot and statistics. Render takes one snapshot of the renderers into
 * frameItems_, then each camera culls that snapshot, draws opaque sub-meshes at once, then the
 * sky, then the sorted transparent items. EndOfFrame must follow Render: it draws the queued
 * overlay on top, reads back a requested screenshot, closes the backend frame and publishes the
 * counters. Those are gathered in building_ and copied to stats_ at the very end, so stats_
 * describes the last finished frame. The sky, transparent and overlay passes share scratch_ as
 * their vertex buffer, so none may run inside another.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace gpr {

namespace {

// Length of the frame-time ring. The graph gives each sample two pixels, so it is 240 pixels wide.
constexpr size_t kFrameHistory = 120;
// Stale cache entries (meshes nobody holds) are swept this often.
constexpr long kSweepEveryFrames = 120;

// True when the box lies wholly outside one plane of the clip volume.
bool OutsideFrustum(const Bounds& b, const Matrix4& viewProj) {
    // Works on the box's eight corners in clip space. A box that is off screen but not wholly
    // beyond a single plane is kept, so the test may draw too much but does not drop a box that
    // reaches into view.
    Vector3 lo = b.min();
    Vector3 hi = b.max();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 (binary 101) gives hi.x, lo.y, hi.z.
        Vector3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Matrix4& m = viewProj;
        float x = m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3);
        float y = m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3);
        float z = m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3);
        float w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
        // Each comparison adds 0 or 1. Comparing with w instead of dividing by it needs no special
        // case for corners where w is zero or negative, such as those behind a perspective camera.
        outside[0] += x < -w;
        outside[1] += x > w;
        outside[2] += y < -w;
        outside[3] += y > w;
        outside[4] += z < -w;
        outside[5] += z > w;
    }
    // The eight corners must fail the same plane. A wide box with four corners beyond the left and
    // four beyond the right spans the view and stays.
    for (int n : outside) {
        if (n == 8)
            return true;
    }
    return false;
}

// Turns the offset (x, y) counter-clockwise by deg, then lays it along the two axes to give a
// world-space offset: (1, 0) at 90 degrees becomes one unit of up.
Vector3 Rotate2D(const Vector3& right, const Vector3& up, float x, float y, float deg) {
    float c = std::cos(deg * 3.14159265f / 180.0f);
    float s = std::sin(deg * 3.14159265f / 180.0f);
    return right * (x * c - y * s) + up * (x * s + y * c);
}

}  // namespace

// One entry of a camera's transparent pass. item points into frameItems_, so entries must not
// outlive the frame's snapshot, which the next CollectFrameItems may resize.
struct RenderSystem::TransparentItem {
    enum Kind { SpriteKind, ParticleKind, MeshKind } kind;
    const FrameItem* item;
    int subMesh;
    int sortingOrder;
    float distance;  // along the camera's forward
    // Order of queuing, the last tie-break when sorting order and distance are equal.
    size_t sequence;
};

// A null backend from the start means backend_ can be called without a check.
RenderSystem::RenderSystem() : backend_(std::make_unique<NullRenderBackend>()) {
    // Zero marks a slot without a sample yet; DrawFrameStats skips those.
    frameTimes_.assign(kFrameHistory, 0.0f);
}

RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() {
    return Engine::Current().GetOrAddSystem<RenderSystem>();
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Passing null puts the null backend back, which keeps backend_ non-null.
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
    int w = 0;
    int h = 0;
    // A backend without a window reports no size, and the last one set stays in force.
    if (backend_->DrawableSize(w, h))
        SetScreenSize(w, h);
}

void RenderSystem::SetScreenSize(int width, int height) {
    // A minimised window reports 0; projections must never divide by it.
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

void RenderSystem::RequestScreenshot(std::string path) {
    // Just notes the path; the picture is taken in the next EndOfFrame, once the overlay is drawn.
    // A second request before then replaces the first.
    screenshotPath_ = std::move(path);
    // Drops the previous outcome, so a caller waiting for a result can't mistake the old one for
    // the new.
    screenshotResult_.reset();
}

bool RenderSystem::Registered(const Renderer* r) const {
    // The range check must come first, as the index may lie outside the list. Comparing the
    // pointer then rejects an index whose slot holds another renderer or a hole.
    return r->registryIndex_ < renderers_.size() && renderers_[r->registryIndex_] == r;
}

void RenderSystem::AddRenderer(Renderer* r) {
    if (Registered(r))
        return;
    // The renderer remembers its own slot, so removal needs no search. Whatever moves entries must
    // update this index too.
    r->registryIndex_ = renderers_.size();
    renderers_.push_back(r);
}

void RenderSystem::RemoveRenderer(Renderer* r) {
    // Cleared even for an unregistered renderer, since Render resets the flag only for those in
    // the list.
    r->visible_ = false;
    if (!Registered(r))
        return;
    // A hole keeps the order of the others; holes are swept once they are half the list.
    renderers_[r->registryIndex_] = nullptr;
    r->registryIndex_ = Renderer::kUnregistered;
    ++holes_;
    // With 33 holes a list of 65 is compacted (66 > 65) and a list of 66 is not yet. Waiting for
    // half the list spreads the cost of the sweep over many removals.
    if (holes_ > 32 && holes_ * 2 > renderers_.size())
        Compact();
}

void RenderSystem::Compact() const {
    if (holes_ == 0)
        return;
    size_t n = 0;
    // Moves the survivors down in place. The write position n never passes the read position, so
    // no entry is overwritten before it is read, and the relative order is kept.
    for (Renderer* r : renderers_) {
        if (r == nullptr)
            continue;
        // Without the new index Registered would no longer recognise the renderer, and it could be
        // added twice or fail to be removed.
        r->registryIndex_ = n;
        renderers_[n++] = r;
    }
    renderers_.resize(n);
    holes_ = 0;
}

void RenderSystem::AddCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end())
        cameras_.push_back(c);
}

void RenderSystem::RemoveCamera(Camera* c) {
    auto it = std::find(cameras_.begin(), cameras_.end(), c);
    if (it != cameras_.end())
        cameras_.erase(it);
}

Bounds RenderSystem::LocalBounds(const std::shared_ptr<Mesh>& mesh) {
    // Keyed by address, which a later mesh may reuse once the old one is gone; the owner check
    // below tells the two apart. A new entry starts with an empty owner and so counts as expired.
    BoundsEntry& e = boundsCache_[mesh.get()];
    // Neither owner ordering before the other means both share one control block, that is, the
    // same mesh object. The entry's weak reference doesn't keep the mesh alive.
    bool same = !e.owner.owner_before(mesh) && !mesh.owner_before(e.owner) && !e.owner.expired();
    // A changed version means the mesh was edited, so the box is measured again; otherwise the
    // vertices are not scanned.
    if (!same || e.version != mesh->version()) {
        e.owner = mesh;
        e.version = mesh->version();
        e.bounds = MeshBounds(*mesh);
    }
    return e.bounds;
}

void RenderSystem::Render() {
    int w = 0;
    int h = 0;
    // Asked every frame, so a resized window takes effect before any projection or viewport is
    // worked out.
    if (backend_->DrawableSize(w, h))
        SetScreenSize(w, h);
    // Starts fresh counters; stats_ keeps the last finished frame's numbers until EndOfFrame.
    building_ = {};
    backend_->BeginFrame(screenWidth_, screenHeight_);
    // Comes before the headless exit below, so registered renderers read as not visible in such
    // runs. Later, one camera that sees a renderer is enough to set the flag.
    for (Renderer* r : renderers_) {
        if (r != nullptr)
            r->visible_ = false;
    }
    // Nobody watches a headless run: no culling, sorting or drawing.
    if (Application::isHeadless() && !backend_->drawsPixels())
        return;
    LightState light;
    // sunDirection is the way the light travels, while LightState wants the way to the light: (0,
    // -1, 0) becomes (0, 1, 0).
    light.towardsSun = (-RenderSettings::sunDirection).normalized();
    light.sunColor = RenderSettings::sunColor;
    light.ambient = RenderSettings::ambientLight;
    light.tint = RenderSettings::worldTint;
    light.time = Time::time();
    // Done once for all cameras, and before the loop, because DrawCamera reads only this snapshot
    // for transforms and bounds.
    CollectFrameItems();
    for (Camera* cam : Camera::allCameras())
        DrawCamera(*cam, light);
}

void RenderSystem::CollectFrameItems() {
    // Entry i mirrors renderers_[i], holes included. Old entries are reused, so each field must be
    // set again or guarded by drawable.
    frameItems_.resize(renderers_.size());
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i];
        FrameItem& f = frameItems_[i];
        f.renderer = r;
        // Releases last frame's mesh; otherwise a slot that now holds a sprite or a hole would
        // keep that mesh alive.
        f.mesh.reset();
        f.drawable = r != nullptr;
        if (r == nullptr)
            continue;
        // The kind tag alone justifies the static_casts here and in the draw passes, so it must
        // match the renderer's real class.
        switch (r->kind()) {
            case Renderer::Kind::Mesh: {
                auto* mr = static_cast<MeshRenderer*>(r);
                f.mesh = mr->mesh();
                // When this is false, world and bounds may still hold an earlier frame's values;
                // DrawCamera must test drawable before using them.
                f.drawable = f.mesh && f.mesh->vertexCount() > 0 && !mr->sharedMaterials.empty();
                if (f.drawable) {
                    f.world = r->transform().localToWorldMatrix();
                    // The cached box is in mesh space, so moving an object costs one box transform
                    // and no vertex scan.
                    f.bounds = LocalBounds(f.mesh).Transformed(f.world);
                }
                break;
            }
            case Renderer::Kind::Sprite: {
                auto* sr = static_cast<SpriteRenderer*>(r);
                // The corners serve twice: for the box used in culling and, unchanged, as the quad
                // DrawTransparent emits.
                sr->WorldCorners(r->transform().localToWorldMatrix(), f.corners);
                Vector3 lo = f.corners[0];
                Vector3 hi = f.corners[0];
                for (const Vector3& p : f.corners) {
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                }
                f.bounds = Bounds::MinMax(lo, hi);
                break;
            }
            case Renderer::Kind::Particles:
                // A system without particles gives a zero-sized box at the emitter, so it is still
                // culled and marked visible like the others.
                f.bounds = r->bounds();
                break;
        }
    }
}

void RenderSystem::DrawCamera(Camera& cam, const LightState& light) {
    ++building_.cameras;
    backend_->SetViewport(cam.pixelRect());
    // Any other clear flag clears nothing and gets no sky, so the camera draws over what is
    // already there.
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        backend_->Clear(true, cam.backgroundColor, true);
    } else if (cam.clearFlags == CameraClearFlags::DepthOnly) {
        backend_->Clear(false, cam.backgroundColor, true);
    }
    // Read right to left: world to camera, then camera to clip.
    const Matrix4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    const Vector3 camPos = cam.transform().position();
    const Vector3 forward = cam.transform().forward();
    std::vector<TransparentItem> transparent;
    size_t sequence = 0;
    for (const FrameItem& f : frameItems_) {
        Renderer* r = f.renderer;
        if (!f.drawable)
            continue;
        if (OutsideFrustum(f.bounds, viewProj)) {
            // Counted per camera: an object outside two cameras' views adds two. The counters of
            // drawn items work the same way.
            ++building_.culled;
            continue;
        }
        r->visible_ = true;
        // Depth along the view direction, not straight-line distance. With the camera at the
        // origin looking along z, centres (3, 0, 10) and (0, 0, 10) both get 10 and tie.
        float distance = Vector3::Dot(f.bounds.center - camPos, forward);
        switch (r->kind()) {
            case Renderer::Kind::Mesh: {
                auto* meshRenderer = static_cast<MeshRenderer*>(r);
                ++building_.meshRenderers;
                // Sub-meshes past the last material are skipped: three sub-meshes with two
                // materials draw 0 and 1.
                const int subs = std::min(f.mesh->subMeshCount(),
                                          static_cast<int>(meshRenderer->sharedMaterials.size()));
                for (int s = 0; s < subs; ++s) {
                    const Material* m = meshRenderer->sharedMaterials[static_cast<size_t>(s)].get();
                    if (m == nullptr)
                        continue;
                    // Decided per sub-mesh, so one renderer can have parts in both passes.
                    // Transparent parts must wait for sorting, since blending depends on draw
                    // order.
                    if (m->transparent()) {
                        transparent.push_back({TransparentItem::MeshKind, &f, s, r->sortingOrder,
                                               distance, sequence++});
                    } else {
                        backend_->DrawMesh(f.mesh, s, *m, f.world, viewProj, light);
                    }
                }
                break;
            }
            case Renderer::Kind::Sprite:
                ++building_.sprites;
                transparent.push_back(
                    {TransparentItem::SpriteKind, &f, 0, r->sortingOrder, distance, sequence++});
                break;
            case Renderer::Kind::Particles:
                ++building_.particleSystems;
                building_.particles += static_cast<ParticleSystem*>(r)->particleCount();
                transparent.push_back(
                    {TransparentItem::ParticleKind, &f, 0, r->sortingOrder, distance, sequence++});
                break;
        }
    }
    // The sky goes behind the opaque world, which is drawn by now: it fills only what that left
    // uncovered (the depth test keeps it off the rest), the same picture for less work.
    if (cam.clearFlags == CameraClearFlags::SolidColor)
        DrawSky(cam);
    DrawTransparent(cam, transparent, viewProj, light);
}

void RenderSystem::DrawTransparent(Camera& cam, std::vector<TransparentItem>& items,
                                   const Matrix4& viewProj, const LightState& light) {
    // Sorting order outranks depth: order 1 at distance 50 draws after order 0 at distance 5.
    // Within one order the farther item goes first. The sequence number makes the order complete,
    // so std::sort, which is not stable, still gives the same result each frame.
    std::sort(items.begin(), items.end(), [](const TransparentItem& a, const TransparentItem& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance)
            return a.distance > b.distance;
        return a.sequence < b.sequence;
    });
    if (!backend_->drawsPixels())
        return;
    const Vector3 camRight = cam.transform().right();
    const Vector3 camUp = cam.transform().up();
    // Sprites and particles take the world's tint as meshes do.
    const Color tint = light.tint;
    const bool tinted = !(tint == Color::white());
    auto shade = [&](const Color& c) { return PackRGBA(tinted ? c * tint : c); };
    // Reused to avoid an allocation per pass. The data is overwritten after DrawQuads returns, so
    // a backend can't hold on to the pointer.
    std::vector<QuadVertex>& quads = scratch_;
    quads.clear();
    std::shared_ptr<Texture> batchTexture;
    BlendMode batchBlend = BlendMode::AlphaBlend;
    auto flush = [&] {
        if (!quads.empty()) {
            backend_->DrawQuads(quads.data(), static_cast<int>(quads.size() / 4), batchTexture,
                                batchBlend, viewProj, true, nullptr);
        }
        quads.clear();
    };
    // Must be called before pushing quads, because the quads already queued belong to the old
    // texture and blend mode. Only neighbours in sorted order merge: textures A, A, B, A take
    // three draws.
    auto begin = [&](const std::shared_ptr<Texture>& tex, BlendMode blend) {
        if (tex != batchTexture || blend != batchBlend) {
            flush();
            batchTexture = tex;
            batchBlend = blend;
        }
    };
    for (const TransparentItem& item : items) {
        switch (item.kind) {
            case TransparentItem::MeshKind: {
                // Sends the quads sorted before this mesh first; otherwise they would be drawn
                // over it.
                flush();
                auto* mr = static_cast<MeshRenderer*>(item.item->renderer);
                // Safe to dereference, as DrawCamera queued only sub-meshes with a material.
                const Material& m = *mr->sharedMaterials[static_cast<size_t>(item.subMesh)];
                backend_->DrawMesh(item.item->mesh, item.subMesh, m, item.item->world, viewProj,
                                   light);
                break;
            }
            case TransparentItem::SpriteKind: {
                auto* sr = static_cast<SpriteRenderer*>(item.item->renderer);
                if (!sr->sprite)
                    break;
                begin(sr->sprite->texture(), BlendMode::AlphaBlend);
                const Vector3(&c)[4] = item.item->corners;
                Rect uv = sr->sprite->uvRect();
                // Flipping swaps the texture coordinates and leaves the corners in place: with u
                // from 0.25 to 0.5, a flipped sprite's left edge gets 0.5.
                float u0 = sr->flipX ? uv.xMax() : uv.xMin();
                float u1 = sr->flipX ? uv.xMin() : uv.xMax();
                float v0 = sr->flipY ? uv.yMax() : uv.yMin();
                float v1 = sr->flipY ? uv.yMin() : uv.yMax();
                uint32_t col = shade(sr->color);
                quads.push_back({c[0], {u0, v0}, col});
                quads.push_back({c[1], {u1, v0}, col});
                quads.push_back({c[2], {u1, v1}, col});
                quads.push_back({c[3], {u0, v1}, col});
                break;
            }
            case TransparentItem::ParticleKind: {
                auto* ps = static_cast<ParticleSystem*>(item.item->renderer);
                if (ps->particleCount() == 0)
                    break;
                begin(ps->texture ? ps->texture : ParticleSystem::defaultTexture(), ps->blendMode);
                // Particles go out in stored order. The system was sorted as a whole by its box
                // centre, so they are not depth-sorted among themselves.
                for (const auto& p : ps->particles()) {
                    float hs = p.size * 0.5f;
                    uint32_t col = shade(p.color);
                    // Each corner is turned about the particle's centre in the camera's right/up
                    // plane, which keeps the quad facing the camera.
                    quads.push_back({p.position + Rotate2D(camRight, camUp, -hs, -hs, p.rotation),
                                     {0, 0},
                                     col});
                    quads.push_back(
                        {p.position + Rotate2D(camRight, camUp, hs, -hs, p.rotation), {1, 0}, col});
                    quads.push_back(
                        {p.position + Rotate2D(camRight, camUp, hs, hs, p.rotation), {1, 1}, col});
                    quads.push_back(
                        {p.position + Rotate2D(camRight, camUp, -hs, hs, p.rotation), {0, 1}, col});
                }
                break;
            }
        }
    }
    // The last batch has no successor to push it out.
    flush();
}

void RenderSystem::DrawSky(Camera& cam) {
    auto* sky = cam.sceneObject().GetComponent<SkyBackdrop>();
    if (sky == nullptr || !sky->enabled() || !backend_->drawsPixels())
        return;
    // Viewport units: (0,0) to (1,1) across the camera's rectangle, at the far plane (z = -1
    // maps to depth 1): depth-tested, the sky shows only where nothing was drawn.
    const Matrix4 toClip = Matrix4::Ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    constexpr float z = -1.0f;
    std::vector<QuadVertex>& q = scratch_;
    q.clear();
    const uint32_t horizon = PackRGBA(sky->horizonColor);
    const uint32_t top = PackRGBA(sky->topColor);
    // Layers are placed for a 16:9 view; a taller one sees more sky and ground above and
    // below the same horizon, so its layers gather towards the middle.
    const Rect px = cam.pixelRect();
    const float aspect = px.height > 0.0f ? px.width / px.height : 1.0f;
    // A 4:3 view gives 1.333 / 1.778 = 0.75; views of 16:9 or wider give 1 and keep the layout as
    // it is.
    const float squeeze = std::min(1.0f, aspect / (16.0f / 9.0f));
    // Pulls a height towards the middle: with squeeze 0.75, 0.3 becomes 0.5 - 0.2 * 0.75 = 0.35.
    auto place = [squeeze](float y) { return 0.5f + (y - 0.5f) * squeeze; };
    const float hy = place(std::clamp(sky->horizon, 0.0f, 1.0f));
    // Two quads: plain horizon colour from the bottom up to hy, then a blend from it to the top
    // colour. Both have the horizon colour at hy, so no seam shows.
    q.push_back({{0, 0, z}, {0, 0}, horizon});
    q.push_back({{1, 0, z}, {0, 0}, horizon});
    q.push_back({{1, hy, z}, {0, 0}, horizon});
    q.push_back({{0, hy, z}, {0, 0}, horizon});
    q.push_back({{0, hy, z}, {0, 0}, horizon});
    q.push_back({{1, hy, z}, {0, 0}, horizon});
    q.push_back({{1, 1, z}, {0, 0}, top});
    q.push_back({{0, 1, z}, {0, 0}, top});
    backend_->DrawQuads(q.data(), 2, nullptr, BlendMode::AlphaBlend, toClip, true, nullptr);

    const Vector3 camPos = cam.transform().position();
    // Width of the view in world units at the reference distance, which ties the layers' repeat
    // width to the world's scale.
    const float viewWidth = 2.0f * cam.HalfExtentsAt(kSkyReferenceDistance).x;
    const float now = Time::time();
    for (const SkyLayer& layer : sky->layers) {
        // repeatWidth is a divisor below, so zero or less skips the layer.
        if (!layer.texture || layer.repeatWidth <= 0.0f)
            continue;
        float scroll = camPos.x * layer.parallax + now * layer.drift;
        // With a repeat width of 40, a view 80 wide and a scroll of 10, u runs from 0.25 to 2.25
        // and the texture appears twice across the view. This relies on the texture wrapping.
        float u0 = scroll / layer.repeatWidth;
        float u1 = (scroll + viewWidth) / layer.repeatWidth;
        float y0 = place(layer.bottom);
        float y1 = place(layer.bottom + layer.height);
        uint32_t tint = PackRGBA(layer.tint);
        q.clear();
        if (layer.fillBelow && y0 > 0.0f) {
            // The texture's bottom row stretched down, so hills never float above a gap.
            float vRow = 0.5f / static_cast<float>(layer.texture->height());
            // vRow is the centre of the lowest texel row, 0.5 / 128 for a texture 128 high. Using
            // it at both ends repeats that row, and staying off the edge at v = 0 keeps filtering
            // from mixing in the top row.
            q.push_back({{0, 0, z}, {u0, vRow}, tint});
            q.push_back({{1, 0, z}, {u1, vRow}, tint});
            q.push_back({{1, y0, z}, {u1, vRow}, tint});
            q.push_back({{0, y0, z}, {u0, vRow}, tint});
        }
        q.push_back({{0, y0, z}, {u0, 0}, tint});
        q.push_back({{1, y0, z}, {u1, 0}, tint});
        q.push_back({{1, y1, z}, {u1, 1}, tint});
        q.push_back({{0, y1, z}, {u0, 1}, tint});
        backend_->DrawQuads(q.data(), static_cast<int>(q.size() / 4), layer.texture,
                            BlendMode::AlphaBlend, toClip, true, nullptr);
    }
}

// Only queues quads, so it must run before FlushOverlay. The draw counts come from stats_, the
// previous frame, because this frame's are not complete yet.
void RenderSystem::DrawFrameStats() {
    // Average and worst of the recent frames.
    float sum = 0.0f;
    float worst = 0.0f;
    int n = 0;
    for (float t : frameTimes_) {
        if (t <= 0.0f)
            continue;
        sum += t;
        worst = std::max(worst, t);
        ++n;
    }
    float avgMs = n > 0 ? sum / static_cast<float>(n) * 1000.0f : 0.0f;
    char text[256];
    std::snprintf(text, sizeof text,
                  "%.2f ms  %.0f fps  worst %.1f ms\ndraws %d  tris %d  meshes %d", avgMs,
                  avgMs > 0.0f ? 1000.0f / avgMs : 0.0f, worst * 1000.0f, stats_.backend.drawCalls,
                  stats_.backend.triangles, stats_.meshRenderers);

    OverlayBatch& o = overlay_;
    // Drops whatever transform and clip the UI left set, so the panel is laid out in plain pixels.
    o.ResetTransform();
    o.ClearClipRect();
    o.SetLayer(1 << 20);  // above any UI
    const float scale = 1.25f;
    const float graphH = 60.0f;
    // The panel holds the measured text and the graph under it, with a margin all round.
    const float textW = static_cast<float>(stb_easy_font_width(text)) * scale;
    const float textH = static_cast<float>(stb_easy_font_height(text)) * scale;
    const float graphW = 2.0f * static_cast<float>(kFrameHistory);
    const float margin = 6.0f;
    const float panelW = std::max(textW, graphW) + 2.0f * margin;
    const float panelH = textH + margin + graphH + 2.0f * margin;
    // Top left, a tenth of the height down: below a level's timer in the corner, above the
    // middle a game keeps for its pop-ups, and narrow enough to stay clear of centred panels.
    const float left = 8.0f;
    const float top = std::round(static_cast<float>(screenHeight_) * 0.9f) - margin;
    // Bottom of the graph. At a screen height of 1000, top is 894 and the panel's upper edge, one
    // margin higher, is at 900.
    const float base = top - textH - margin - graphH;
    frameStatsRect_ = Rect(left - margin, base - margin, panelW, panelH);
    o.DrawRect(frameStatsRect_, Color(0, 0, 0, 0.6f));

    // stb_easy_font: quads of (x, y, z, rgba) with y growing downwards, 7 px per line.
    textQuads_.resize(64 * 1024);
    // Each quad takes four 16-byte vertices, 64 bytes, so the 65536 passed as the buffer size
    // leaves room for 1024 quads.
    int quadCount = stb_easy_font_print(0, 0, text, nullptr, textQuads_.data(),
                                        static_cast<int>(textQuads_.size()));
    // Has to match stb's vertex layout byte for byte, since the buffer is read through it. The
    // colour bytes only hold their place; the text colour is set below.
    struct EasyVertex {
        float x, y, z;
        unsigned char c[4];
    };
    const auto* v = reinterpret_cast<const EasyVertex*>(textQuads_.data());
    for (int i = 0; i < quadCount; ++i) {
        OverlayVertex corners[4];
        // stb gives the corners clockwise from the top-left; reorder to bottom-left first.
        const int order[4] = {3, 2, 1, 0};
        for (int k = 0; k < 4; ++k) {
            const EasyVertex& e = v[i * 4 + order[k]];
            // Turns stb's downward y into the overlay's upward one: y = 12 lands 15 pixels below
            // top.
            corners[k].position = {left + e.x * scale, top - e.y * scale};
            corners[k].color = Color(1.0f, 1.0f, 0.6f, 1.0f);
        }
        o.DrawQuad(corners, nullptr);
    }

    // Frame-time graph, oldest on the left; the line marks 60 fps.
    const float msToPx = graphH / 33.3f;
    for (size_t i = 0; i < kFrameHistory; ++i) {
        // frameTimeNext_ is the next slot to be written and so the oldest sample. If it is 5, i =
        // 0 reads slot 5 and i = 119 reads slot 4, the newest.
        float t = frameTimes_[(frameTimeNext_ + i) % kFrameHistory] * 1000.0f;
        if (t <= 0.0f)
            continue;
        // 33.3 ms fills the graph's 60 pixels and longer frames are cut off there; 16.67 ms
        // reaches about 30.
        float hpx = std::min(graphH, t * msToPx);
        // The limit sits a little above 16.67 ms, so small jitter around 60 fps doesn't turn bars
        // red.
        Color c = t > 17.5f ? Color(1.0f, 0.35f, 0.3f, 1.0f) : Color(0.4f, 1.0f, 0.5f, 1.0f);
        o.DrawRect(Rect(left + 2.0f * static_cast<float>(i), base, 2.0f, hpx), c);
    }
    o.DrawRect(Rect(left, base + 16.67f * msToPx, 2.0f * kFrameHistory, 1.0f),
               Color(1, 1, 1, 0.7f));
    o.SetLayer(0);
}

void RenderSystem::FlushOverlay() {
    // Recorded before the exit below, so the count is right for the null backend too.
    building_.overlayQuads = static_cast<int>(overlay_.quads().size());
    if (overlay_.quads().empty() || !backend_->drawsPixels())
        return;
    std::vector<const OverlayQuad*> order;
    order.reserve(overlay_.quads().size());
    for (const auto& q : overlay_.quads())
        order.push_back(&q);
    // Sorts pointers instead of the large quads. It must be stable: layers 0, 5, 0 draw as first,
    // third, second, which keeps submission order within a layer.
    std::stable_sort(order.begin(), order.end(), [](const OverlayQuad* a, const OverlayQuad* b) {
        return a->layer < b->layer;
    });
    const float w = static_cast<float>(screenWidth_);
    const float h = static_cast<float>(screenHeight_);
    // The last camera may have left a viewport smaller than the screen.
    backend_->SetViewport(Rect(0, 0, w, h));
    const Matrix4 toClip = Matrix4::Ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
    std::vector<QuadVertex>& verts = scratch_;
    verts.clear();
    const OverlayQuad* first = nullptr;
    auto flush = [&] {
        if (!verts.empty()) {
            backend_->DrawQuads(verts.data(), static_cast<int>(verts.size() / 4), first->texture,
                                BlendMode::AlphaBlend, toClip, false,
                                first->clip ? &*first->clip : nullptr);
        }
        verts.clear();
    };
    for (const OverlayQuad* q : order) {
        // Checked before the quad is added, so a batch never mixes textures or clip rectangles.
        // first stands for the whole batch and supplies both when it is sent.
        if (first != nullptr && (q->texture != first->texture || q->clip != first->clip)) {
            flush();
        }
        if (verts.empty())
            first = q;
        for (const OverlayVertex& c : q->corners)
            verts.push_back({{c.position.x, c.position.y, 0.0f}, c.uv, PackRGBA(c.color)});
    }
    flush();
}

void RenderSystem::EndOfFrame() {
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier frame end to measure from, so it stores no sample. Samples are
    // real time from one frame end to the next, unaffected by the game's time scale.
    if (haveLastFrameEnd_) {
        frameTimes_[frameTimeNext_] = std::chrono::duration<float>(now - lastFrameEnd_).count();
        frameTimeNext_ = (frameTimeNext_ + 1) % kFrameHistory;
    }
    lastFrameEnd_ = now;
    haveLastFrameEnd_ = true;

    if (showFrameStats)
        DrawFrameStats();
    FlushOverlay();
    // Needed even when nothing was drawn, or the queue would grow from frame to frame.
    overlay_.Clear();
    if (screenshotPath_) {
        // Read after the overlay is flushed, so the picture includes it, and before the backend
        // closes the frame.
        auto pixels = backend_->ReadPixels();
        if (pixels) {
            screenshotResult_ = pixels.value()->SavePNG(*screenshotPath_);
        } else {
            screenshotResult_ = Status::Fail("no screenshot: " + pixels.error());
        }
        // Cleared on success and failure alike: one request makes one attempt, and the outcome
        // stays in screenshotResult_.
        screenshotPath_.reset();
    }
    backend_->EndFrame();
    // Taken after EndFrame, so its work is reflected in the backend's numbers before they are
    // published.
    building_.backend = backend_->stats();
    stats_ = building_;
    ++framesRendered_;
    // Limits the cache's memory only; LocalBounds already detects a stale entry by its owner.
    if (framesRendered_ % kSweepEveryFrames == 0) {
        for (auto it = boundsCache_.begin(); it != boundsCache_.end();) {
            it = it->second.owner.expired() ? boundsCache_.erase(it) : std::next(it);
        }
    }
}

}  // namespace gpr
