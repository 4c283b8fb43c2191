/*
 * Turns the camera's view into a left and a right edge in the terrain's local x, and switches
 * chunk objects on or off as those edges pass a chunk's end or start. Start has to run before
 * Update, because it fetches the transform and opens the window to the whole pool. From then on
 * Update moves min and max together with the chunks' active flags. The static edge functions work
 * on the camera and transform they are given and leave the window alone.
 */
#include "terrain/runtime/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/Matrix4.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

namespace {
bool ChunkActive(const Chunk& chunk) {
    const SceneObject* go = chunk.chunkObject.get();
    return go != nullptr && go->activeSelf();
}

void SetChunkActive(Chunk& chunk, bool active) {
    if (SceneObject* go = chunk.chunkObject.get())
        go->SetActive(active);
}
}  // namespace

TerrainRenderer::TerrainRenderer(ChunkPool& chunkPool_, Ref<Camera> camera_, float offset_)
    : chunkPool(&chunkPool_), camera(std::move(camera_)), offset(offset_) {}

void TerrainRenderer::Start() {
    transform = &chunkPool->GetTransform();
    min = 0;
    max = chunkPool->GetChunksCount() - 1;
}

float TerrainRenderer::ViewEdge(const Camera& cam, const Transform& terrain, float v) {
    // With the camera at z = -15 and the terrain at z = 0 the depth is 15.
    float depth = std::fabs(cam.transform().position().z) - terrain.position().z;
    Vector3 world = cam.ViewportToWorldPoint({v, 0.0f, depth});
    return terrain.InverseTransformPoint(world).x;
}

void TerrainRenderer::ViewEdges(const Camera& cam, const Transform& terrain, float& left,
                                float& right) {
    // ViewEdge's arithmetic, step for step, with what the two edges share computed once.
    const Transform& ct = cam.transform();
    const Vector3 eye = ct.position();
    const float depth = std::fabs(eye.z) - terrain.position().z;
    const Vector2 half = cam.HalfExtentsAt(depth);
    const Quaternion turn = ct.rotation();
    const Matrix4 toTerrain = terrain.worldToLocalMatrix();
    // This is v = 0 put through the same formula as x, so it gives -half.y, the bottom of the
    // view. It affects the resulting x when the camera or terrain is rotated.
    const float y = (2.0f * 0.0f - 1.0f) * half.y;
    auto edge = [&](float v) {
        Vector3 local{(2.0f * v - 1.0f) * half.x, y, depth};
        return toTerrain.MultiplyPoint3x4(eye + turn * local).x;
    };
    left = edge(0.0f);
    right = edge(1.0f);
}

float TerrainRenderer::GetViewEdge(float v) const {
    return ViewEdge(*camera, *transform, v);
}

void TerrainRenderer::Update() {
    // Cleared before the early return, so an edge from an earlier update is not taken for a
    // current one.
    lastRightEdge = std::numeric_limits<float>::quiet_NaN();
    if (!camera || transform == nullptr)
        return;
    ChunkPool& pool = *chunkPool;
    const int count = pool.GetChunksCount();
    auto chunk = [&pool](int i) -> Chunk& { return *pool.chunks[static_cast<size_t>(i)]; };
    // A window that outlived deletions (editing while running) is first cut back to the pool.
    max = std::min(max, count - 1);
    // min may equal count, which means an empty window past the last chunk; chunk min - 1 can then
    // still be shown again. In an empty pool min is 0 and max is -1, and the index tests below all
    // fail before a chunk is touched.
    min = std::min(min, count);

    float left = 0.0f;
    float right = 0.0f;
    ViewEdges(*camera, *transform, left, right);
    // The index test comes first because it guards the lookups after it. With an offset of 5, a
    // chunk ending at 40 is hidden once left exceeds 45 and shown again once left drops below 45,
    // so the two steps cannot undo each other within one update.
    if (min <= count - 1 && pool.GetChunkEndPoint(min).x + offset < left &&
        ChunkActive(chunk(min))) {
        SetChunkActive(chunk(min), false);
        ++min;
    }
    if (min > 0 && left < pool.GetChunkEndPoint(min - 1).x + offset &&
        !ChunkActive(chunk(min - 1))) {
        SetChunkActive(chunk(min - 1), true);
        --min;
    }

    lastRightEdge = right;
    if (max >= 0 && right < pool.GetChunkStartPoint(max).x - offset && ChunkActive(chunk(max))) {
        SetChunkActive(chunk(max), false);
        --max;
    }
    if (max < count - 1 && pool.GetChunkStartPoint(max + 1).x - offset < right &&
        !ChunkActive(chunk(max + 1))) {
        SetChunkActive(chunk(max + 1), true);
        ++max;
    }
}

}  // namespace gpr
