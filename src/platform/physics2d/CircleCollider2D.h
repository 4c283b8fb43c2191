// A circle collider centred on the object (plus offset).
#pragma once

#include "platform/physics2d/Collider2D.h"

namespace gpr {

class CircleCollider2D final : public Collider2D {
  public:
    // World units before scaling (the larger of the x and y scales applies).
    float radius() const { return radius_; }
    void SetRadius(float radius);

  private:
    void BuildShapes(detail::ShapeSink2D& sink) const override;
    float radius_ = 0.5f;
};

}  // namespace gpr
