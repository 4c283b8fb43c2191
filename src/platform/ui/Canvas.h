// A screen-space canvas: the root of a UI tree, laid out at a reference resolution and scaled
// to the window. The scale follows width and height as matchWidthOrHeight says (0 width, 1
// height, between: a geometric blend), so the layout holds at any window size and aspect.
#pragma once

#include <string>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace gpr {

class Canvas : public Component {
  public:
    Vector2 referenceResolution{1280.0f, 720.0f};  // canvas units at scale 1
    float matchWidthOrHeight = 0.5f;               // 0 … 1
    // Instead of the blend: the smaller of the width and height ratios, so the whole reference
    // rectangle fits on any screen (widgets laid out for 16:9 do not overlap on 4:3).
    bool expand = false;
    int sortingOrder = 0;  // higher canvases draw and hit first

    // Pixels per canvas unit on the current screen.
    float scaleFactor() const;
    // The canvas' size in its own units (screen size / scale factor).
    Vector2 size() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

class SceneObject;
class UiRect;

// A new root object with a canvas (and its rectangle) at a reference resolution.
Canvas* CreateCanvas(std::string name, const Vector2& referenceResolution = {1280, 720});
// A new UI object under parent (local pose kept), with a rectangle transform.
UiRect* CreateUiObject(std::string name, SceneObject& parent);

}  // namespace gpr
