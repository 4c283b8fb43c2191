/*
 * Paints the four themes' scenery in code: sky layers and ground textures come from seeded noise
 * and hashes, so the same seed gives the same picture. The noise helpers feed the height functions
 * of mountains, hills, mesas, dunes and tree lines; Silhouette turns such a function and a colour
 * function into a texture, and Ground does the like for the ThemeTextures. DressSky stacks the
 * silhouettes, clouds, stars and moon on a backdrop, while ApplyThemeLight, ThemeDust and GroundOf
 * give the light, dust colour and ground material names that go with the same theme. Painting is
 * handed to deferred textures as callbacks, so these capture by value whatever they need. Shapes
 * have to meet themselves at the left and right borders, because the layers repeat sideways.
 */
#include "app/content/ThemeScenery.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/SkyBackdrop.h"

namespace gpr {

namespace {

constexpr float kPi = 3.14159265f;

// Scaling u by the same whole period that is passed on makes the noise close up at u = 1. The
// period along v is so large that v in practice never repeats, and it is not scaled.
float Noise(float u, float v, int period, uint32_t seed) {
    return ProceduralTextures::TileableNoise(u * static_cast<float>(period), v, period, 1 << 20,
                                             seed);
}

// Octaves of tileable noise along u (0..1 round the texture); periods double. Averaging
// octaves flattens the noise, so its spread is widened again to fill 0..1.
float Ridge(float u, int period, int octaves, uint32_t seed, float v = 0.0f) {
    float sum = 0.0f;
    float amp = 0.5f;
    float norm = 0.0f;
    // Each octave doubles the period by a shift, so it stays whole and still tiles, and takes a
    // seed of its own so that the octaves don't line up.
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(u, v, period << o, seed + static_cast<uint32_t>(o) * 131u);
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the weights' sum keeps the mean independent of the octave count, then distances
    // from 0.5 grow 1.7 times. A mean of 0.3 becomes 0.16; 0.9 would become 1.18 and is cut to 1.
    return std::clamp(0.5f + (sum / norm - 0.5f) * 1.7f, 0.0f, 1.0f);
}

// Noise that tiles in both directions, for ground and the moon's face. Unlike Ridge it does not
// widen the spread again, so values gather around the middle; the thresholds on `fine` in the
// ground painters depend on that.
float Fractal2(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float amp = 0.5f;
    float norm = 0.0f;
    int p = period;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ProceduralTextures::TileableNoise(u * static_cast<float>(p),
                                                       v * static_cast<float>(p), p,
                                                       seed + static_cast<uint32_t>(o) * 71u);
        norm += amp;
        amp *= 0.5f;
        p *= 2;
    }
    return sum / norm;
}

// Integer mixing that relies on unsigned overflow wrapping round. It holds no state, so an index
// and a seed give the same value in whatever order things are painted.
uint32_t Hash(uint32_t x, uint32_t seed) {
    uint32_t h = x * 0x9e3779b1u ^ seed * 0x85ebca6bu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

// Keeps the low 24 bits, which a float holds exactly. Both ends are included: the result can be
// exactly 1, so a caller scaling it to a pixel index must guard against landing one past the end.
float Hash01(uint32_t x, uint32_t seed) {
    return static_cast<float>(Hash(x, seed) & 0xffffffu) / static_cast<float>(0xffffff);
}

// The paint callback is moved into the texture and may run after the caller has returned, so it
// must not hold references to locals. With clampV the top and bottom rows don't blend into each
// other under bilinear filtering, which would draw a line along a silhouette's transparent top.
std::shared_ptr<Texture> Deferred(int w, int h, const char* name,
                                  std::function<void(Texture&)> paint, bool clampV) {
    auto t = Texture::Deferred(w, h, std::move(paint));
    t->name = name;
    t->filterMode = FilterMode::Bilinear;
    if (clampV)
        t->wrapModeV = TextureWrapMode::Clamp;
    return t;
}

// A silhouette: opaque below the height ridge(u) (0..1 of the texture), soft at its edge,
// coloured by colour(u, v, depth below the ridge, the ridge's slope there) and transparent
// above. The ridge is worked out once per column.
std::shared_ptr<Texture> Silhouette(int w, int h, const char* name,
                                    std::function<float(float)> ridge,
                                    std::function<Color(float, float, float, float)> colour) {
    return Deferred(
        w, h, name,
        [=](Texture& px) {
            // The height functions loop over peaks or plants, so calling them per pixel would
            // multiply that work by the height; the slope also needs the neighbouring columns'
            // heights.
            std::vector<float> tops(static_cast<size_t>(w));
            for (int x = 0; x < w; ++x)
                tops[static_cast<size_t>(x)] =
                    ridge((static_cast<float>(x) + 0.5f) / static_cast<float>(w));
            for (int x = 0; x < w; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                // Height difference between the right and left neighbours, positive where the
                // ridge rises with u. The neighbours wrap round, so the shading has no seam at the
                // border; adding w keeps the index from going negative at x = 0.
                const float slope = tops[static_cast<size_t>((x + 1) % w)] -
                                    tops[static_cast<size_t>((x + w - 1) % w)];
                const float top = tops[static_cast<size_t>(x)] * static_cast<float>(h);
                // Row 0 is the foot of the silhouette. With top = 100, row 99 is fully opaque, row
                // 100 gets 0.5 and row 101 gets 0.
                for (int y = 0; y < h; ++y) {
                    // A soft edge a pixel and a half wide: layers are drawn magnified.
                    const float a =
                        std::clamp((top - static_cast<float>(y)) / 1.5f + 0.5f, 0.0f, 1.0f);
                    if (a <= 0.0f) {
                        px.SetPixel(x, y, Color::clear());
                        continue;
                    }
                    // The depth passed to the colour function can be slightly negative, since the
                    // soft edge reaches up to three quarters of a pixel above the ridge.
                    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                    Color c =
                        colour(u, v, (top - static_cast<float>(y)) / static_cast<float>(h), slope);
                    // Multiplies the edge's softness into the colour's own alpha, which is why the
                    // silhouette painters set alpha to 1 before returning.
                    c.a *= a;
                    px.SetPixel(x, y, c);
                }
            }
        },
        true);
}

// Far mountains: peaks of their own heights and widths with a rough ridge between them, lit on
// one flank, optionally capped with snow.
std::shared_ptr<Texture> Mountains(Color rock, Color cap, float capLine, uint32_t seed) {
    // The outline is the highest of the low ridge and nine triangular peaks at each u; taking the
    // maximum lets peaks overlap without adding up.
    auto ridge = [seed](float u) {
        float top = 0.2f + 0.12f * Ridge(u, 5, 2, seed);
        const int peaks = 9;
        for (int i = 0; i < peaks; ++i) {
            // Each peak is placed at random inside its own ninth of the width, so they are
            // irregular but spread over the whole texture.
            const float cx = (static_cast<float>(i) + Hash01(static_cast<uint32_t>(i), seed)) /
                             static_cast<float>(peaks);
            const float height = 0.45f + 0.5f * Hash01(static_cast<uint32_t>(i), seed + 3u);
            const float slope = 5.0f + 6.0f * Hash01(static_cast<uint32_t>(i), seed + 4u);
            float d = std::fabs(u - cx);
            // Distance the short way round the texture: for u = 0.98 and a peak at 0.03 it is
            // 0.05, not 0.95. Without this, a peak near the border would be cut off there.
            d = std::min(d, 1.0f - d);
            // A straight flank: a peak of height 0.7 and slope 8 has dropped to 0.3 at a distance
            // of 0.05.
            top = std::max(top, height - d * slope);
        }
        // Crags along the ridge.
        top += 0.04f * (Ridge(u, 40, 2, seed + 7u) - 0.5f);
        // The upper limit leaves transparent rows above the tallest peak, and the lower one keeps
        // some rock in every column.
        return std::clamp(top, 0.05f, 0.97f);
    };
    return Silhouette(
        1024, 256, "Mountains", ridge, [=](float u, float v, float below, float slope) {
            // The flank facing the light is lighter.
            const float lit = slope < 0.0f ? 1.08f : 0.9f;
            Color c = rock * lit;
            // Snow needs both height and closeness to the ridge: above capLine, and within 0.1 to
            // 0.16 of the texture's height below the outline, the noise making its lower border
            // uneven. It fades in over a twelfth of the height, so with capLine 0.75 a pixel at v
            // = 0.79 is about 48% cap colour.
            if (v > capLine && below < 0.1f + 0.06f * Ridge(u, 23, 2, seed + 9u))
                c = Color::Lerp(c, cap, std::clamp((v - capLine) * 12.0f, 0.0f, 1.0f));
            c.a = 1.0f;
            return c;
        });
}

// Rolling hills of one colour, a little darker towards their foot.
std::shared_ptr<Texture> Hills(Color colour, float base, float height, int period, uint32_t seed) {
    // There is no clamp here: base + height is the highest crest and must stay below 1, or the
    // tops are cut flat. The hills in DressSky reach 0.75 at most.
    auto ridge = [=](float u) { return base + height * Ridge(u, period, 3, seed); };
    return Silhouette(512, 128, "Hills", ridge, [=](float, float v, float, float) {
        Color c = colour * (0.82f + 0.25f * v);
        c.a = 1.0f;
        return c;
    });
}

// Flat-topped mesas with steep sides and bands of rock, over low ground.
std::shared_ptr<Texture> Mesas(Color colour, uint32_t seed) {
    auto ridge = [seed](float u) {
        float top = 0.18f + 0.1f * Ridge(u, 6, 2, seed);
        const int count = 5;
        for (int i = 0; i < count; ++i) {
            const float cx = (static_cast<float>(i) + Hash01(static_cast<uint32_t>(i), seed)) /
                             static_cast<float>(count);
            // Half the width of the flat top, as a fraction of the texture, so a mesa's top covers
            // 7 to 17% of it.
            const float half = 0.035f + 0.05f * Hash01(static_cast<uint32_t>(i), seed + 1u);
            const float height = 0.5f + 0.4f * Hash01(static_cast<uint32_t>(i), seed + 2u);
            float d = std::fabs(u - cx);
            d = std::min(d, 1.0f - d);
            // A flat top, sides falling steeply with a little talus at the foot.
            const float side = std::clamp((d - half) / 0.02f, 0.0f, 1.0f);
            const float talus = std::clamp((d - half) / 0.06f, 0.0f, 1.0f);
            // The side drops from full height to the talus within 0.02, and the talus runs out at
            // 0.06. For height 0.8, a point 0.01 past the top's edge has side 0.5 and talus 0.17,
            // giving 0.4 + 0.125 = 0.525; at 0.02 only 0.2 is left, and the low ground takes over
            // where it is higher.
            top = std::max(top, height * (1.0f - side) + (0.3f * (1.0f - talus)) * side);
        }
        return std::min(top, 0.97f);
    };
    return Silhouette(512, 256, "Mesas", ridge, [=](float u, float v, float below, float) {
        // About seven bands fit in the height (46 / 2π). The noise shifts their phase along u, so
        // the strata waver instead of running dead level.
        const float band = 0.5f + 0.5f * std::sin(v * 46.0f + 3.0f * Ridge(u, 11, 2, seed + 3u));
        Color c = colour * (0.8f + 0.15f * band);
        // 0.015 of 256 rows is a rim of about four pixels, and it replaces the banded colour.
        if (below < 0.015f)
            c = colour * 1.15f;  // the sunlit rim
        c.a = 1.0f;
        return c;
    });
}

// Sand dunes: smooth crests, their lee sides in shade.
std::shared_ptr<Texture> Dunes(Color sand, uint32_t seed) {
    auto ridge = [seed](float u) {
        // Five whole waves fit the width, which the tiling needs; a fractional count would leave a
        // step at the border. The noise moves the phase by up to 4 radians, so the crests are
        // unevenly spaced.
        const float s = 0.5f + 0.5f * std::sin(u * 2.0f * kPi * 5.0f + 4.0f * Ridge(u, 3, 2, seed));
        // Squaring s widens the troughs and narrows the crests. The terms add up to between 0.3
        // and 0.8, so no clamp is needed.
        return 0.3f + 0.35f * s * s + 0.15f * Ridge(u, 4, 2, seed + 1u);
    };
    return Silhouette(512, 128, "Dunes", ridge, [=](float, float v, float, float slope) {
        Color c = sand * (slope > 0.0f ? 1.05f : 0.82f) * (0.9f + 0.1f * v);
        c.a = 1.0f;
        return c;
    });
}

// A tree line on a low ridge: pines (narrow triangles) or round crowns, or saguaro cacti.
enum class Plants { Pines, Crowns, Cacti };
// Builds a height function, as the other silhouettes do, so a plant is only a raised stretch of
// the outline and nothing can overhang. The base raises ground and plants together.
std::shared_ptr<Texture> TreeLine(Color colour, Plants plants, float base, uint32_t seed) {
    const int w = 1024;
    const int h = 128;
    // Seventy plants over 1024 pixels leave about 15 pixels each, close to a large pine's 18, so
    // the trees merge into a wood; nine cacti stand apart.
    const int count = plants == Plants::Cacti ? 9 : 70;
    auto ridge = [=](float u) {
        float top = base + 0.12f * Ridge(u, 4, 2, seed);
        for (int i = 0; i < count; ++i) {
            const float cx = (static_cast<float>(i) + Hash01(static_cast<uint32_t>(i), seed)) /
                             static_cast<float>(count);
            const float size = 0.5f + 0.5f * Hash01(static_cast<uint32_t>(i), seed + 7u);
            float d = std::fabs(u - cx);
            d = std::min(d, 1.0f - d);
            // The plants' widths are given in pixels of this texture, so changing w changes their
            // proportions.
            const float px = d * static_cast<float>(w);  // pixels from the plant's axis
            // Zero means no plant at this column; the maximum below then keeps the ground line.
            float plant = 0.0f;
            switch (plants) {
                case Plants::Pines: {
                    // With base 0.2 and size 1, the tip is at 0.78 and the triangle ends 9 pixels
                    // out at 0.28, near the ground line.
                    const float half = 9.0f * size;
                    if (px < half)
                        plant = (base + 0.08f) + 0.5f * size * (1.0f - px / half);
                    break;
                }
                case Plants::Crowns: {
                    // The crown is half an ellipse set on a block: at its edge the height is still
                    // base + 0.2 * size and then falls straight to the ground line. The test px <
                    // r also keeps the square root's argument positive.
                    const float r = 11.0f * size;
                    if (px < r)
                        plant = base + 0.2f * size +
                                0.18f * size * std::sqrt(1.0f - (px / r) * (px / r));
                    break;
                }
                case Plants::Cacti: {
                    // A trunk and two arms.
                    const float trunk = 3.0f * size + 1.0f;
                    // px has no sign, so one test draws an arm on both sides. For size 1 the trunk
                    // reaches 4 pixels from the axis and the arms run from 6 to 10, with the
                    // ground line showing in the gap.
                    if (px < trunk)
                        plant = base + 0.55f * size;
                    else if (px > 6.0f * size && px < 6.0f * size + trunk)
                        plant = base + 0.38f * size;
                    break;
                }
            }
            top = std::max(top, plant);
        }
        return std::min(top, 0.98f);
    };
    return Silhouette(w, h, "TreeLine", ridge, [=](float, float v, float, float) {
        Color c = colour * (0.85f + 0.25f * v);
        c.a = 1.0f;
        return c;
    });
}

// Stars scattered over the sky, brighter and fewer towards the horizon, and the moon.
std::shared_ptr<Texture> Stars(uint32_t seed) {
    const int w = 1024;
    const int h = 256;
    return Deferred(
        w, h, "Stars",
        [=](Texture& px) {
            // The stars touch only a few pixels, so the rest has to be made transparent first.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    px.SetPixel(x, y, Color::clear());
            for (int i = 0; i < 420; ++i) {
                // A hash of exactly 1 gives x = 1024 or y = 256, one past the end; the modulo and
                // the minimum below bring these back inside. The square root crowds stars towards
                // the top: a hash of 0.25 already lands on row 128, so about three quarters lie in
                // the upper half.
                const int x = static_cast<int>(Hash01(static_cast<uint32_t>(i), seed) * w);
                const int y =
                    static_cast<int>(std::sqrt(Hash01(static_cast<uint32_t>(i), seed + 1u)) * h);
                const float b = 0.4f + 0.6f * Hash01(static_cast<uint32_t>(i), seed + 2u);
                px.SetPixel(x % w, std::min(y, h - 1), Color(1.0f, 1.0f, 0.95f, b));
                // About one star in six is this bright and gets a faint cross of four pixels. The
                // cross wraps sideways like the texture but is held at the top and bottom rows.
                if (b > 0.9f) {
                    for (auto [dx, dy] :
                         {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                        px.SetPixel((x + dx + w) % w, std::clamp(y + dy, 0, h - 1),
                                    Color(1.0f, 1.0f, 0.95f, 0.35f));
                }
            }
        },
        true);
}

// One moon per texture width, so the layer's repeat width sets how far apart moons appear. A pixel
// takes the halo first, and the disc then replaces it.
std::shared_ptr<Texture> Moon() {
    const int w = 1024;
    const int h = 96;
    return Deferred(
        w, h, "Moon",
        [=](Texture& px) {
            const float cx = 640.0f;
            const float cy = 50.0f;
            const float r = 20.0f;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const float dx = static_cast<float>(x) + 0.5f - cx;
                    const float dy = static_cast<float>(y) + 0.5f - cy;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    Color c = Color::clear();
                    if (d < r * 3.0f)  // a soft halo
                        c = Color(0.85f, 0.9f, 1.0f, 0.18f * (1.0f - d / (r * 3.0f)));
                    if (d < r + 1.0f) {
                        // The noise repeats every 64 pixels and the disc is about 42 wide, so no
                        // pattern shows twice on it.
                        const float craters = Fractal2(x / 64.0f, y / 64.0f, 4, 3, 91u);
                        const float shade = 0.82f + 0.18f * craters;
                        // Alpha falls from 1 to 0 between 20 and 21 pixels from the centre, which
                        // smooths the disc's rim.
                        c = Color(0.96f * shade, 0.95f * shade, 0.88f * shade,
                                  std::clamp(r + 1.0f - d, 0.0f, 1.0f));
                    }
                    px.SetPixel(x, y, c);
                }
            }
        },
        true);
}

// Sets the fields the layers vary in and leaves the others, such as drift and fillBelow, at
// SkyLayer's defaults for the caller to change.
SkyLayer Layer(std::shared_ptr<Texture> tex, float parallax, float repeat, float bottom,
               float height, Color tint = Color::white()) {
    SkyLayer l;
    l.texture = std::move(tex);
    l.tint = tint;
    l.parallax = parallax;
    l.repeatWidth = repeat;
    l.bottom = bottom;
    l.height = height;
    return l;
}

SkyLayer CloudLayer(float alpha, float bottom, uint32_t seed) {
    SkyLayer clouds = Layer(ProceduralTextures::Clouds(512, 128, seed), 0.02f, 70.0f, bottom, 0.3f,
                            Color(1, 1, 1, alpha));
    clouds.drift = 0.4f;
    // Clouds hang in the air with nothing solid under them; DressSky turns this off for the stars
    // and the moon for the same reason.
    clouds.fillBelow = false;
    return clouds;
}

// A tileable ground texture from a noise-driven palette.
std::shared_ptr<Texture> Ground(int size, const char* name, uint32_t seed,
                                std::function<Color(float, float, float, float)> colour) {
    // Calls Texture::Deferred directly, so v is not clamped as in the silhouettes: ground repeats
    // both ways. Sampling at x / size rather than at pixel centres is enough for tiling, as the
    // pixel after the last would equal the first. A colour function that uses v itself must
    // complete whole cycles over 0..1.
    auto t = Texture::Deferred(size, size, [=](Texture& px) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float u = static_cast<float>(x) / static_cast<float>(size);
                const float v = static_cast<float>(y) / static_cast<float>(size);
                const float base = Fractal2(u, v, 4, 5, seed);
                const float fine = Fractal2(u, v, 16, 2, seed + 11u);
                px.SetPixel(x, y, colour(u, v, base, fine));
            }
        }
    });
    t->name = name;
    return t;
}

}  // namespace

