// A scene for checking the renderer by eye, in screenshots and in tests: textured ground slabs
// over hilly ground, the sky backdrop, a sprite riding the ground with a dust emitter, and a
// camera moving right at constant speed. The ground is pluggable, so the endless terrain can
// take the sine slabs' place.
#pragma once

#include <functional>

namespace gpr {

class Camera;
class Scene;

struct RenderDemoSettings {
    float cameraSpeed = 4.0f;      // world units per second, towards +x
    float cameraDistance = 12.0f;  // the camera sits at z = -cameraDistance
    float cameraHeight = 3.0f;     // world y of the camera
    // Builds the ground under the camera. Default: BuildSineGround.
    std::function<void(Camera& camera)> buildGround;
};

void BuildRenderDemo(Scene& scene, const RenderDemoSettings& settings = {});

// The default ground: slab chunks along RenderDemoGroundHeight, made ahead of the camera's
// right view edge and hidden behind its left one.
void BuildSineGround(Camera& camera);
// Height of the default ground line at world x.
float RenderDemoGroundHeight(float x);
// Depth of the default slab: from z = 0 (front) to this z (back).
inline constexpr float kRenderDemoSlabDepth = 4.0f;
// Lowest ground height, the bottom of every slab.
inline constexpr float kRenderDemoSlabBase = -6.0f;

}  // namespace gpr
