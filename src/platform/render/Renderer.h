// Base of everything the world pass draws (mesh, sprite and particle renderers). Enabled
// renderers on active objects register with the engine's render system; disabling the object
// or the component takes them out of the frame.
#pragma once

#include "platform/render/Bounds.h"
#include "platform/scene/Component.h"

namespace gpr {

class Renderer : public Component {
  public:
    // What a renderer draws, so the render pass needs no casts to find out.
    enum class Kind { Mesh, Sprite, Particles };
    explicit Renderer(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }

    // Among transparent renderers, higher orders draw later (on top); ties go back to front.
    int sortingOrder = 0;

    // World-space box around what this renderer draws (empty box at the object when nothing).
    virtual Bounds bounds() const = 0;
    // True when some camera drew it in the last rendered frame (after culling).
    bool isVisible() const { return visible_; }

    // Register and unregister with the render system; overrides must call them.
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderSystem;
    static constexpr size_t kUnregistered = static_cast<size_t>(-1);
    Kind kind_;
    size_t registryIndex_ = kUnregistered;  // place in the render system's list
    bool visible_ = false;
};

}  // namespace gpr
