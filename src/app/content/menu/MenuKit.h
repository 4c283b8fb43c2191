// The pieces every view of the main menu is built from: its colours, labelled buttons, full-
// screen views and shop panels, the icons the shop data names, and what the views share while
// the menu is built (MenuParts).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/content/UiParts.h"
#include "app/formats/CarFile.h"
#include "menu/CarLockGate.h"
#include "menu/MenuConfig.h"
#include "menu/MenuTools.h"
#include "menu/ScrollSnapRect.h"
#include "menu/UIScript.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace gpr::menu_views {

// Opaque: the menu behind a panel (the car's name, the truck) must not show through its text.
const Color kPanelColor{0.12f, 0.14f, 0.2f, 1.0f};
const Color kBackdropColor{0, 0, 0, 0.55f};
const Color kAccent{1.0f, 0.8f, 0.2f, 1.0f};
const Color kButtonColor{0.25f, 0.55f, 0.95f, 1.0f};
const Color kGreen{0.3f, 0.75f, 0.4f, 1.0f};
const Color kGrey{0.45f, 0.45f, 0.55f, 1.0f};

constexpr float kTruckSpawnY = 1.6f;   // above the menu ground, dropped onto it
constexpr float kRowSpacing = 230.0f;  // a shop card and the gap after it
constexpr float kCardWidth = 200.0f;
constexpr int kCardsShown = 4;  // whole cards in a shop row's window

// The icon the shop data names, or nothing for an unknown name.
std::optional<UiIcon> IconNamed(const std::string& name);
// The sprites of a kind's icon names.
std::vector<std::shared_ptr<Sprite>> IconSprites(const ShopItems& items);

// A labelled button (with an optional icon) that runs action when clicked.
template <typename ButtonType = Button>
ButtonType* MakeButton(SceneObject& parent, const std::string& name, const std::string& label,
                       Vector2 anchor, Vector2 position, Vector2 size, std::function<void()> action,
                       std::optional<UiIcon> icon = std::nullopt, Color color = kButtonColor,
                       int fontSize = 24) {
    UiRect* rt = CreateUiObject(name, parent);
    rt->Place(anchor, position, size);
    auto* bg = rt->sceneObject().AddComponent<Image>();
    bg->sprite = UiSprites::Button();
    bg->type = Image::Type::Sliced;
    bg->color = color;
    auto* button = rt->sceneObject().template AddComponent<ButtonType>();
    float textOffset = 0;
    if (icon) {
        const float s = std::min(size.x, size.y) * 0.6f;
        if (label.empty()) {
            IconImage(rt->sceneObject(), name + "Icon", UiSprites::Icon(*icon, 64), {0.5f, 0.5f},
                      {0, 0}, {s, s});
        } else {
            IconImage(rt->sceneObject(), name + "Icon", UiSprites::Icon(*icon, 64), {0, 0.5f},
                      {size.y * 0.5f + 4, 0}, {s, s});
            textOffset = size.y * 0.3f;
        }
    }
    if (!label.empty()) {
        Text* t = Label(rt->sceneObject(), name + "Label", label, {0.5f, 0.5f}, {textOffset, 0},
                        {size.x - (icon ? size.y : 0.0f), size.y}, fontSize);
        t->raycastTarget = false;
    }
    if (action)
        button->onClick.AddListener(std::move(action));
    return button;
}

// A full-screen view of the menu, shown or hidden by the view manager.
SceneObject* View(SceneObject& canvas, const char* category, const char* viewName, bool shown,
                  std::optional<Color> backdrop);
// A full-screen panel toggled as a plain object (the shops and carousels).
SceneObject* ShopOverlay(SceneObject& canvas, const std::string& name, const std::string& title,
                         Ref<MenuTools> tools);
// The "too few coins" notice of a shop, hidden until a purchase is refused.
SceneObject* ShopOffer(SceneObject& parent, const std::string& name);
// A menu button that shows one of the shop panels or carousels (MenuTools.SetTrue).
void PanelButton(SceneObject& view, const char* name, const char* label, Vector2 anchor,
                 Vector2 position, Vector2 size, Ref<MenuTools> tools, Ref<SceneObject> panel,
                 UiIcon icon);

struct MenuParts {
    Ref<UIScript> ui;
    Ref<MenuTools> tools;
    std::vector<std::optional<CarSpec>> cars;  // by car number; empty where a file did not load
    ShopData shop;
    Text* coins = nullptr;
    CarLockGate* gate = nullptr;
    ScrollSnapRect* chooser = nullptr;
    SceneObject* carMenu = nullptr;
    SceneObject* levelMenu = nullptr;
};
}  // namespace gpr::menu_views
