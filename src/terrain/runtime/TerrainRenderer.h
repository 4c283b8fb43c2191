// The visible-chunk window: keeps the chunks at list positions [min, max] around the camera's
// horizontal view (widened by offset) active and hides the others, moving each end of the
// window by at most one chunk per update.
#pragma once

#include <limits>

#include "platform/render/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "terrain/runtime/ChunkPool.h"

namespace gpr {

class TerrainRenderer {
  public:
    ChunkPool* chunkPool = nullptr;  // the chunks to show and hide; not owned
    Transform* transform = nullptr;  // the generator's object; taken from the pool by Start
    Ref<Camera> camera;              // the followed camera; may be missing
    int min = 0;                     // list position of the window's first chunk
    int max = -1;                    // list position of the window's last chunk
    float offset = 0.0f;             // world units of margin beyond the view's left and right
    // The view's right edge (GetViewEdge(1)) as the last Update found it; NaN when that Update
    // had no camera or transform.
    float lastRightEdge = std::numeric_limits<float>::quiet_NaN();

    TerrainRenderer(ChunkPool& chunkPool, Ref<Camera> camera, float offset);

    // The window becomes the whole pool (0 .. count - 1).
    void Start();
    // Hides or shows at most one chunk at each end of the window. Nothing without a camera.
    void Update();
    // Generator-local x of the camera's view edge at viewport x v (0 left, 1 right), taken at
    // the depth of the generator's plane. Needs a camera and a transform.
    float GetViewEdge(float v) const;

    // The same edge for any camera and terrain transform (the endless generator's look-ahead).
    static float ViewEdge(const Camera& camera, const Transform& transform, float v);
    // Both edges (v = 0 and v = 1) at once, each exactly as ViewEdge gives it.
    static void ViewEdges(const Camera& camera, const Transform& transform, float& left,
                          float& right);
};

}  // namespace gpr
