/*
 * Keeps RGBA8 images in memory, bottom row first, and moves them to and from PNG files, whose rows
 * run the other way. A deferred texture holds a painter instead of pixels, and Realise runs it
 * when a pixel is first read or written. Writing single pixels leaves the version alone until
 * Apply, while SetPixels raises it itself.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace gpr {

namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Swaps rows in place: bottom-up storage versus top-down files.
void FlipRows(std::vector<uint8_t>& px, int width, int height) {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // With an odd height the middle row stays put: for 5 rows this swaps 0 with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = px.data() + static_cast<size_t>(y) * row;
        uint8_t* b = px.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace

Texture::Texture(int width, int height, const Color& fill)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    const uint8_t v[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4)
        std::memcpy(&pixels_[i], v, 4);
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    assert(width > 0 && height > 0);
    assert(pixels_.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height,
                                           std::function<void(Texture&)> paint) {
    // The 1x1 texture is only a start: its size is replaced and its pixels dropped, so nothing of
    // full size is allocated until Realise.
    auto t = std::make_shared<Texture>(1, 1);
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->pixels_.clear();
    t->paint_ = std::move(paint);
    return t;
}

void Texture::Realise() const {
    if (!paint_)
        return;
    // The painter leaves the member before it runs, because its SetPixel calls come back into
    // Realise, which must then return at once.
    auto paint = std::move(paint_);
    paint_ = nullptr;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    // The first content of the texture: painting it is not a change the renderer must see.
    auto& self = const_cast<Texture&>(*this);
    const uint64_t version = version_;
    paint(self);
    self.version_ = version;
}

Result<std::shared_ptr<Texture>> Texture::LoadPNG(const std::string& path) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // Asking for 4 channels makes stb expand the file to RGBA, so the size below rests on 4 and
    // not on channels.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        const char* why = stbi_failure_reason();
        return Result<std::shared_ptr<Texture>>::Fail("cannot read image " + path + ": " +
                                                      (why != nullptr ? why : "unknown error"));
    }
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    FlipRows(px, w, h);
    auto tex = std::make_shared<Texture>(w, h, std::move(px));
    tex->name = path;
    return tex;
}

Status Texture::SavePNG(const std::string& path) const {
    // pixels() paints a deferred texture first, and the copy lets the rows be flipped without
    // touching the texture.
    std::vector<uint8_t> px = pixels();
    FlipRows(px, width_, height_);
    if (stbi_write_png(path.c_str(), width_, height_, 4, px.data(), width_ * 4) == 0)
        return Status::Fail("cannot write image " + path);
    return Status::Ok();
}

Color Texture::GetPixel(int x, int y) const {
    Realise();
    // Coordinates outside the image read the nearest edge pixel, while SetPixel ignores them.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    Realise();
    uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
    assert(rgba.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    // A painter still waiting is dropped, or a later Realise would paint over these bytes.
    paint_ = nullptr;
    pixels_ = std::move(rgba);
    ++version_;
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> tex = [] {
        auto t = std::make_shared<Texture>(1, 1, Color::white());
        t->name = "White";
        t->filterMode = FilterMode::Point;
        return t;
    }();
    return tex;
}

}  // namespace gpr
