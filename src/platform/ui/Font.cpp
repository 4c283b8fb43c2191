/*
 * Turns font names into files, and text into widths, wrapped lines and textures. FontList::Load
 * keeps the usable files of the list, and MakeTtfFontBackend copies that list into a backend which
 * opens each font and size on first use. WrapText works with either backend, since it only asks
 * for widths; its lines can then go to Render.
 */
#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/assets/AssetFile.h"
#include "platform/assets/DataPath.h"
#include "platform/base/Log.h"

namespace gpr {

namespace {

// A font list is a few lines; a font file a few megabytes.
constexpr size_t kMaxFontListBytes = 64u << 10;
constexpr size_t kMaxFontFileBytes = 32u << 20;

// Number of code points in UTF-8 text (continuation bytes do not count).
int CodePoints(std::string_view s) {
    // Continuation bytes have the form 10xxxxxx, so a two-byte character such as C3 A9 adds 1.
    int n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

class BuiltinFontBackend final : public FontBackend {
  public:
    std::string_view name() const override { return "builtin"; }
    float MeasureWidth(std::string_view, int px, std::string_view text) override {
        return 0.55f * static_cast<float>(px) * static_cast<float>(CodePoints(text));
    }
    float LineHeight(std::string_view, int px) override { return 1.17f * static_cast<float>(px); }
    std::shared_ptr<Texture> Render(std::string_view, int, const std::vector<std::string>&,
                                    float) override {
        return nullptr;
    }
};

class TtfFontBackend final : public FontBackend {
  public:
    explicit TtfFontBackend(FontList list) : list_(std::move(list)) {}
    ~TtfFontBackend() override {
        // Fonts must be closed before TTF_Quit shuts the library down. That call pairs with the
        // TTF_Init in MakeTtfFontBackend.
        for (auto& [key, font] : open_)
            TTF_CloseFont(font);
        TTF_Quit();
    }
    std::string_view name() const override { return "ttf"; }

    float MeasureWidth(std::string_view font, int px, std::string_view text) override {
        TTF_Font* f = Open(font, px);
        if (f == nullptr || text.empty())
            return 0.0f;
        int w = 0;
        int h = 0;
        std::string s(text);
        TTF_SizeUTF8(f, s.c_str(), &w, &h);
        return static_cast<float>(w);
    }

    float LineHeight(std::string_view font, int px) override {
        TTF_Font* f = Open(font, px);
        return f != nullptr ? static_cast<float>(TTF_FontLineSkip(f)) : 1.17f * px;
    }

    std::shared_ptr<Texture> Render(std::string_view font, int px,
                                    const std::vector<std::string>& lines, float align) override {
        TTF_Font* f = Open(font, px);
        if (f == nullptr || lines.empty())
            return nullptr;
        const int lineH = TTF_FontLineSkip(f);
        const int fontH = TTF_FontHeight(f);
        std::vector<SDL_Surface*> rendered;
        int width = 1;
        for (const std::string& line : lines) {
            SDL_Surface* s = nullptr;
            if (!line.empty()) {
                SDL_Surface* raw =
                    TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
                if (raw != nullptr) {
                    s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
                    SDL_FreeSurface(raw);
                }
            }
            // Empty or failed lines are stored as null, so the index still gives the line's
            // position and a blank line keeps its height.
            rendered.push_back(s);
            if (s != nullptr)
                width = std::max(width, s->w);
        }
        // The last line needs its full font height, not the line skip: three lines with skip 20
        // and height 24 take 20 * 2 + 24 = 64 rows.
        const int height = std::max(1, lineH * (static_cast<int>(lines.size()) - 1) + fontH);
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
        for (size_t i = 0; i < rendered.size(); ++i) {
            SDL_Surface* s = rendered[i];
            if (s == nullptr)
                continue;
            int x0 = static_cast<int>(std::lround((width - s->w) * align));
            int top = static_cast<int>(i) * lineH;
            for (int y = 0; y < s->h && top + y < height; ++y) {
                // Texture rows run bottom-up; surface rows top-down.
                int row = height - 1 - (top + y);
                // Surface rows may be padded, so each source row is found through pitch rather
                // than the width.
                const auto* src = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
                uint8_t* dst = &rgba[(static_cast<size_t>(row) * width + x0) * 4];
                std::memcpy(dst, src, static_cast<size_t>(std::min(s->w, width - x0)) * 4);
            }
            SDL_FreeSurface(s);
        }
        auto tex = std::make_shared<Texture>(width, height, std::move(rgba));
        tex->SetWrapMode(TextureWrapMode::Clamp);
        tex->filterMode = FilterMode::Bilinear;
        return tex;
    }

  private:
    TTF_Font* Open(std::string_view font, int px) {
        // Each name and size pair has its own entry, owned by open_ until the destructor. A failed
        // open is stored as null too, so it is not tried again for every measurement. A name
        // missing from the list gets the default font's file under its own key.
        std::string key = std::string(font) + "@" + std::to_string(px);
        if (auto it = open_.find(key); it != open_.end())
            return it->second;
        std::string path = list_.PathOf(font);
        if (path.empty())
            path = list_.PathOf(kDefaultFont);
        TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), px);
        open_[key] = f;
        return f;
    }

