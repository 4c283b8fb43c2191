/*
 * Builds the UI's sprites from arithmetic instead of image files. Small helpers return signed
 * distances, IconShape and IconColour describe an icon on a 64-unit grid, and PaintShape turns a
 * distance function and a colour function into a texture whose pixels are computed later. Icon,
 * Button, Panel and Circle sit on top: they look in a function-local static map first, and on a
 * miss paint, wrap and store a sprite. Callers asking for the same key share one object, so
 * altering a returned sprite alters it for everyone.
 */
#include "platform/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace gpr {

namespace {

using V = Vector2;

float Len(V v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Signed distances, in pixels, negative inside.
float Disc(V p, V c, float r) {
    return Len(p - c) - r;
}
float Box(V p, V c, V half, float round = 0.0f) {
    // half is the full half-size with the rounding included: the box shrinks by round here and
    // grows back at the end. With half (18, 15) and round 4, a point 20 right of the centre gives
    // d = (6, -11), so the result is 6 + 0 - 4 = 2, two outside the edge at 18.
    V d(std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round);
    V outside(std::max(d.x, 0.0f), std::max(d.y, 0.0f));
    return Len(outside) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
float Segment(V p, V a, V b, float halfWidth) {
    V pa = p - a;
    V ba = b - a;
    // The nearest point on the line is clamped to the ends, which gives round caps. a and b must
    // differ, since the squared length is the divisor.
    float h = std::clamp(V::Dot(pa, ba) / V::Dot(ba, ba), 0.0f, 1.0f);
    return Len(pa - ba * h) - halfWidth;
}
// Any simple polygon: distance to the nearest edge, negative inside (even-odd rule).
float Polygon(V p, const std::vector<V>& pts) {
    // d holds a squared distance until the return, so one root is enough. pts must not be empty,
    // and neighbouring points must differ.
    float d = V::Dot(p - pts[0], p - pts[0]);
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        V e = pts[j] - pts[i];
        V w = p - pts[i];
        V b = w - e * std::clamp(V::Dot(w, e) / V::Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, V::Dot(b, b));
        // An edge counts only when its ends lie on different sides of the horizontal through p, so
        // the division below cannot be by zero. The strict comparison on both ends makes a corner
        // shared by two edges count consistently.
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            inside = !inside;
    }
    return inside ? -std::sqrt(d) : std::sqrt(d);
}
// Ring of radius r and half-thickness t, only where the angle (degrees) is within [from, to].
float Arc(V p, V c, float r, float t, float from, float to) {
    V d = p - c;
    // atan2 gives -180 to 180, so angles below from are lifted by a turn. For a range of 45 to
    // 340, a point at -30 becomes 330 and is on the ring, while one at 0 becomes 360 and falls in
    // the gap.
    float ang = std::atan2(d.y, d.x) * Math::RadToDeg;
    if (ang < from)
        ang += 360.0f;
    if (ang >= from && ang <= to)
        return std::fabs(Len(d) - r) - t;
    // Past either end the distance is to a disc of radius t there, so the stroke ends in round
    // caps.
    auto end = [&](float deg) {
        V e = c + V(std::cos(deg * Math::DegToRad), std::sin(deg * Math::DegToRad)) * r;
        return Len(p - e) - t;
    };
    return std::min(end(from), end(to));
}
float Union(float a, float b) {
    return std::min(a, b);
}
// Negating b turns it inside out, so the larger value keeps what is in a and not in b. Near the
// corners this makes, the result is a bound and not an exact distance.
float Cut(float a, float b) {
    return std::max(a, -b);
}

// Icons are designed on a 64-pixel grid (origin bottom-left) and scaled.
float IconShape(UiIcon icon, V p) {
    // Distances here are in grid units; Icon converts them to pixels.
    switch (icon) {
        case UiIcon::Lock: {
            float body = Box(p, V(32, 22), V(18, 15), 4);
            // The second term keeps only the part of the ring above y = 36. The legs stand at 32 -
            // 11 and 32 + 11, under the ring's ends, and run from 33 to 41 so that they overlap
            // the body, whose top is at 37.
            float shackle = std::max(std::fabs(Len(p - V(32, 38)) - 11) - 3.5f, 36 - p.y);
            float legs = Union(Box(p, V(21, 37), V(3.5f, 4)), Box(p, V(43, 37), V(3.5f, 4)));
            float keyhole = Union(Disc(p, V(32, 25), 4), Box(p, V(32, 18), V(2, 5)));
            return Cut(Union(body, Union(shackle, legs)), keyhole);
        }
        case UiIcon::Play:
            return Polygon(p, {V(20, 12), V(52, 32), V(20, 52)});
        case UiIcon::Pause:
            return Union(Box(p, V(23, 32), V(6, 19), 2), Box(p, V(41, 32), V(6, 19), 2));
        case UiIcon::ArrowLeft:
            return Union(Segment(p, V(40, 52), V(22, 32), 5), Segment(p, V(22, 32), V(40, 12), 5));
        case UiIcon::ArrowRight:
            return Union(Segment(p, V(24, 52), V(42, 32), 5), Segment(p, V(42, 32), V(24, 12), 5));
        case UiIcon::Settings: {
            V d = p - V(32, 32);
            float ang = std::atan2(d.y, d.x);
            // The outline radius swings between 15 and 25, eight times a turn. Multiplying the
            // cosine by 3 before clamping flattens its peaks and dips into square-looking teeth.
            float teeth = 20 + 5 * std::clamp(3.0f * std::cos(8 * ang), -1.0f, 1.0f);
            return Cut(Len(d) - teeth, Disc(p, V(32, 32), 8));
        }
        case UiIcon::Music:
        case UiIcon::MusicOff: {
            float note = Union(Disc(p, V(22, 16), 8), Box(p, V(28, 32), V(2.5f, 18)));
            note = Union(note, Segment(p, V(28, 50), V(44, 40), 3.5f));
            // The wider stroke is cut out first and the thinner one laid in the gap, leaving 3
            // units clear on both sides so that the slash stays readable over the note.
            if (icon == UiIcon::MusicOff)
                note = Union(Cut(note, Segment(p, V(10, 54), V(54, 10), 6)),
                             Segment(p, V(12, 52), V(52, 12), 3));
            return note;
        }
        case UiIcon::Sound:
        case UiIcon::SoundOff: {
            float speaker = Union(Box(p, V(14, 32), V(6, 8), 1),
                                  Polygon(p, {V(18, 24), V(32, 12), V(32, 52), V(18, 40)}));
            if (icon == UiIcon::SoundOff)
                return Union(speaker, Union(Segment(p, V(40, 24), V(54, 40), 3.5f),
                                            Segment(p, V(40, 40), V(54, 24), 3.5f)));
            return Union(speaker, Union(Arc(p, V(32, 32), 10, 2.5f, -45, 45),
                                        Arc(p, V(32, 32), 20, 2.5f, -45, 45)));
        }
        case UiIcon::Close:
            return Union(Segment(p, V(16, 16), V(48, 48), 5), Segment(p, V(16, 48), V(48, 16), 5));
        case UiIcon::Check:
            return Union(Segment(p, V(12, 32), V(26, 18), 5), Segment(p, V(26, 18), V(52, 46), 5));
        case UiIcon::Star: {
            std::vector<V> pts;
            for (int i = 0; i < 10; ++i) {
                // Points alternate between the outer and inner radius every 36 degrees, starting
                // at the top: i = 0 lands on (32, 59).
                float r = i % 2 == 0 ? 28.0f : 11.5f;
                float a = (90.0f + 36.0f * i) * Math::DegToRad;
                pts.emplace_back(32 + r * std::cos(a), 31 + r * std::sin(a));
            }
            return Polygon(p, pts);
        }
        case UiIcon::Coin:
            return Disc(p, V(32, 32), 28);
        case UiIcon::Home: {
            float house =
                Union(Polygon(p, {V(6, 32), V(32, 56), V(58, 32)}), Box(p, V(32, 22), V(18, 16)));
            // The door reaches down to y = 5, one below the wall's bottom at 6, so no sliver is
            // left under it.
            return Cut(house, Box(p, V(32, 14), V(6, 9)));
        }
        case UiIcon::Retry:
            // The gap runs from 340 round to 45 degrees, and the triangle covers the 45-degree
            // end, near (44.7, 44.7).
            return Union(Arc(p, V(32, 32), 18, 4, 45, 340),
                         Polygon(p, {V(34, 50), V(54, 53), V(50, 33)}));
        case UiIcon::RotateLeft:
        case UiIcon::RotateRight: {
            // A half turn over the top with the head on the turning side.
            V m = icon == UiIcon::RotateRight ? V(64 - p.x, p.y) : p;
            // Both directions share one shape: RotateRight reads it through a mirrored x, so arc
            // and head must both use m and not p.
            return Union(Arc(m, V(32, 22), 20, 4, 20, 160),
                         Polygon(m, {V(3, 32), V(23, 32), V(13, 18)}));
        }
        case UiIcon::Pedal: {
            float pad = Box(p, V(32, 32), V(16, 26), 6);
            // Slots are centred at y = 16, 26.5, 37 and 47.5, each 4 high.
            for (int i = 0; i < 4; ++i)
                pad = Cut(pad, Box(p, V(32, 16 + 10.5f * i), V(10, 2)));
            return pad;
        }
        case UiIcon::Dot:
            return Disc(p, V(32, 32), 26);
    }
    // Reached only by a value without a case; a positive distance counts as outside.
    return 1.0f;
}

Color IconColour(UiIcon icon, V p) {
    if (icon != UiIcon::Coin)
        return Color::white();
    // Gold with a darker rim and a raised centre.
    float d = Len(p - V(32, 32));
    Color gold = Color::FromBytes(247, 196, 43);
    // The bands are tested from the outside in, so the order matters: beyond 23 is rim, 19 to 23
    // the light ring, the rest plain gold. The disc's own edge at 28 comes from IconShape.
    if (d > 23)
        return Color::FromBytes(196, 132, 18);
    if (d > 19)
        return Color::FromBytes(255, 226, 120);
    return gold;
}

std::shared_ptr<Sprite> Sliced(std::shared_ptr<Texture> tex, float border, const char* name) {
    auto s = Sprite::Create(std::move(tex));
    s->name = name;
    s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = border;
    return s;
}

}  // namespace

std::shared_ptr<Texture> UiSprites::PaintShape(int w, int h, std::function<float(float, float)> sd,
                                               std::function<Color(float, float)> colour) {
    // Painted when first needed: a run that draws nothing never pays for it.
    auto tex =
        Texture::Deferred(w, h, [w, h, sd = std::move(sd), colour = std::move(colour)](Texture& t) {
            // Widening before the multiplication keeps the byte count from overflowing int. The
            // captured functions run in this later call, so they must own what they use and not
            // refer to a caller's locals.
            std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
            auto byte = [](float v) {
                return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    float cx = x + 0.5f;
                    float cy = y + 0.5f;
                    // A pixel centre on the edge gets 0.5, one half a pixel inside gets 1 and one
                    // half a pixel outside gets 0. The ramp is one pixel wide only if sd answers
                    // in texture pixels.
                    float cover = std::clamp(0.5f - sd(cx, cy), 0.0f, 1.0f);
                    Color c = colour(cx, cy);
                    size_t i = (static_cast<size_t>(y) * w + x) * 4;
                    rgba[i] = byte(c.r);
                    rgba[i + 1] = byte(c.g);
                    rgba[i + 2] = byte(c.b);
                    rgba[i + 3] = byte(c.a * cover);
                }
            }
            t.SetPixels(std::move(rgba));
        });
    // Clamping stops bilinear sampling at one edge from blending in the opposite edge.
    tex->SetWrapMode(TextureWrapMode::Clamp);
    tex->filterMode = FilterMode::Bilinear;
    return tex;
}

