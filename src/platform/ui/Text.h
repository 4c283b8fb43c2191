// A run of text in its rectangle: font, size, colour, alignment, wrapping at the rectangle's
// width and truncation at its height. Glyphs are drawn at the screen's pixel size, so text
// stays sharp at any canvas scale.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace gpr {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
  public:
    std::string text;
    std::string font = kDefaultFont;  // a name of the font list
    int fontSize = 14;                // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    // Shrinks the size (down to resizeTextMinSize) until the text fits its rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    Text() { raycastTarget = false; }

    // The lines as laid out for the current rectangle and canvas scale.
    const std::vector<std::string>& lines();
    // Size the whole text needs without wrapping, in canvas units.
    float preferredWidth();
    float preferredHeight();
    // The size used after best fit (fontSize without it).
    int usedFontSize();

    void Draw(OverlayBatch& batch, const Rect& rect, float alpha, float pixelsPerUnit) override;

  private:
    struct Key {
        std::string text, font;
        int fontSize = 0;
        float width = 0, height = 0, ppu = 0, lineSpacing = 0;
        bool wrap = false, truncate = false, bestFit = false;
        int minSize = 0, maxSize = 0;
        float align = 0;
        bool operator==(const Key&) const = default;
    };
    // Lays the text out for a rectangle of width x height canvas units at ppu pixels per unit.
    void Update(float width, float height, float ppu, bool wantTexture);
    float AlignX() const;
    float AlignY() const;

    Key key_;
    bool laidOut_ = false;
    std::vector<std::string> lines_;
    int pixelSize_ = 0;
    int usedSize_ = 0;
    float lineHeightPx_ = 0;
    std::shared_ptr<Texture> texture_;
    bool textureFor_ = false;  // texture_ matches key_
};

}  // namespace gpr
