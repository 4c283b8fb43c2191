/*
 * Builds ground, sky and particle textures from hashed lattice noise. A generator hands its pixel
 * loop to Make and returns at once; the loop runs later, when the texture is first needed, so the
 * painters capture their sizes and seeds by value. Inside, Fractal adds up octaves of
 * TileableNoise, whose corner values come from Hash01, and the sum picks a blend between fixed
 * colours or sets an alpha. No state is kept between calls, so equal arguments give equal pixels.
 */
#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gpr {

namespace {

// Multiplies and xor-shifts the coordinates and seed together; unsigned arithmetic wraps on
// overflow, so the result does not depend on the machine.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits, which a float holds exactly, and divides by the largest 24-bit value, so
// both 0 and 1 can come out.
float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xffffffu) / static_cast<float>(0xffffff);
}

// Smoothstep: the slope is zero at 0 and 1, which hides the lattice lines where noise cells meet.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Sum of octaves whose periods all divide the texture, so the sum tiles too. aspect > 1 gives
// a wide texture square noise cells.
float Fractal(float u, float v, int basePeriod, int octaves, uint32_t seed, int aspect = 1) {
    float sum = 0.0f;
    float amp = 0.5f;
    float norm = 0.0f;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        const int px = period * aspect;
        // Each octave doubles the lattice and halves the weight: base period 4 with four octaves
        // gives periods 4, 8, 16 and 32 at weights 0.5, 0.25, 0.125 and 0.0625. The seed step
        // keeps the octaves from sharing lattice values.
        sum += amp * ProceduralTextures::TileableNoise(u * static_cast<float>(px),
                                                       v * static_cast<float>(period), px, period,
                                                       seed + static_cast<uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    // The weights add up to less than 1 (0.9375 for four octaves), so their sum is divided out to
    // fill 0..1. This needs at least one octave.
    return sum / norm;
}

Color Mix(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

// A texture painted when first needed (headless runs never draw, so never paint).
std::shared_ptr<Texture> Make(int w, int h, const char* name, std::function<void(Texture&)> paint) {
    auto t = Texture::Deferred(w, h, std::move(paint));
    t->name = name;
    return t;
}

}  // namespace

float ProceduralTextures::TileableNoise(float x, float y, int period, uint32_t seed) {
    return TileableNoise(x, y, period, period, seed);
}

// Hashes the four lattice corners around the point and blends them with smoothed weights. Both
// periods must be positive, since wrap divides by them.
float ProceduralTextures::TileableNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    float fx = std::floor(x);
    float fy = std::floor(y);
    float tx = Smooth(x - fx);
    float ty = Smooth(y - fy);
    auto wrap = [](float v, int period) {
        // A C++ remainder takes the sign of the dividend, so negative cells are shifted up: with
        // period 4, cell -1 gives -1 and then 3.
        int i = static_cast<int>(v) % period;
        return static_cast<uint32_t>(i < 0 ? i + period : i);
    };
    uint32_t x0 = wrap(fx, periodX);
    uint32_t y0 = wrap(fy, periodY);
    // The far corners wrap too: in the last cell of period 4, x0 is 3 and x1 is 0, so the right
    // edge runs into the left one.
    uint32_t x1 = wrap(fx + 1.0f, periodX);
    uint32_t y1 = wrap(fy + 1.0f, periodY);
    float a = Hash01(x0, y0, seed);
    float b = Hash01(x1, y0, seed);
    float c = Hash01(x0, y1, seed);
    float d = Hash01(x1, y1, seed);
    // Blends a to b and c to d along x, then between those two rows by ty.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

std::shared_ptr<Texture> ProceduralTextures::Grass(int size, uint32_t seed) {
    auto t = Make(size, size, "Grass", [=](Texture& px) {
        const Color dark{0.20f, 0.42f, 0.12f};
        const Color light{0.42f, 0.68f, 0.22f};
        const Color tip{0.62f, 0.78f, 0.30f};
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float u = static_cast<float>(x) / static_cast<float>(size);
                float v = static_cast<float>(y) / static_cast<float>(size);
                float base = Fractal(u, v, 4, 4, seed);
                // Blades: narrow streaks stretched along v.
                float blades = TileableNoise(u * 64.0f, v * 8.0f, 64, 8, seed + 7u);
                float shade = std::clamp(0.25f + 0.6f * base + 0.35f * (blades - 0.5f), 0.0f, 1.0f);
                Color c = Mix(dark, light, shade);
                // A per-pixel hash above 0.985 turns roughly 1.5% of the pixels into bright tips.
                if (Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 3u) > 0.985f)
                    c = tip;
                px.SetPixel(x, y, c);
            }
        }
    });
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::Dirt(int size, uint32_t seed) {
    auto t = Make(size, size, "Dirt", [=](Texture& px) {
        const Color deep{0.36f, 0.23f, 0.13f};
        const Color earth{0.55f, 0.37f, 0.21f};
        const Color pebble{0.66f, 0.58f, 0.48f};
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float u = static_cast<float>(x) / static_cast<float>(size);
                float v = static_cast<float>(y) / static_cast<float>(size);
                float base = Fractal(u, v, 4, 5, seed);
                // Strata: slow bands along x.
                float strata =
                    0.5f + 0.5f * std::sin((v + 0.08f * base) * 2.0f * 3.14159265f * 3.0f);
                Color c =
                    Mix(deep, earth, std::clamp(0.2f + 0.7f * base + 0.15f * strata, 0.0f, 1.0f));
                // Pebbles fade in to avoid hard outlines: spots of 0.72 adds nothing, 0.845 and
                // above is full pebble colour.
                float spots = Fractal(u, v, 16, 2, seed + 11u);
                if (spots > 0.72f)
                    c = Mix(c, pebble, std::min(1.0f, (spots - 0.72f) * 8.0f));
                px.SetPixel(x, y, c);
            }
        }
    });
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::Rock(int size, uint32_t seed) {
    auto t = Make(size, size, "Rock", [=](Texture& px) {
        const Color dark{0.33f, 0.33f, 0.35f};
        const Color light{0.62f, 0.61f, 0.60f};
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float u = static_cast<float>(x) / static_cast<float>(size);
                float v = static_cast<float>(y) / static_cast<float>(size);
                float base = Fractal(u, v, 4, 5, seed);
                // Cracks: where a second noise field crosses its midline.
                float ridge = std::abs(Fractal(u, v, 8, 3, seed + 5u) - 0.5f);
                Color c = Mix(dark, light, base);
                if (ridge < 0.025f)
                    c = c * 0.6f;
                // Darkening a crack must not leave the rock see-through, so alpha is put back to
                // 1.
                c.a = 1.0f;
                px.SetPixel(x, y, c);
            }
        }
    });
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::CapBand(int size, uint32_t seed) {
    auto t = Make(size, size, "CapBand", [=](Texture& px) {
        const Color dark{0.13f, 0.30f, 0.09f};
        const Color light{0.27f, 0.50f, 0.14f};
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float u = static_cast<float>(x) / static_cast<float>(size);
                float v = static_cast<float>(y) / static_cast<float>(size);
                float turf = Fractal(u, v, 8, 3, seed);
                // Per-pixel grain, shifting the blend below by at most 0.15 either way.
                float speck = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
                Color c = Mix(dark, light, std::clamp(turf + 0.3f * (speck - 0.5f), 0.0f, 1.0f));
                px.SetPixel(x, y, c);
            }
        }
    });
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::SoftCircle(int size) {
    auto t = Make(size, size, "SoftCircle", [=](Texture& px) {
        float r = static_cast<float>(size) * 0.5f;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Measured from pixel centres to keep the disc symmetric: at size 64, columns 31
                // and 32 lie at -1/64 and +1/64 of the radius.
                float dx = (static_cast<float>(x) + 0.5f - r) / r;
                float dy = (static_cast<float>(y) + 0.5f - r) / r;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                px.SetPixel(x, y, Color(1, 1, 1, Smooth(a)));
            }
        }
    });
    // Clamped so that filtering at a quad's border does not mix in the opposite edge.
    t->SetWrapMode(TextureWrapMode::Clamp);
    t->filterMode = FilterMode::Bilinear;
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::Clouds(int width, int height, uint32_t seed) {
    auto t = Make(width, height, "Clouds", [=](Texture& px) {
        for (int y = 0; y < height; ++y) {
            float v = static_cast<float>(y) / static_cast<float>(height);
            // Fade out towards the top and bottom edges so the strip has no hard border.
            float edge = std::sin(v * 3.14159265f);
            for (int x = 0; x < width; ++x) {
                float u = static_cast<float>(x) / static_cast<float>(width);
                // A 512 by 128 strip has aspect 4, so the first octave is 12 cells across and 3
                // up, which keeps the clouds from looking stretched.
                float n = Fractal(u, v, 3, 5, seed, width / std::max(1, height));
                // Noise up to 0.5 stays clear and about 0.83 upwards is full cloud, before the
                // edge fade scales it.
                float a = std::clamp((n - 0.5f) * 3.0f, 0.0f, 1.0f) * edge;
                px.SetPixel(x, y, Color(1, 1, 1, a));
            }
        }
    });
    t->filterMode = FilterMode::Bilinear;
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::HillSilhouette(int width, int height, uint32_t seed,
                                                            float roughness) {
    auto t = Make(width, height, "Hills", [=](Texture& px) {
        for (int x = 0; x < width; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(width);
            float broad = Fractal(u, 0.0f, 3, 2, seed);
            float fine = Fractal(u, 0.5f, 24, 3, seed + 9u);
            // With roughness 0.4 the fine noise moves the ridge by at most 0.05 of the height, so
            // it stays between 0.30 and 0.85.
            float ridge = 0.35f + 0.45f * broad + roughness * 0.25f * (fine - 0.5f);
            float ridgeY = ridge * static_cast<float>(height);
            for (int y = 0; y < height; ++y) {
                // One pixel of soft edge keeps the ridge from stair-stepping.
                float a = std::clamp(ridgeY - static_cast<float>(y), 0.0f, 1.0f);
                float shade = 0.85f + 0.15f * static_cast<float>(y) / static_cast<float>(height);
                px.SetPixel(x, y, Color(shade, shade, shade, a));
            }
        }
    });
    t->filterMode = FilterMode::Bilinear;
    t->wrapModeV = TextureWrapMode::Clamp;  // the clear sky above the ridge stays off its foot
    return t;
}

}  // namespace gpr
