/*
 * Turns drawing calls into a queue of pixel-space quads. Rectangles, sprites and nine-slices all
 * pass through DrawTexture to DrawQuad, which converts the corners and stamps the quad with the
 * current clip and layer. Transform, clip and layer therefore affect only quads queued after they
 * are set.
 */
#include "platform/render/Overlay.h"

#include <algorithm>

#include "platform/render/RenderSystem.h"

namespace gpr {

void OverlayBatch::SetTransform(float scale, const Vector2& offset) {
    scale_ = scale;
    offset_ = offset;
}

void OverlayBatch::SetClipRect(const Rect& rect) {
    // Converted right away, so a later SetTransform does not move the clip. With scale 2 and
    // offset 10, x from 5 to 20 becomes 20 to 50. The min and max keep the rectangle ordered when
    // a negative scale swaps the corners.
    Vector2 lo = ToPixels({rect.xMin(), rect.yMin()});
    Vector2 hi = ToPixels({rect.xMax(), rect.yMax()});
    clip_ = Rect::MinMax(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x),
                         std::max(lo.y, hi.y));
}

void OverlayBatch::DrawQuad(const OverlayVertex (&corners)[4],
                            const std::shared_ptr<Texture>& texture) {
    OverlayQuad q;
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = corners[i];
        q.corners[i].position = ToPixels(corners[i].position);
    }
    q.texture = texture;
    q.clip = clip_;
    q.layer = layer_;
    quads_.push_back(std::move(q));
}

void OverlayBatch::DrawTexture(const Rect& r, const std::shared_ptr<Texture>& texture,
                               const Rect& uv, const Color& tint) {
    const OverlayVertex v[4] = {
        {{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, tint},
        {{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, tint},
        {{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, tint},
        {{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, tint},
    };
    DrawQuad(v, texture);
}

void OverlayBatch::DrawRect(const Rect& rect, const Color& color) {
    DrawTexture(rect, nullptr, Rect(0, 0, 1, 1), color);
}

void OverlayBatch::DrawSprite(const Rect& rect, const Sprite& sprite, const Color& tint) {
    DrawTexture(rect, sprite.texture(), sprite.uvRect(), tint);
}

void OverlayBatch::DrawSlicedSprite(const Rect& rect, const Sprite& s, const Color& tint) {
    if (s.borderLeft <= 0 && s.borderRight <= 0 && s.borderTop <= 0 && s.borderBottom <= 0) {
        DrawSprite(rect, s, tint);
        return;
    }
    const Rect uv = s.uvRect();
    const float tw = static_cast<float>(s.texture()->width());
    const float th = static_cast<float>(s.texture()->height());
    // Border sizes in the current space: pixels of the sprite, shrunk together when the
    // rectangle is smaller than both borders.
    float l = s.borderLeft;
    float r = s.borderRight;
    float b = s.borderBottom;
    float t = s.borderTop;
    // Borders of 20 and 40 in a width of 30 give k = 0.5, so they shrink to 10 and 20 and the
    // middle column vanishes.
    if (l + r > rect.width && l + r > 0) {
        float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height && b + t > 0) {
        float k = rect.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {rect.xMin(), rect.xMin() + l, rect.xMax() - r, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + b, rect.yMax() - t, rect.yMax()};
    // Texture cuts use the full border sizes, not the shrunk l and r, so a squeezed corner still
    // shows its whole artwork. A border of 16 on a texture 64 wide moves the cut by 0.25.
    const float us[4] = {uv.xMin(), uv.xMin() + s.borderLeft / tw, uv.xMax() - s.borderRight / tw,
                         uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + s.borderBottom / th, uv.yMax() - s.borderTop / th,
                         uv.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Skips cells without area: a sprite with only left and right borders queues three
            // quads, not nine.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j])
                continue;
            DrawTexture(Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]), s.texture(),
                        Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]), tint);
        }
    }
}

void OverlayBatch::Clear() {
    quads_.clear();
    // Resets the drawing state too, so a transform, clip or layer left set does not carry over
    // into the next batch of quads.
    ResetTransform();
    clip_.reset();
    layer_ = 0;
}

OverlayBatch& Overlay::Current() {
    return RenderSystem::Get().overlay();
}

}  // namespace gpr
