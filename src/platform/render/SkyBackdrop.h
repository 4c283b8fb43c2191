// A sky behind the world for the camera on the same object: a vertical colour gradient and
// layers of distant scenery (hills, clouds) that scroll with the camera at a fraction of its
// speed, so they read as far away. Drawn after the camera clears, before the world.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"

namespace gpr {

struct SkyLayer {
    std::shared_ptr<Texture> texture;  // repeats horizontally
    Color tint = Color::white();
    float parallax = 0.1f;      // world units the layer scrolls per unit the camera moves
    float repeatWidth = 40.0f;  // world units per texture repeat
    float bottom = 0.3f;        // viewport y of the layer's lower edge
    float height = 0.3f;        // viewport fraction it spans
    float drift = 0.0f;         // extra scrolling, world units per second (clouds)
    bool fillBelow = true;      // repeat the texture's bottom row down to the viewport's bottom
};

class SkyBackdrop : public Component {
  public:
    Color topColor{0.30f, 0.55f, 0.88f, 1.0f};
    Color horizonColor{0.70f, 0.84f, 0.95f, 1.0f};
    float horizon = 0.3f;          // viewport y where the gradient reaches horizonColor
    std::vector<SkyLayer> layers;  // drawn first to last (furthest first)

    // Replaces the layers with far hills, nearer hills and drifting clouds in sky tints.
    void UseDefaultLayers();
};

// View width in world units a sky layer's parallax is measured against (the camera's view at
// this distance, or the orthographic width).
inline constexpr float kSkyReferenceDistance = 15.0f;

}  // namespace gpr
