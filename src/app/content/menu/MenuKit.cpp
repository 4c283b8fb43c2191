/*
 * Turns icon names into sprites and builds the menu's shared pieces: full-screen views, shop
 * overlays, refusal notices and the buttons that open panels. Views carry a UiView with a category
 * and a name, while overlays and notices are plain objects that start inactive and are switched
 * directly or through MenuTools. Click callbacks capture Refs instead of raw pointers, as they
 * stay stored in the buttons.
 */
#include "app/content/menu/MenuKit.h"

#include <utility>

#include "platform/ui/UiViewManager.h"

namespace gpr::menu_views {

// Compares the name exactly, so "Lock" finds its icon and "lock" finds nothing. An icon missing
// from this table cannot be named by the shop data, even if the menu draws it elsewhere, as it
// does with Close.
std::optional<UiIcon> IconNamed(const std::string& name) {
    static const std::vector<std::pair<const char*, UiIcon>> icons = {
        {"Lock", UiIcon::Lock},   {"Play", UiIcon::Play},         {"Star", UiIcon::Star},
        {"Coin", UiIcon::Coin},   {"Check", UiIcon::Check},       {"Home", UiIcon::Home},
        {"Music", UiIcon::Music}, {"Sound", UiIcon::Sound},       {"Retry", UiIcon::Retry},
        {"Pedal", UiIcon::Pedal}, {"Settings", UiIcon::Settings}, {"Dot", UiIcon::Dot},
    };
    for (const auto& [n, icon] : icons) {
        if (name == n)
            return icon;
    }
    return std::nullopt;
}

// The sprites of a kind's icon names.
std::vector<std::shared_ptr<Sprite>> IconSprites(const ShopItems& items) {
    std::vector<std::shared_ptr<Sprite>> out;
    // Each name yields one sprite, with a star for an unknown one. Skipping unknown names would
    // shift the later sprites away from their item numbers.
    for (const std::string& name : items.icons)
        out.push_back(UiSprites::Icon(IconNamed(name).value_or(UiIcon::Star), 96));
    return out;
}

// A full-screen view of the menu, shown or hidden by the view manager.
SceneObject* View(SceneObject& canvas, const char* category, const char* viewName, bool shown,
                  std::optional<Color> backdrop) {
    UiRect* rt = CreateUiObject(viewName, canvas);
    rt->Stretch();
    // Without a backdrop no Image is added, so the view itself draws nothing and what lies behind
    // stays visible around its children.
    if (backdrop) {
        auto* img = rt->sceneObject().AddComponent<Image>();
        img->color = *backdrop;
    }
    auto* view = rt->sceneObject().AddComponent<UiView>();
    view->category = category;
    view->viewName = viewName;
    view->transition = UiView::Transition::Fade;
    view->duration = 0.2f;
    // The starting state is set on the object itself, not through the view's Show or Hide.
    rt->sceneObject().SetActive(shown);
    return &rt->sceneObject();
}

// A full-screen panel toggled as a plain object (the shops and carousels).
SceneObject* ShopOverlay(SceneObject& canvas, const std::string& name, const std::string& title,
                         Ref<MenuTools> tools) {
    UiRect* rt = CreateUiObject(name, canvas);
    rt->Stretch();
    auto* img = rt->sceneObject().AddComponent<Image>();
    img->color = kBackdropColor;
    SceneObject& go = rt->sceneObject();
    Panel(go, name + "Panel", {0.5f, 0.5f}, {0, 0}, {1100, 600}, kPanelColor)->raycastTarget =
        false;
    Label(go, name + "Title", title, {0.5f, 0.5f}, {0, 250}, {600, 60}, 40,
          TextAnchor::MiddleCenter, kAccent);
    // The close button is a child of the overlay it closes, so its callback refers back to the
    // overlay through a Ref.
    Ref<SceneObject> self(&go);
    MakeButton(
        go, name + "Close", "", {0.5f, 0.5f}, {500, 250}, {64, 64},
        [tools, self] {
            if (tools && self)
                tools->SetFalse(self.get());
        },
        UiIcon::Close, Color{0.85f, 0.35f, 0.3f, 1});
    // Hidden once its own children are in place; whatever a caller adds afterwards goes onto an
    // inactive object.
    go.SetActive(false);
    return &go;
}

// The "too few coins" notice of a shop, hidden until a purchase is refused.
SceneObject* ShopOffer(SceneObject& parent, const std::string& name) {
    Image* p =
        Panel(parent, name, {0.5f, 0.5f}, {0, 0}, {520, 220}, Color{0.3f, 0.1f, 0.1f, 0.97f});
    SceneObject& go = p->sceneObject();
    Label(go, name + "Text", "NOT ENOUGH COINS", {0.5f, 0.5f}, {0, 40}, {480, 50}, 32,
          TextAnchor::MiddleCenter, kAccent);
    Ref<SceneObject> self(&go);
    // OK only hides the notice; the panel around it stays open.
    MakeButton(go, name + "Ok", "OK", {0.5f, 0.5f}, {0, -50}, {180, 60}, [self] {
        if (self)
            self->SetActive(false);
    });
    go.SetActive(false);
    return &go;
}

// A menu button that shows one of the shop panels or carousels (MenuTools.SetTrue).
void PanelButton(SceneObject& view, const char* name, const char* label, Vector2 anchor,
                 Vector2 position, Vector2 size, Ref<MenuTools> tools, Ref<SceneObject> panel,
                 UiIcon icon) {
    MakeButton(
        view, name, label, anchor, position, size,
        [tools, panel] {
            if (tools)
                tools->SetTrue(panel.get());
        },
        icon);
}

}  // namespace gpr::menu_views
