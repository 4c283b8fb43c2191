/*
 * Builds sprites through two factories, the shorter one passing a rectangle over the whole texture
 * to the full one, and converts the stored pixel rectangle to texture coordinates on request.
 */
#include "platform/render/Sprite.h"

#include <cassert>

namespace gpr {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                       const Vector2& pivot, float pixelsPerUnit) {
    assert(texture != nullptr && pixelsPerUnit > 0.0f);
    auto s = std::make_shared<Sprite>();
    // The name is read here because the move on the next line leaves the texture parameter empty.
    s->name = texture->name;
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    assert(texture != nullptr);
    Rect r(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit);
}

Rect Sprite::uvRect() const {
    float w = static_cast<float>(texture_->width());
    float h = static_cast<float>(texture_->height());
    // On a 128-pixel-wide texture, a rect at x 64 that is 32 wide gives x 0.5 and width 0.25.
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace gpr