std::shared_ptr<Sprite> UiSprites::Icon(UiIcon icon, int size) {
    static std::map<std::pair<int, int>, std::shared_ptr<Sprite>> cache;
    // Size is part of the key because each size is painted afresh, not scaled from another.
    auto key = std::make_pair(static_cast<int>(icon), size);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // Grid units per pixel, so size must be positive. At size 32, k is 2: pixel centre (0.5, 0.5)
    // maps to (1, 1), and the distance is divided by 2 to come back to pixels.
    const float k = 64.0f / static_cast<float>(size);
    auto tex = PaintShape(
        size, size, [icon, k](float x, float y) { return IconShape(icon, V(x * k, y * k)) / k; },
        [icon, k](float x, float y) { return IconColour(icon, V(x * k, y * k)); });
    auto sprite = Sprite::Create(tex);
    sprite->name = "icon";
    cache[key] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> UiSprites::Button(int radius) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    if (auto it = cache.find(radius); it != cache.end())
        return it->second;
    // Leaves a stretchable middle between the borders: radius 18 gives 44 pixels, less two borders
    // of 20, so 4 remain. The border of r + 2 holds the whole corner curve, which ends 1 + r from
    // the edge.
    const int size = radius * 2 + 8;
    const float r = static_cast<float>(radius);
    const V c(size * 0.5f, size * 0.5f);
    const V half(size * 0.5f - 1, size * 0.5f - 1);
    auto tex = PaintShape(
        size, size, [c, half, r](float x, float y) { return Box(V(x, y), c, half, r); },
        [c, half, r, size](float x, float y) {
            // Rim a shade darker; the face lighter towards the top.
            float inner = Box(V(x, y), c, half - V(3, 3), r - 3);
            float shade = 0.82f + 0.18f * (y / size);
            return inner > 0 ? Color(0.6f, 0.6f, 0.6f) : Color(shade, shade, shade);
        });
    auto s = Sliced(tex, r + 2, "button");
    cache[radius] = s;
    return s;
}

