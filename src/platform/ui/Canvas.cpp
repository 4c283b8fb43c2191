/*
 * Works out the canvas scale from the current screen size on each call, and registers the canvas
 * with the UI system while it is enabled. The two helpers build objects that already carry their
 * UiRect.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace gpr {

float Canvas::scaleFactor() const {
    Vector2 screen = UiSystem::Get().screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    if (expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blending logarithms makes doubling and halving cancel out. A 2560x720 screen on a 1280x720
    // reference has logs 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41; expand would give 1.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Math::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::size() const {
    return UiSystem::Get().screenSize() / scaleFactor();
}

void Canvas::OnCreate() {
    if (sceneObject().GetComponent<UiRect>() == nullptr)
        sceneObject().AddComponent<UiRect>();
}

void Canvas::OnEnable() {
    UiSystem::Get().AddCanvas(this);
}

void Canvas::OnDisable() {
    // During shutdown the engine or its UI system may already be gone, and then there is nothing
    // to leave.
    if (Engine::HasCurrent()) {
        if (UiSystem* ui = Engine::Current().GetSystem<UiSystem>())
            ui->RemoveCanvas(this);
    }
}

Canvas* CreateCanvas(std::string name, const Vector2& referenceResolution) {
    SceneObject* go = SceneObject::Create(std::move(name));
    go->AddComponent<UiRect>();
    auto* c = go->AddComponent<Canvas>();
    c->referenceResolution = referenceResolution;
    return c;
}

UiRect* CreateUiObject(std::string name, SceneObject& parent) {
    SceneObject* go = SceneObject::Create(std::move(name));
    go->transform().SetParent(&parent.transform(), false);
    return go->AddComponent<UiRect>();
}

}  // namespace gpr