// Replaces the backdrop's colours and layers with newly made ones. The silhouettes are listed from
// far to near, their parallax growing from 0.03 through 0.08 to 0.16, and each layer has a fixed
// seed, so a theme looks the same each time.
void DressSky(SkyBackdrop& sky, LevelTheme theme) {
    // A theme with no case below ends up with no layers rather than the previous theme's.
    sky.layers.clear();
    switch (theme) {
        case LevelTheme::Grass:
            sky.topColor = {0.30f, 0.55f, 0.88f, 1};
            sky.horizonColor = {0.74f, 0.87f, 0.96f, 1};
            sky.layers = {
                Layer(Mountains({0.55f, 0.66f, 0.82f, 1}, {0.93f, 0.96f, 1.0f, 1}, 0.75f, 21u),
                      0.03f, 50.0f, 0.22f, 0.42f),
                CloudLayer(0.85f, 0.62f, 22u),
                Layer(Hills({0.42f, 0.6f, 0.5f, 1}, 0.3f, 0.45f, 3, 23u), 0.08f, 60.0f, 0.16f,
                      0.3f),
                Layer(TreeLine({0.2f, 0.4f, 0.26f, 1}, Plants::Crowns, 0.25f, 24u), 0.16f, 70.0f,
                      0.1f, 0.24f)};
            break;
        case LevelTheme::Desert:
            sky.topColor = {0.35f, 0.58f, 0.86f, 1};
            sky.horizonColor = {0.98f, 0.86f, 0.66f, 1};
            sky.layers = {Layer(Mesas({0.86f, 0.55f, 0.42f, 1}, 31u), 0.03f, 55.0f, 0.2f, 0.42f),
                          CloudLayer(0.5f, 0.68f, 32u),
                          Layer(Dunes({0.93f, 0.76f, 0.5f, 1}, 33u), 0.08f, 55.0f, 0.14f, 0.3f),
                          Layer(TreeLine({0.45f, 0.55f, 0.3f, 1}, Plants::Cacti, 0.15f, 34u), 0.16f,
                                80.0f, 0.1f, 0.26f)};
            break;
        case LevelTheme::Snow:
            sky.topColor = {0.52f, 0.68f, 0.88f, 1};
            sky.horizonColor = {0.88f, 0.92f, 0.97f, 1};
            sky.layers = {
                Layer(Mountains({0.62f, 0.68f, 0.8f, 1}, {0.97f, 0.98f, 1.0f, 1}, 0.45f, 41u),
                      0.03f, 50.0f, 0.2f, 0.46f),
                CloudLayer(0.9f, 0.6f, 42u),
                Layer(Hills({0.85f, 0.9f, 0.96f, 1}, 0.3f, 0.4f, 3, 43u), 0.08f, 60.0f, 0.14f,
                      0.3f),
                Layer(TreeLine({0.22f, 0.35f, 0.38f, 1}, Plants::Pines, 0.2f, 44u), 0.16f, 65.0f,
                      0.1f, 0.26f)};
            break;
        case LevelTheme::Night: {
            sky.topColor = {0.04f, 0.05f, 0.14f, 1};
            sky.horizonColor = {0.16f, 0.2f, 0.38f, 1};
            // Stars and moon have the smallest parallax of the layers here, so they seem farthest
            // away. They are built apart from the list because fillBelow has to be changed on
            // each.
            SkyLayer stars = Layer(Stars(51u), 0.005f, 40.0f, 0.35f, 0.65f);
            stars.fillBelow = false;
            SkyLayer moon = Layer(Moon(), 0.004f, 30.0f, 0.66f, 0.22f);
            moon.fillBelow = false;
            sky.layers = {
                stars, moon,
                Layer(Mountains({0.12f, 0.15f, 0.26f, 1}, {0.5f, 0.55f, 0.7f, 1}, 0.7f, 52u), 0.03f,
                      50.0f, 0.2f, 0.42f),
                Layer(Hills({0.08f, 0.11f, 0.2f, 1}, 0.3f, 0.45f, 3, 53u), 0.08f, 60.0f, 0.15f,
                      0.3f),
                Layer(TreeLine({0.04f, 0.06f, 0.12f, 1}, Plants::Pines, 0.2f, 54u), 0.16f, 65.0f,
                      0.1f, 0.25f)};
            break;
        }
    }
    sky.horizon = 0.3f;
}

