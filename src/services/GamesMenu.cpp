/*
 * Builds the two buttons as scene objects and binds each to one shared service component through a
 * member-function pointer. The component is found or created first, because both click handlers
 * hold a Ref to it; a click then runs the bound method if that Ref still reaches the component. No
 * state is kept here between calls, so a second call in the same scene would reuse the component
 * but add another pair of buttons.
 */
#include "services/GamesMenu.h"

#include <string>

#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSprites.h"
#include "services/PlayGameService.h"

namespace gpr {

namespace {

const Color kButtonColour{0.25f, 0.55f, 0.95f, 1.0f};
const Color kTextColour{1.0f, 1.0f, 1.0f, 1.0f};

// Image and Button share one object and the label is a child stretched over it, so moving the
// button's rectangle carries the text along.
Button* ActionButton(SceneObject& parent, const char* name, const char* label, Vector2 anchor,
                     Vector2 position, Vector2 size, Ref<PlayGameService> service,
                     void (PlayGameService::*action)()) {
    UiRect* rt = CreateUiObject(name, parent);
    rt->Place(anchor, position, size);
    auto* bg = rt->sceneObject().AddComponent<Image>();
    bg->sprite = UiSprites::Button();
    bg->type = Image::Type::Sliced;
    bg->color = kButtonColour;
    auto* button = rt->sceneObject().AddComponent<Button>();
    UiRect* labelRt = CreateUiObject(std::string(name) + "Label", rt->sceneObject());
    labelRt->Stretch();
    auto* text = labelRt->sceneObject().AddComponent<Text>();
    text->text = label;
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = kTextColour;
    // The buttons live and die with the menu, like the component; the check covers a button
    // left behind by a caller that moved it elsewhere.
    button->onClick.AddListener([service, action] {
        if (PlayGameService* s = service.get())
            (s->*action)();
    });
    return button;
}

}  // namespace

GamesMenu AddGamesServicesToMenu(SceneObject& parent, const GamesMenuLayout& layout) {
    GamesMenu menu;
    menu.service = FindSingle<PlayGameService>();
    if (menu.service == nullptr)
        menu.service =
            SceneObject::Create(kPlayGameServiceObjectName)->AddComponent<PlayGameService>();
    Ref<PlayGameService> service(menu.service);
    // Half a button plus half the gap: with the defaults (300 + 16) * 0.5 = 158, giving x = -488
    // and -172, which leaves 16 units between the buttons.
    float offset = (layout.buttonSize.x + layout.gap) * 0.5f;
    menu.achievements =
        ActionButton(parent, kAchievementsButtonName, "ACHIEVEMENTS", layout.anchor,
                     {layout.position.x - offset, layout.position.y}, layout.buttonSize, service,
                     &PlayGameService::ShowAchievementsUI);
    menu.leaderboards =
        ActionButton(parent, kLeaderboardsButtonName, "LEADERBOARDS", layout.anchor,
                     {layout.position.x + offset, layout.position.y}, layout.buttonSize, service,
                     &PlayGameService::ShowLeaderboardsUI);
    return menu;
}

}  // namespace gpr
