// A rectangle collider centred on the object (plus offset).
#pragma once

#include "platform/physics2d/Collider2D.h"

namespace gpr {

class BoxCollider2D final : public Collider2D {
  public:
    // Width and height, world units before scaling.
    const Vector2& size() const { return size_; }
    void SetSize(const Vector2& size);

  private:
    void BuildShapes(detail::ShapeSink2D& sink) const override;
    Vector2 size_{1.0f, 1.0f};
};

}  // namespace gpr
