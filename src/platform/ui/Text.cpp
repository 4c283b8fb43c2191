/*
 * Lays a string out as lines at the screen's pixel size, renders them into one texture and draws
 * that aligned in the rectangle. Update is the shared step: it redoes the layout only when its
 * inputs differ from key_, and makes the texture only when Draw asks for it. The line, used size
 * and preferred height queries share this cache without rendering, while preferredWidth measures
 * on its own.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace gpr {

namespace {

// Column and Row rely on TextAnchor listing three columns per row, top row first: LowerCenter is
// 7, so column 1 and row 2.
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

}  // namespace

float Text::AlignX() const {
    return Column(alignment) * 0.5f;
}

// 1 top, 0.5 middle, 0 bottom.
float Text::AlignY() const {
    return 1.0f - Row(alignment) * 0.5f;
}

void Text::Update(float width, float height, float ppu, bool wantTexture) {
    // Vertical alignment and colour are left out because Draw applies them, so changing them costs
    // no new layout.
    Key key{text,
            font,
            fontSize,
            width,
            height,
            ppu,
            lineSpacing,
            horizontalOverflow == HorizontalWrapMode::Wrap,
            verticalOverflow == VerticalWrapMode::Truncate,
            resizeTextForBestFit,
            resizeTextMinSize,
            resizeTextMaxSize,
            AlignX()};
    if (!laidOut_ || !(key == key_)) {
        key_ = key;
        laidOut_ = true;
        textureFor_ = false;
        FontBackend& fonts = UiSystem::Get().fonts();
        const float maxW = key.wrap ? width * ppu : 0.0f;
        const float maxH = height * ppu;
        auto layout = [&](int size) {
            // Whole pixels, at least 1: size 14 at a ppu of 1.5 gives 21.
            pixelSize_ = std::max(1, static_cast<int>(std::lround(size * ppu)));
            lineHeightPx_ = fonts.LineHeight(font, pixelSize_) * lineSpacing;
            lines_ = WrapText(fonts, font, pixelSize_, text, maxW);
            usedSize_ = size;
        };
        auto fits = [&] {
            if (lines_.size() * lineHeightPx_ > maxH + 0.5f)
                return false;
            // Tested against the rectangle itself, not maxW, which is 0 when lines may overflow.
            for (const auto& l : lines_) {
                if (fonts.MeasureWidth(font, pixelSize_, l) > width * ppu + 0.5f)
                    return false;
            }
            return true;
        };
        if (resizeTextForBestFit) {
            // Steps down one size at a time and keeps the first that fits. The minimum is accepted
            // untested, so text may still be too big there.
            int size = std::max(resizeTextMaxSize, resizeTextMinSize);
            for (layout(size); size > resizeTextMinSize && !fits(); layout(--size)) {
            }
        } else {
            layout(fontSize);
        }
        if (key.truncate && lineHeightPx_ > 0) {
            // At least one line stays, however low the rectangle. 50 pixels at 20 per line give
            // floor(50.5 / 20) = 2 lines.
            size_t room =
                static_cast<size_t>(std::max(1.0f, std::floor((maxH + 0.5f) / lineHeightPx_)));
            if (lines_.size() > room)
                lines_.resize(room);
        }
    }
    // textureFor_ is set even when the result is null, so rendering is not repeated until the key
    // changes.
    if (wantTexture && !textureFor_) {
        texture_ = UiSystem::Get().fonts().Render(font, pixelSize_, lines_, AlignX());
        textureFor_ = true;
    }
}

const std::vector<std::string>& Text::lines() {
    UiRect* rt = uiRect();
    Canvas* c = rt != nullptr ? rt->canvas() : nullptr;
    Vector2 size = rt != nullptr ? rt->size() : Vector2::zero();
    Update(size.x, size.y, c != nullptr ? c->scaleFactor() : 1.0f, false);
    return lines_;
}

int Text::usedFontSize() {
    // Called for its effect: it brings usedSize_ up to date.
    lines();
    return usedSize_;
}

float Text::preferredWidth() {
    UiRect* rt = uiRect();
    Canvas* c = rt != nullptr ? rt->canvas() : nullptr;
    float ppu = c != nullptr ? c->scaleFactor() : 1.0f;
    FontBackend& fonts = UiSystem::Get().fonts();
    // Measures at fontSize even with best fit on, and leaves the cached lines alone.
    int px = std::max(1, static_cast<int>(std::lround(fontSize * ppu)));
    float w = 0;
    for (const auto& l : WrapText(fonts, font, px, text, 0.0f))
        w = std::max(w, fonts.MeasureWidth(font, px, l));
    return w / ppu;
}

float Text::preferredHeight() {
    UiRect* rt = uiRect();
    Canvas* c = rt != nullptr ? rt->canvas() : nullptr;
    float ppu = c != nullptr ? c->scaleFactor() : 1.0f;
    const auto& ls = lines();
    return ls.size() * lineHeightPx_ / ppu;
}

void Text::Draw(OverlayBatch& batch, const Rect& rect, float alpha, float ppu) {
    Color tint = color * stateTint;
    tint.a *= alpha;
    // Leaves before Update, so invisible text costs no layout or rendering.
    if (text.empty() || tint.a <= 0.0f)
        return;
    Update(rect.width, rect.height, ppu, true);
    if (texture_ == nullptr)
        return;
    // The glyph image is drawn 1:1 in pixels, placed by the alignment in the rectangle.
    float w = texture_->width() / ppu;
    float h = texture_->height() / ppu;
    // An image larger than the rectangle makes the difference negative: it keeps its aligned edge
    // and spills over the opposite one.
    float x = rect.x + (rect.width - w) * AlignX();
    float y = rect.y + (rect.height - h) * AlignY();
    // Snap to whole pixels so glyphs are not resampled.
    x = std::round(x * ppu) / ppu;
    y = std::round(y * ppu) / ppu;
    batch.DrawTexture(Rect(x, y, w, h), texture_, Rect(0, 0, 1, 1), tint);
}

}  // namespace gpr
