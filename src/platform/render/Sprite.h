// A rectangle of a texture with a pivot and a pixels-per-unit scale: what sprite renderers and
// UI images draw.
#pragma once

#include <memory>
#include <string>

#include "platform/math/Vector3.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace gpr {

class Sprite {
  public:
    // rect in texture pixels (bottom-left origin); pivot as a fraction of rect (0.5, 0.5 =
    // centre); pixelsPerUnit converts pixels to world units.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);
    // The whole texture, centred.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                          float pixelsPerUnit = 100.0f);

    std::string name;
    // Nine-slice borders in pixels (left, bottom, right, top); zero means not sliced. World
    // sprites ignore them; UI images use them.
    float borderLeft = 0.0f;
    float borderBottom = 0.0f;
    float borderRight = 0.0f;
    float borderTop = 0.0f;

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    const Vector2& pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units (rect / pixelsPerUnit).
    Vector2 size() const { return rect_.size() / pixelsPerUnit_; }
    // rect as texture coordinates (0..1).
    Rect uvRect() const;

  private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace gpr
