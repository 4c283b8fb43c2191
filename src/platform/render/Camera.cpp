/*
 * Turns a camera's settings and its object's pose into matrices and into conversions between
 * world, viewport and screen points. HalfExtentsAt gives the view's half size at a distance;
 * ViewportToWorldPoint multiplies by it and WorldToViewportPoint divides by it, and the screen
 * versions only add the pixel rectangle. HeightScale feeds both the projection matrix and
 * HalfExtentsAt, which keeps converted points in step with the picture. Enabling a camera adds it
 * to the RenderSystem list that main and allCameras read.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

namespace {

// Camera-local (left-handed, +z forward) pose without scale.
Matrix4 CameraToWorld(const Transform& t) {
    // Unit scale keeps a scaled object from stretching the view.
    return Matrix4::TRS(t.position(), t.rotation(), Vector3::one());
}

}  // namespace

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : RenderSystem::Get().cameras()) {
        if (c->sceneObject().HasTag(kMainCameraTag))
            return c;
        if (first == nullptr)
            first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    // Sorting a copy leaves RenderSystem's own order alone, which main relies on for its first
    // match.
    std::vector<Camera*> out = RenderSystem::Get().cameras();
    // A stable sort keeps cameras of equal depth in their list order, so their drawing order does
    // not flicker.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::OnEnable() {
    RenderSystem::Get().AddCamera(this);
}

void Camera::OnDisable() {
    RenderSystem::Get().RemoveCamera(this);
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::pixelWidth() const {
    return std::max(1, static_cast<int>(std::lround(pixelRect().width)));
}

int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(pixelRect().height)));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
    // The flip of z turns the left-handed camera-local frame into OpenGL's eye space.
    Matrix4 flip = Matrix4::identity();
    flip(2, 2) = -1.0f;
    return flip * CameraToWorld(transform()).inverse();
}

float Camera::HeightScale() const {
    // With minAspect 1.6 on a rectangle of aspect 0.8 the result is 2: the view is twice as high.
    float a = aspect();
    // A drawable with no width (minimised) has aspect 0: nothing to widen.
    return a > 0.0f && minAspect > a ? minAspect / a : 1.0f;
}

float Camera::effectiveFieldOfView() const {
    float k = HeightScale();
    if (k == 1.0f)
        return fieldOfView;
    // View height grows with the tangent of the half angle, so the tangent is scaled and not the
    // angle: 60 degrees with k = 2 gives about 98, not 120.
    return 2.0f * std::atan(std::tan(fieldOfView * 0.5f * Math::DegToRad) * k) * Math::RadToDeg;
}

Matrix4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize * HeightScale();
        float w = h * aspect();
        return Matrix4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4::Perspective(effectiveFieldOfView(), aspect(), nearClipPlane, farClipPlane);
}

Vector2 Camera::HalfExtentsAt(float distance) const {
    // In perspective a negative distance gives negative half sizes, so a point behind the camera
    // comes out mirrored in WorldToViewportPoint; its negative z tells it apart.
    float h =
        orthographic ? orthographicSize : distance * std::tan(fieldOfView * 0.5f * Math::DegToRad);
    h *= HeightScale();
    return {h * aspect(), h};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    Vector2 half = HalfExtentsAt(v.z);
    Vector3 local{(2.0f * v.x - 1.0f) * half.x, (2.0f * v.y - 1.0f) * half.y, v.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    const Transform& t = transform();
    Vector3 local = Quaternion::Inverse(t.rotation()) * (p - t.position());
    Vector2 half = HalfExtentsAt(local.z);
    // A point in the camera's own plane has no perspective image; report it at the centre.
    float hx = half.x != 0.0f ? half.x : 1.0f;
    float hy = half.y != 0.0f ? half.y : 1.0f;
    return {(local.x / hx + 1.0f) * 0.5f, (local.y / hy + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    return ViewportToScreenPoint(WorldToViewportPoint(p));
}

}  // namespace gpr