// The render settings are shared by the whole program, so they are reset first; otherwise Night's
// dark tint would stay on in the next level. Each theme then sets only what differs from the
// defaults, and Grass is the defaults.
void ApplyThemeLight(LevelTheme theme) {
    RenderSettings::Reset();
    switch (theme) {
        case LevelTheme::Grass:
            break;
        case LevelTheme::Desert:
            RenderSettings::sunColor = {0.62f, 0.56f, 0.46f, 1};
            RenderSettings::worldTint = {1.0f, 0.97f, 0.92f, 1};
            break;
        case LevelTheme::Snow:
            RenderSettings::ambientLight = {0.6f, 0.63f, 0.7f, 1};
            RenderSettings::worldTint = {0.96f, 0.98f, 1.02f, 1};
            break;
        case LevelTheme::Night:
            RenderSettings::sunColor = {0.25f, 0.28f, 0.4f, 1};
            RenderSettings::ambientLight = {0.45f, 0.5f, 0.65f, 1};
            RenderSettings::worldTint = {0.55f, 0.6f, 0.82f, 1};
            break;
    }
}

// The return after the switch repeats the Grass colour for a value with no case.
Color ThemeDust(LevelTheme theme) {
    switch (theme) {
        case LevelTheme::Grass:
            return {0.55f, 0.42f, 0.28f, 0.8f};
        case LevelTheme::Desert:
            return {0.9f, 0.75f, 0.5f, 0.8f};
        case LevelTheme::Snow:
            return {0.95f, 0.97f, 1.0f, 0.85f};
        case LevelTheme::Night:
            return {0.45f, 0.4f, 0.35f, 0.7f};
    }
    return {0.55f, 0.42f, 0.28f, 0.8f};
}