std::shared_ptr<Sprite> UiSprites::Panel(int radius) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    if (auto it = cache.find(radius); it != cache.end())
        return it->second;
    const int size = radius * 2 + 8;
    const float r = static_cast<float>(radius);
    const V c(size * 0.5f, size * 0.5f);
    auto tex = PaintShape(
        size, size,
        [c, r, size](float x, float y) {
            // The one-pixel inset leaves room for the soft edge inside the texture.
            return Box(V(x, y), c, V(size * 0.5f - 1, size * 0.5f - 1), r);
        },
        [](float, float) { return Color::white(); });
    auto s = Sliced(tex, r + 2, "panel");
    cache[radius] = s;
    return s;
}

std::shared_ptr<Sprite> UiSprites::Circle(int diameter) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    if (auto it = cache.find(diameter); it != cache.end())
        return it->second;
    const float r = diameter * 0.5f;
    // The radius is half a pixel short so that the soft edge fades out at the texture's border:
    // for diameter 24 the disc is 11.5, and at 12 the cover reaches 0.
    auto tex = PaintShape(
        diameter, diameter, [r](float x, float y) { return Disc(V(x, y), V(r, r), r - 0.5f); },
        [](float, float) { return Color::white(); });
    auto s = Sprite::Create(tex);
    s->name = "circle";
    cache[diameter] = s;
    return s;
}

}  // namespace gpr
