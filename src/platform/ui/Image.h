// A sprite (or a plain colour when it has none) filling its rectangle, tinted by its colour.
#pragma once

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace gpr {

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<Sprite> sprite;  // null draws the colour alone
    Type type = Type::Simple;
    bool preserveAspect = false;  // Simple: fit the sprite inside, keeping its shape
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // Filled: the shown part, 0 … 1 from left (bottom)

    // Sizes the rectangle to the sprite's pixel size (at 100 pixels per unit, 1:1).
    void SetNativeSize();

    void Draw(OverlayBatch& batch, const Rect& rect, float alpha, float pixelsPerUnit) override;
};

}  // namespace gpr