// These names must match the materials RegisterTerrainContent registers, so a rename has to be
// made in both places. Night has no ground of its own and shares the grass set; its darker look
// comes from ApplyThemeLight.
ThemeGround GroundOf(LevelTheme theme) {
    switch (theme) {
        case LevelTheme::Desert:
            return {"TerrainSand", "TerrainSandstone", "TerrainSandEdge"};
        case LevelTheme::Snow:
            return {"TerrainSnow", "TerrainFrozenEarth", "TerrainSnowEdge"};
        case LevelTheme::Grass:
        case LevelTheme::Night:
            break;
    }
    return {"TerrainGrass", "TerrainDirt", "TerrainGrassEdge"};
}

std::shared_ptr<Texture> ThemeTextures::Sand(int size, uint32_t seed) {
    return Ground(size, "Sand", seed, [=](float u, float v, float base, float fine) {
        // Ripples the wind leaves, across the texture.
        const float ripple = 0.5f + 0.5f * std::sin((v * 14.0f + base * 2.0f) * 2.0f * kPi);
        const Color a{0.86f, 0.7f, 0.45f, 1};
        const Color b{0.97f, 0.85f, 0.6f, 1};
        (void)u;
        // The weights can add up to 1.1, hence the clamp. With base and fine at 0.5 on a ripple's
        // crest, the mix is 0.3 + 0.25 + 0.2 = 0.75 of the way to the light sand.
        return Color::Lerp(
            a, b,
            std::clamp(0.3f + 0.5f * base + 0.2f * ripple + 0.2f * (fine - 0.5f), 0.0f, 1.0f));
    });
}

