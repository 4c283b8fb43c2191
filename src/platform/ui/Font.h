// Fonts for UI text. A font is named ("DejaVuSans", "DejaVuSans-Bold") and found through the
// data folder's font list (data/fonts/fonts.list: "name file" per line, the first existing
// file wins; the fonts are shipped in the data folder). Two backends measure and draw text:
// SDL2_ttf (real glyphs) and a built-in one with fixed metrics that draws nothing, for headless
// runs.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/Texture.h"

namespace gpr {

inline constexpr const char* kDefaultFont = "DejaVuSans";
inline constexpr const char* kBoldFont = "DejaVuSans-Bold";

// Font names to font files.
class FontList {
  public:
    // Reads a list file (at most 64 KiB). File names are taken from the list's own folder and
    // must stay inside the data folder: a line with an absolute name or one that leaves the
    // folder is reported and left out. A font keeps the first of its files that is a regular
    // file of at most 32 MiB.
    static Result<FontList> Load(const std::string& path);
    // fonts/fonts.list of the data folder.
    static std::string DefaultPath();

    // The file of a font, or empty when the list has no existing file for it.
    std::string PathOf(std::string_view font) const;
    const std::map<std::string, std::string, std::less<>>& fonts() const { return fonts_; }

  private:
    std::map<std::string, std::string, std::less<>> fonts_;
};

class FontBackend {
  public:
    virtual ~FontBackend() = default;
    virtual std::string_view name() const = 0;
    // Width in pixels of one line of UTF-8 text at a pixel size.
    virtual float MeasureWidth(std::string_view font, int pixelSize, std::string_view text) = 0;
    // Distance between baselines in pixels.
    virtual float LineHeight(std::string_view font, int pixelSize) = 0;
    // The lines as white glyphs on transparent RGBA, each placed by align within the widest
    // (0 left, 0.5 centre, 1 right), top line at the top. Null when the backend draws nothing.
    virtual std::shared_ptr<Texture> Render(std::string_view font, int pixelSize,
                                            const std::vector<std::string>& lines, float align) = 0;
};

// Fixed metrics (advance 0.55 em per character, line 1.17 em), no pixels.
std::unique_ptr<FontBackend> MakeBuiltinFontBackend();
// SDL2_ttf over the fonts of a list; fails when TTF cannot start or the list has no font.
Result<std::unique_ptr<FontBackend>> MakeTtfFontBackend(const FontList& list);

// Breaks text into lines no wider than maxWidth pixels (at spaces, or inside a word longer
// than a line); '\n' always breaks. maxWidth <= 0 breaks only at '\n'.
std::vector<std::string> WrapText(FontBackend& fonts, std::string_view font, int pixelSize,
                                  std::string_view text, float maxWidth);

}  // namespace gpr
