// A 2D RGBA8 image on the CPU, uploaded by the renderer whenever its version changes.
// Rows run bottom-up (row 0 is the bottom of the image), matching texture coordinates (0,0)
// at the bottom-left corner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/Color.h"

namespace gpr {

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture {
  public:
    // A width x height texture filled with a colour.
    Texture(int width, int height, const Color& fill = Color::clear());
    // A texture over RGBA bytes, bottom row first; pixels must hold width*height*4 bytes.
    Texture(int width, int height, std::vector<uint8_t> rgba);
    // A width x height texture (clear) that paint fills with SetPixel the first time its pixels
    // are needed (an upload, a read, a save): a run that never draws never paints it.
    static std::shared_ptr<Texture> Deferred(int width, int height,
                                             std::function<void(Texture&)> paint);

    // Decodes a PNG file (top row first on disk, flipped to bottom-up here).
    static Result<std::shared_ptr<Texture>> LoadPNG(const std::string& path);
    // Writes the texture as a PNG file (top row first, as image viewers expect).
    Status SavePNG(const std::string& path) const;

    std::string name;
    // Across (u) and up (v) separately: a strip that repeats sideways but must not bleed its
    // top row into its bottom one clamps only v.
    TextureWrapMode wrapModeU = TextureWrapMode::Repeat;
    TextureWrapMode wrapModeV = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Trilinear;
    // Both axes at once.
    void SetWrapMode(TextureWrapMode mode) { wrapModeU = wrapModeV = mode; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const {
        Realise();
        return pixels_;
    }
    // Whether the pixels exist yet (false for a deferred texture nobody needed so far).
    bool realised() const { return !paint_; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Replaces all pixels (bottom row first, width*height*4 bytes).
    void SetPixels(std::vector<uint8_t> rgba);
    // Marks the texture changed after SetPixel calls, so the renderer uploads it again.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    // A shared 1x1 white texture: what untextured materials and rectangles sample.
    static const std::shared_ptr<Texture>& white();

  private:
    // Paints a deferred texture now.
    void Realise() const;

    int width_;
    int height_;
    mutable std::vector<uint8_t> pixels_;
    mutable std::function<void(Texture&)> paint_;  // set until a deferred texture is painted
    uint64_t version_ = 1;
};

}  // namespace gpr
