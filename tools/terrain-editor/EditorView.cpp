/*
 * Steers one orthographic camera by changing its position and half height, and converts between
 * panel pixels and the plane z = 0. Create must run first; while there is no camera, the methods
 * do nothing or return a default. Zoom and the conversions build on each other, so a change to the
 * pixel convention has to be made in both directions.
 */
#include "EditorView.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

void EditorView::Create() {
    SceneObject* go = SceneObject::Create("Editor Camera");
    go->tag = kMainCameraTag;
    Camera* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 6.0f;
    cam->farClipPlane = kCameraDistance * 4.0f;
    go->AddComponent<SkyBackdrop>()->UseDefaultLayers();
    go->transform().SetPosition({0.0f, 0.0f, -kCameraDistance});
    camera_ = cam;
}

Camera* EditorView::camera() const {
    return camera_.get();
}

void EditorView::Frame(Vector2 min, Vector2 max, float leftInset) {
    Camera* cam = camera();
    if (cam == nullptr)
        return;
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    // A panel wider than three quarters of the screen still leaves a quarter to divide by.
    const float usable = std::max(sw - leftInset, sw * 0.25f);
    // The floor of 1 unit keeps a flat or single-point box from giving a zero size. For a 20 by 10
    // box on a 1200 by 800 screen with a 300 pixel inset, w is 23, h is 13 and half becomes 11.5 *
    // 800 / 900, about 10.2.
    const float w = std::max(max.x - min.x, 1.0f) * 1.15f;
    const float h = std::max(max.y - min.y, 1.0f) * 1.3f;
    // Half height that fits both the height and the width into the usable part.
    float half = std::max(h * 0.5f, w * 0.5f * sh / usable);
    half = std::clamp(half, kMinHalfHeight, kMaxHalfHeight);
    cam->orthographicSize = half;
    const float unitsPerPixel = 2.0f * half / sh;
    // Centre the box in the usable part: shift left by half the inset.
    const float cx = (min.x + max.x) * 0.5f - leftInset * 0.5f * unitsPerPixel;
    const float cy = (min.y + max.y) * 0.5f;
    cam->transform().SetPosition({cx, cy, -kCameraDistance});
}

float EditorView::UnitsPerPixel() const {
    Camera* cam = camera();
    if (cam == nullptr)
        return 1.0f;
    return 2.0f * cam->orthographicSize / static_cast<float>(std::max(1, cam->pixelHeight()));
}

void EditorView::Pan(Vector2 delta) {
    Camera* cam = camera();
    if (cam == nullptr)
        return;
    const float u = UnitsPerPixel();
    // Pixels run down, the world up.
    cam->transform().Translate({-delta.x * u, delta.y * u, 0.0f});
}

void EditorView::Zoom(float factor, Vector2 pixel) {
    Camera* cam = camera();
    // Written as a negation so that NaN is refused too.
    if (cam == nullptr || !(factor > 0.0f))
        return;
    Vector3 before = PixelToWorld(pixel);
    cam->orthographicSize =
        std::clamp(cam->orthographicSize / factor, kMinHalfHeight, kMaxHalfHeight);
    // Measured after the clamp, so the point stays put even when the limit cuts the zoom short.
    Vector3 after = PixelToWorld(pixel);
    cam->transform().Translate({before.x - after.x, before.y - after.y, 0.0f});
}

Vector2 EditorView::WorldToPixel(const Vector3& world) const {
    Camera* cam = camera();
    if (cam == nullptr)
        return {};
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, static_cast<float>(Screen::height()) - s.y};
}

Vector3 EditorView::PixelToWorld(Vector2 pixel) const {
    Camera* cam = camera();
    if (cam == nullptr)
        return {};
    const float depth = -cam->transform().position().z;
    Vector3 w =
        cam->ScreenToWorldPoint({pixel.x, static_cast<float>(Screen::height()) - pixel.y, depth});
    return {w.x, w.y, 0.0f};
}

}  // namespace gpr
