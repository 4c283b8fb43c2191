// The editor's view of the world: an orthographic engine camera under a sky backdrop, looking
// along +z at the terrain's plane, with panning, zooming and framing, and the conversions
// between drawable pixels (top-left origin, y down, as panels use) and world points on the
// plane z = 0, all through the camera's own viewport and world conversions.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace gpr {

class Camera;

class EditorView {
  public:
    // Creates the camera object in the current engine's scene.
    void Create();
    Camera* camera() const;

    // Shows the world box [min, max] (z = 0 plane) with a margin, keeping leftInset pixels of
    // the screen's left side (under a panel) out of the way.
    void Frame(Vector2 min, Vector2 max, float leftInset = 0.0f);
    // Moves the view by a drag of delta pixels (the world follows the pointer).
    void Pan(Vector2 deltaPixels);
    // Zooms by factor (> 1 zooms in) keeping the world point under pixel in place.
    void Zoom(float factor, Vector2 pixel);

    // The pixel at which a world point shows, and the world point on z = 0 under a pixel.
    Vector2 WorldToPixel(const Vector3& world) const;
    Vector3 PixelToWorld(Vector2 pixel) const;
    // World units per pixel.
    float UnitsPerPixel() const;

    static constexpr float kCameraDistance = 50.0f;  // world units in front of the plane
    static constexpr float kMinHalfHeight = 0.5f;
    static constexpr float kMaxHalfHeight = 5000.0f;

  private:
    Ref<Camera> camera_;
};

}  // namespace gpr