    FontList list_;
    std::map<std::string, TTF_Font*> open_;
};

}  // namespace

Result<FontList> FontList::Load(const std::string& path) {
    Result<std::string> text = ReadTextFile(path, kMaxFontListBytes);
    if (!text)
        return Result<FontList>::Fail(text.error() + " (the font list)");
    // Keeps the trailing slash. Without a slash, find_last_of gives npos, npos + 1 wraps to 0 and
    // the folder is empty.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    FontList list;
    std::istringstream in(text.value());
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        std::istringstream fields(line);
        std::string name;
        std::string file;
        if (!(fields >> name >> file) || name[0] == '#')
            continue;
        // Fonts ship with the data and stay inside the data folder, so every platform draws
        // the same glyphs: absolute names (a machine's own font files) are refused too.
        Result<std::string> inside =
            ResolveDataPath(DataDirectory::Path(), folder.empty() ? "." : folder, file);
        if (!inside) {
            Log::Warning(path + ": line " + std::to_string(lineNumber) + ": " + inside.error() +
                         "; the line is left out");
            continue;
        }
        // The first usable file wins. A file that fails the check leaves the name free, so a later
        // line can supply another one.
        file = inside.value();
        // Only a regular file of bounded size reaches the font library.
        if (list.fonts_.count(name) == 0 && CheckDataFile(file, kMaxFontFileBytes))
            list.fonts_[name] = file;
    }
    return list;
}

std::string FontList::DefaultPath() {
    return DataDirectory::Path() + "/fonts/fonts.list";
}

std::string FontList::PathOf(std::string_view font) const {
    auto it = fonts_.find(font);
    return it != fonts_.end() ? it->second : std::string();
}

std::unique_ptr<FontBackend> MakeBuiltinFontBackend() {
    return std::make_unique<BuiltinFontBackend>();
}

Result<std::unique_ptr<FontBackend>> MakeTtfFontBackend(const FontList& list) {
    using R = Result<std::unique_ptr<FontBackend>>;
    // Checked before TTF_Init, so this failure leaves no started library behind.
    if (list.fonts().empty())
        return R::Fail("the font list names no font file that exists");
    if (TTF_Init() != 0)
        return R::Fail(std::string("SDL2_ttf: ") + TTF_GetError());
    return std::unique_ptr<FontBackend>(std::make_unique<TtfFontBackend>(list));
}

std::vector<std::string> WrapText(FontBackend& fonts, std::string_view font, int px,
                                  std::string_view text, float maxWidth) {
    std::vector<std::string> lines;
    auto fits = [&](std::string_view s) {
        return maxWidth <= 0.0f || fonts.MeasureWidth(font, px, s) <= maxWidth;
    };
    size_t start = 0;
    // start may equal the size, so empty text gives one empty line and text ending in a line break
    // gives a last empty one.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == std::string_view::npos ? sp : sp - i);
            // The joined text is measured as a whole, so the space counts as well. An empty line
            // takes the word without a space, which drops leading spaces.
            std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            if (fits(candidate)) {
                line = std::move(candidate);
            } else {
                // The full line is finished first, then the word is tried alone on a new one.
                if (!line.empty())
                    lines.push_back(line);
                line.clear();
                if (fits(word)) {
                    line = std::string(word);
                    if (sp == std::string_view::npos)
                        break;
                    i = sp + 1;
                    continue;
                }
                // A word longer than a line breaks between characters.
                std::string piece;
                // Continuation bytes stay with their first byte, so no character is split. The
                // first character of a piece is taken even if it is too wide, or the loop would
                // emit empty pieces. With room for four characters, "abcdefghij" gives "abcd" and
                // "efgh", and "ij" stays open for the next word.
                for (size_t c = 0; c < word.size();) {
                    size_t len = 1;
                    while (c + len < word.size() &&
                           (static_cast<unsigned char>(word[c + len]) & 0xC0) == 0x80)
                        ++len;
                    std::string next = piece + std::string(word.substr(c, len));
                    if (!piece.empty() && !fits(next)) {
                        lines.push_back(piece);
                        piece = std::string(word.substr(c, len));
                    } else {
                        piece = std::move(next);
                    }
                    c += len;
                }
                line = std::move(piece);
            }
            if (sp == std::string_view::npos)
                break;
            i = sp + 1;
        }
        // Runs once per paragraph, even an empty one, so blank lines survive.
        lines.push_back(line);
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace gpr
