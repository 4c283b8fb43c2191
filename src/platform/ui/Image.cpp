/*
 * Draws a UI image as a plain rectangle, or as a sliced, partly filled or simple sprite, tinted by
 * its colour, state tint and group alpha. It can also size its rectangle to the sprite.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"

namespace gpr {

namespace {
// Sprites drawn at this many pixels per unit appear at their pixel size in canvas units.
constexpr float kReferencePixelsPerUnit = 100.0f;
}  // namespace

UiRect* Graphic::uiRect() const {
    return sceneObject().GetComponent<UiRect>();
}

void Image::SetNativeSize() {
    UiRect* rt = uiRect();
    if (sprite == nullptr || rt == nullptr)
        return;
    // A sprite of 64 pixels at 50 pixels per unit becomes 128 canvas units wide.
    Vector2 px = sprite->rect().size() * (kReferencePixelsPerUnit / sprite->pixelsPerUnit());
    // Keep the anchors, set the size: anchors apart add the parent's share to the size.
    rt->SetSizeWithCurrentAnchors(UiRect::Axis::Horizontal, px.x);
    rt->SetSizeWithCurrentAnchors(UiRect::Axis::Vertical, px.y);
}

void Image::Draw(OverlayBatch& batch, const Rect& rect, float alpha, float /*pixelsPerUnit*/) {
    Color tint = color * stateTint;
    tint.a *= alpha;
    if (tint.a <= 0.0f)
        return;
    if (sprite == nullptr) {
        batch.DrawRect(rect, tint);
        return;
    }
    switch (type) {
        case Type::Sliced:
            batch.DrawSlicedSprite(rect, *sprite, tint);
            return;
        case Type::Filled: {
            // Rectangle and texture area shrink by the same share, so the sprite is cut off, not
            // squeezed: at 0.25, a width of 200 becomes 50 and shows a quarter of the sprite.
            float f = std::clamp(fillAmount, 0.0f, 1.0f);
            if (f <= 0.0f)
                return;
            Rect uv = sprite->uvRect();
            Rect r = rect;
            if (fillMethod == FillMethod::Horizontal) {
                r.width *= f;
                uv.width *= f;
            } else {
                r.height *= f;
                uv.height *= f;
            }
            batch.DrawTexture(r, sprite->texture(), uv, tint);
            return;
        }
        case Type::Simple:
            break;
    }
    Rect r = rect;
    // Fits the sprite inside the rectangle and centres it: a square sprite in 200x100 is drawn 100
    // wide, moved by 50. The height checks prevent division by zero.
    if (preserveAspect && sprite->rect().height > 0 && r.height > 0) {
        float spriteAspect = sprite->rect().width / sprite->rect().height;
        if (r.width / r.height > spriteAspect) {
            float w = r.height * spriteAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / spriteAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    batch.DrawSprite(r, *sprite, tint);
}

}  // namespace gpr
