// A camera component: where the world is seen from and how it maps to the screen.
// Conventions: the world is left-handed (x right, y up, z into the screen); a camera looks
// along its transform's forward (+z when unrotated). Viewport coordinates are (0,0) at the
// bottom-left and (1,1) at the top-right of the camera's rectangle, with z the distance from
// the camera along its forward axis. Screen coordinates are pixels, bottom-left origin.
#pragma once

#include <vector>

#include "platform/math/Matrix4.h"
#include "platform/math/Vector3.h"
#include "platform/render/Color.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace gpr {

// The tag of the camera Camera::main() picks first.
inline constexpr const char* kMainCameraTag = "MainCamera";

enum class CameraClearFlags {
    SolidColor,  // background colour (and the sky backdrop, if the object has one)
    DepthOnly,   // keeps what earlier cameras drew
    Nothing,
};

class Camera : public Component {
  public:
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, world units (orthographic)
    float fieldOfView = 60.0f;      // vertical, degrees (perspective)
    // On a rectangle narrower than this width / height (a phone held upright) the view grows
    // in height until it is as wide as this aspect would make it; 0: the height stays fixed.
    float minAspect = 0.0f;
    float nearClipPlane = 0.3f;  // world units along forward
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.53f, 0.75f, 0.92f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // part of the screen it draws to, as fractions
    float depth = 0.0f;                 // cameras draw in increasing depth

    // The first enabled camera tagged "MainCamera"; without one, the first enabled camera;
    // null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, in drawing order.
    static std::vector<Camera*> allCameras();

    // Pixel rectangle on the screen, and its width / height.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Eye space as OpenGL expects it (x right, y up, looking down -z); ignores scale.
    Matrix4 worldToCameraMatrix() const;
    // Eye space to OpenGL clip space.
    Matrix4 projectionMatrix() const;

    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // Half size of the view (x, y) in world units at a distance along forward.
    Vector2 HalfExtentsAt(float distance) const;
    // The vertical field of view drawn, in degrees: fieldOfView, widened for minAspect.
    float effectiveFieldOfView() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    // How much minAspect stretches the view's height on this rectangle (1: not at all).
    float HeightScale() const;
};

}  // namespace gpr
