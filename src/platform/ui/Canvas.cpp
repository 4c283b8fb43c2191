/*
 * Computes how a canvas maps to the screen, keeps enabled canvases registered with the UI system,
 * and builds canvas and UI objects.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace gpr {

float Canvas::scaleFactor() const {
    Vector2 screen = UiSystem::Get().screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    if (expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel: 2560x360 against 1280x720 has ratios 2 and
    // 0.5, and a match of 0.5 gives scale 1, where a plain average would give 1.25.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::size() const {
    return UiSystem::Get().screenSize() / scaleFactor();
}

void Canvas::Awake() {
    if (gameObject().GetComponent<RectTransform>() == nullptr)
        gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    UiSystem::Get().AddCanvas(this);
}

void Canvas::OnDisable() {
    // A canvas can be disabled when no engine or UI system exists; there is then no registration
    // to remove.
    if (Engine::HasCurrent()) {
        if (UiSystem* ui = Engine::Current().GetSystem<UiSystem>())
            ui->RemoveCanvas(this);
    }
}

Canvas* CreateCanvas(std::string name, const Vector2& referenceResolution) {
    GameObject* go = GameObject::Create(std::move(name));
    // Added before the canvas, so that Canvas::Awake finds a rectangle and does not add one.
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->referenceResolution = referenceResolution;
    return c;
}

RectTransform* CreateUiObject(std::string name, GameObject& parent) {
    GameObject* go = GameObject::Create(std::move(name));
    go->transform().SetParent(&parent.transform(), false);
    return go->AddComponent<RectTransform>();
}

}  // namespace gpr