std::shared_ptr<Texture> ThemeTextures::SandEdge(int size, uint32_t seed) {
    return Ground(size, "SandEdge", seed, [](float, float, float base, float fine) {
        // The fine noise moves the mix by at most 0.15 either way, a grain over the broad patches.
        return Color::Lerp({0.78f, 0.6f, 0.36f, 1}, {0.9f, 0.75f, 0.5f, 1},
                           std::clamp(base + 0.3f * (fine - 0.5f), 0.0f, 1.0f));
    });
}

std::shared_ptr<Texture> ThemeTextures::Sandstone(int size, uint32_t seed) {
    return Ground(size, "Sandstone", seed, [](float, float v, float base, float fine) {
        // Layered rock: bands of warm colours, wavering with the noise.
        const float band = 0.5f + 0.5f * std::sin((v * 5.0f + 0.3f * base) * 2.0f * kPi);
        const Color deep{0.62f, 0.33f, 0.2f, 1};
        const Color pale{0.88f, 0.6f, 0.4f, 1};
        Color c = Color::Lerp(deep, pale,
                              std::clamp(0.25f + 0.5f * band + 0.4f * (base - 0.5f), 0.0f, 1.0f));
        // Only the rare peaks of the fine noise pass this, giving scattered darker specks; a lower
        // threshold would soon darken large areas.
        if (fine > 0.74f)
            c = c * 0.8f;
        c.a = 1.0f;
        return c;
    });
}

