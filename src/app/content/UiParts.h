// Small pieces the content builders lay their interfaces out with.
#pragma once

#include <string>

#include "platform/render/Color.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSprites.h"

namespace gpr {

// A one-line text under parent, placed at position from anchor; it never wraps.
inline Text* Label(SceneObject& parent, const std::string& name, const std::string& text,
                   Vector2 anchor, Vector2 position, Vector2 size, int fontSize,
                   TextAnchor align = TextAnchor::MiddleCenter, Color color = Color::white()) {
    UiRect* rt = CreateUiObject(name, parent);
    rt->Place(anchor, position, size);
    auto* t = rt->sceneObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}

// A picture under parent that takes no touches, placed at position from anchor.
inline Image* IconImage(SceneObject& parent, const std::string& name,
                        std::shared_ptr<Sprite> sprite, Vector2 anchor, Vector2 position,
                        Vector2 size) {
    UiRect* rt = CreateUiObject(name, parent);
    rt->Place(anchor, position, size);
    auto* img = rt->sceneObject().AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->raycastTarget = false;
    return img;
}

// A rounded panel of color under parent, placed at position from anchor.
inline Image* Panel(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                    Vector2 size, Color color) {
    UiRect* rt = CreateUiObject(name, parent);
    rt->Place(anchor, position, size);
    auto* img = rt->sceneObject().AddComponent<Image>();
    img->sprite = UiSprites::Panel();
    img->type = Image::Type::Sliced;
    img->color = color;
    return img;
}

}  // namespace gpr