std::shared_ptr<Texture> ThemeTextures::Snow(int size, uint32_t seed) {
    return Ground(size, "Snow", seed, [](float, float, float base, float fine) {
        // Starting the mix at 0.3 keeps the snow from reaching the full blue-grey even where the
        // noise is lowest.
        Color c = Color::Lerp({0.82f, 0.87f, 0.95f, 1}, {0.98f, 0.99f, 1.0f, 1},
                              std::clamp(0.3f + 0.6f * base, 0.0f, 1.0f));
        if (fine > 0.78f)
            c = Color(0.93f, 0.97f, 1.0f, 1);  // glints
        return c;
    });
}

std::shared_ptr<Texture> ThemeTextures::SnowEdge(int size, uint32_t seed) {
    return Ground(size, "SnowEdge", seed, [](float, float, float base, float fine) {
        return Color::Lerp({0.85f, 0.9f, 0.97f, 1}, {1.0f, 1.0f, 1.0f, 1},
                           std::clamp(base + 0.2f * (fine - 0.5f), 0.0f, 1.0f));
    });
}

std::shared_ptr<Texture> ThemeTextures::FrozenEarth(int size, uint32_t seed) {
    return Ground(size, "FrozenEarth", seed, [](float, float v, float base, float fine) {
        // Three whole layers over the height; the noise shifts them by at most about a quarter of
        // a layer, so they stay nearly level.
        const float strata = 0.5f + 0.5f * std::sin((v + 0.08f * base) * 2.0f * kPi * 3.0f);
        Color c = Color::Lerp({0.3f, 0.28f, 0.3f, 1}, {0.5f, 0.47f, 0.5f, 1},
                              std::clamp(0.2f + 0.6f * base + 0.2f * strata, 0.0f, 1.0f));
        // Mixes in 60% frost instead of replacing the colour, so the strata still show through.
        if (fine > 0.76f)
            c = Color::Lerp(c, {0.85f, 0.9f, 0.97f, 1}, 0.6f);  // frost in the cracks
        c.a = 1.0f;
        return c;
    });
}

}  // namespace gpr
