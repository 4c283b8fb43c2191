/*
 * Turns a CarSpec into flat coloured meshes for a truck's separate parts, and can also paint the
 * assembled truck into a texture. MakeTruckArt calls one builder per part; the body is drawn in
 * the car's own body space, while wheel, torso, helmet, spring and arm are drawn round their own
 * origins and need placing. The body grows from the spec's convex outline: Measure takes its
 * extents, and the clipping helpers cut bands and decals to it. PaintTruckPicture places the parts
 * at rest, using SpringMount and ArmPivot for the struts, then fits a view round body and wheels.
 * Nothing is carried from one call to the next.
 */
#include "app/content/TruckArt.h"

#include <algorithm>
#include <cmath>

namespace gpr {

namespace {

using Poly = std::vector<Vector2>;

// One full turn in radians, for cos and sin. Ring and Append take degrees instead, so angles that
// come from atan2 are converted with 360 / kTau.
constexpr float kTau = 6.2831853f;
const Color kInk{0.07f, 0.07f, 0.09f, 1.0f};
const Color kSteel{0.32f, 0.33f, 0.36f, 1.0f};
const Color kChrome{0.78f, 0.8f, 0.84f, 1.0f};

// Depths in body space: smaller is nearer the camera. The driver's bodies sit at +0.05, so
// the cab's back lies behind them and its frame and door in front.
constexpr float kChassisZ = 0.12f;
constexpr float kStacksZ = 0.1f;
constexpr float kCabBackZ = 0.09f;
// The outline lies behind the shell, so the shell covers its inner half and only the outer edge
// shows as ink. Calls add small offsets to these depths to stack details within one layer. Keep
// such offsets small: kFrameZ is only 0.008 in front of kDecalZ.
constexpr float kOutlineZ = 0.01f;
constexpr float kShellZ = 0.0f;
constexpr float kPaintZ = -0.006f;
constexpr float kDecalZ = -0.012f;
constexpr float kFrameZ = -0.02f;
constexpr float kFenderZ = -0.03f;
constexpr float kLampZ = -0.035f;

// Darkens with f below 1 and brightens above it, clamping each channel. Alpha passes through
// unchanged, unlike in Mix.
Color Scale(const Color& c, float f) {
    return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f),
            std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}

// Blends from a at t = 0 to b at t = 1. The result is opaque whatever the alpha of the inputs, and
// t is not clamped, so callers keep it between 0 and 1.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// The part of a convex polygon on the side of the line through p where dot(x - p, n) >= 0.
Poly ClipHalf(const Poly& poly, Vector2 p, Vector2 n) {
    // Walks the edges once, keeping corners on the inner side and adding a point wherever an edge
    // crosses the line. The winding order is preserved, and an empty polygon gives an empty
    // result.
    Poly out;
    const size_t count = poly.size();
    for (size_t i = 0; i < count; ++i) {
        const Vector2 a = poly[i];
        const Vector2 b = poly[(i + 1) % count];
        const float da = Vector2::Dot(a - p, n);
        const float db = Vector2::Dot(b - p, n);
        if (da >= 0.0f)
            out.push_back(a);
        // The two distances have different signs here, so da - db can't be zero. With da = 3 and
        // db = -1 the crossing lies 3 / 4 of the way from a to b. A corner exactly on the line
        // counts as inside, and may be followed by a second copy of itself.
        if ((da >= 0.0f) != (db >= 0.0f))
            out.push_back(a + (b - a) * (da / (da - db)));
    }
    // May hold fewer than three points when little or nothing of the polygon lies on the inner
    // side.
    return out;
}

// The part of poly inside the convex outline.
Poly ClipTo(const Poly& poly, const Poly& outline) {
    float area = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector2& a = outline[i];
        const Vector2& b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The sign of the shoelace sum tells the winding: positive is counter-clockwise with y up.
    // Turning an edge by 90 degrees to (-d.y, d.x) points inward only for that winding, so side
    // flips the normal for a clockwise outline and either order works.
    const float side = area >= 0.0f ? 1.0f : -1.0f;
    Poly out = poly;
    // Cuts by one outline edge after another, which is right only for a convex outline, since each
    // edge's line is extended across the whole plane. It stops early once fewer than three points
    // are left, and returns those.
    for (size_t i = 0; i < outline.size() && out.size() >= 3; ++i) {
        const Vector2 a = outline[i];
        const Vector2 d = outline[(i + 1) % outline.size()] - a;
        out = ClipHalf(out, a, Vector2(-d.y, d.x) * side);
    }
    return out;
}

// The horizontal band [y0, y1] of a convex outline.
Poly Band(const Poly& outline, float y0, float y1) {
    // The first cut keeps y >= y0 and the second, with its normal pointing down, keeps y <= y1.
    // The sides of the band follow the outline, so stripes end exactly at the body's edge.
    return ClipHalf(ClipHalf(outline, {0, y0}, {0, 1}), {0, y1}, {0, -1});
}

struct Extent {
    float x0, x1, y0, y1;
    Vector2 front;  // the rightmost point
    Vector2 back;   // the leftmost point
};

Extent Measure(const Poly& shape) {
    // Starts from the first point, so the shape must have at least one.
    Extent e{shape[0].x, shape[0].x, shape[0].y, shape[0].y, shape[0], shape[0]};
    for (const Vector2& p : shape) {
        e.x0 = std::min(e.x0, p.x);
        e.x1 = std::max(e.x1, p.x);
        e.y0 = std::min(e.y0, p.y);
        e.y1 = std::max(e.y1, p.y);
        // The strict comparison keeps the first listed point when several share the largest x, as
        // on an upright nose. The lamps are placed from front and back, so the order of the
        // outline's points can move them.
        if (p.x > e.front.x)
            e.front = p;
        if (p.x < e.back.x)
            e.back = p;
    }
    return e;
}

// A number in seven-segment bars, h tall, centred on c.
void Digits(ArtMesh& m, int number, Vector2 c, float h, float z, const Color& color) {
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The clamp leaves one or two characters and no minus sign, so every text[i] - '0' is a valid
    // index into the table.
    const std::string text = std::to_string(std::clamp(number, 0, 99));
    const float w = h * 0.5f;
    const float gap = w * 0.45f;
    // Digits are half as wide as they are tall with a gap of 0.225 h between them. Two digits
    // therefore span 1.225 h and one digit 0.5 h, and either is centred on c.x.
    const float total = static_cast<float>(text.size()) * w + (text.size() - 1) * gap;
    const float bar = h * 0.14f;
    for (size_t i = 0; i < text.size(); ++i) {
        const int seg = kSegments[text[i] - '0'];
        const float x0 = c.x - total / 2 + static_cast<float>(i) * (w + gap);
        const float x1 = x0 + w;
        const float yb = c.y - h / 2;
        const float ym = c.y;
        const float yt = c.y + h / 2;
        // Bar ends in the order top, upper right, lower right, bottom, lower left, upper left,
        // middle. Bit s of a table entry switches on ends[s], so the two orders must stay in step.
        const Vector2 ends[7][2] = {
            {{x0, yt}, {x1, yt}}, {{x1, yt}, {x1, ym}}, {{x1, ym}, {x1, yb}}, {{x0, yb}, {x1, yb}},
            {{x0, ym}, {x0, yb}}, {{x0, yt}, {x0, ym}}, {{x0, ym}, {x1, ym}}};
        for (int s = 0; s < 7; ++s) {
            if (seg & (1 << s))
                m.Bar(ends[s][0], ends[s][1], bar, z, color);
        }
    }
}

// A five-pointed star of outer radius r.
void Star(ArtMesh& m, Vector2 c, float r, float z, const Color& color, const Poly& clip) {
    Poly inner;
    for (int k = 0; k < 5; ++k) {
        // The inner corners sit a tenth of a turn after the tips, halfway between two of them. The
        // quarter turn puts the first tip straight up.
        const float a = kTau * (0.25f + 0.1f + k / 5.0f);
        inner.push_back(c + Vector2(std::cos(a), std::sin(a)) * (r * 0.42f));
    }
    m.Polygon(ClipTo(inner, clip), z, color);
    // Each tip makes a triangle with the inner corners on either side of it; (k + 4) % 5 is k - 1
    // wrapped, so tip 0 uses corners 4 and 0. The star is drawn as a pentagon and five triangles
    // because ClipHalf handles only convex polygons.
    for (int k = 0; k < 5; ++k) {
        const float a = kTau * (0.25f + k / 5.0f);
        const Vector2 tip = c + Vector2(std::cos(a), std::sin(a)) * r;
        m.Polygon(
            ClipTo({inner[static_cast<size_t>((k + 4) % 5)], tip, inner[static_cast<size_t>(k)]},
                   clip),
            z, color);
    }
}

// Paints the look's pattern on the shell at kDecalZ or a little nearer. Bands, flames, squares and
// stars are clipped to the body outline; the number's disc is kept inside by its size instead.
// Damage darkens trim and accent to 70 per cent here, while the ink and white colours stay as they
// are.
void Decal(ArtMesh& m, const CarSpec& s, const Extent& e, bool damaged) {
    const CarLook& look = s.look;
    const Poly& shape = s.bodyShape;
    const float mid = (e.y0 + e.y1) * 0.5f;
    const float h = e.y1 - e.y0;
    const Color trim = damaged ? Scale(look.trim, 0.7f) : look.trim;
    const Color accent = damaged ? Scale(look.accent, 0.7f) : look.accent;
    switch (look.decal) {
        case TruckDecal::None:
            break;
        case TruckDecal::Stripes:
            m.Polygon(Band(shape, mid + h * 0.02f, mid + h * 0.14f), kDecalZ, trim);
            m.Polygon(Band(shape, mid - h * 0.16f, mid - h * 0.06f), kDecalZ, accent);
            break;
        case TruckDecal::Flames: {
            // Tongues licking back from the nose, the outer colour under the inner one.
            const int tongues = 4;
            for (int k = 0; k < tongues; ++k) {
                const float y = e.y0 + h * (0.2f + 0.6f * k / (tongues - 1.0f));
                // (k * 7) % 3 gives 0, 1, 2, 0 for the four tongues, so they reach 0.42, 0.54,
                // 0.66 and 0.42 of the body's length: uneven, yet the same on each build.
                const float reach = (e.x1 - e.x0) * (0.42f + 0.12f * ((k * 7) % 3));
                // The root starts 0.1 beyond the nose so that clipping cuts it along the outline
                // and leaves no gap at the front.
                const Vector2 root{e.x1 + 0.1f, y};
                const Vector2 tip{e.x1 - reach, y + h * 0.12f};
                const float half = h * 0.13f;
                m.Polygon(ClipTo({root + Vector2(0, -half), tip, root + Vector2(0, half)}, shape),
                          kDecalZ, accent);
                // The inner flame is half as thick at the root and its tip stops 35 per cent of
                // the way back towards it, which leaves a border of the outer colour. It lies
                // 0.002 nearer the camera so that it stays on top.
                m.Polygon(ClipTo({root + Vector2(0, -half * 0.5f),
                                  tip + Vector2((root.x - tip.x) * 0.35f, -h * 0.02f),
                                  root + Vector2(0, half * 0.5f)},
                                 shape),
                          kDecalZ - 0.002f, trim);
            }
            break;
        }
        case TruckDecal::Number: {
            const Vector2 c{s.seat.x + 0.15f, mid};
            // The radius follows the body's height up to a cap of 0.26. At a height of 0.5 it is
            // 0.21, and above about 0.62 the cap decides.
            const float r = std::min(h * 0.42f, 0.26f);
            m.Disc(c, r + 0.03f, kDecalZ, kInk, 24);
            m.Disc(c, r, kDecalZ - 0.002f, Color{0.97f, 0.97f, 0.95f, 1.0f}, 24);
            // Digits 1.1 r tall make a two-digit number about 1.35 r wide, which fits on the white
            // disc. Ring, disc and digits each take a step of 0.002 towards the camera.
            Digits(m, look.number, c, r * 1.1f, kDecalZ - 0.004f, kInk);
            m.Polygon(Band(shape, e.y0 + h * 0.08f, e.y0 + h * 0.2f), kDecalZ, trim);
            break;
        }
        case TruckDecal::Checker: {
            const float y0 = e.y0 + h * 0.12f;
            const float y1 = e.y0 + h * 0.42f;
            const float size = (y1 - y0) / 2.0f;
            for (int row = 0; row < 2; ++row) {
                // Squares run from the tail until one starts at or past the nose; clipping trims
                // the last one. The step is 0.15 of the body's height, so the outline must have
                // some height for x to advance.
                for (float x = e.x0; x < e.x1; x += size) {
                    // Rounding recovers the whole column number from an x that has gathered float
                    // error; plain truncation could give the same column twice and break the
                    // alternation.
                    const int col = static_cast<int>(std::lround((x - e.x0) / size));
                    const Color c = (row + col) % 2 == 0 ? kInk : Color{0.96f, 0.96f, 0.94f, 1};
                    const float ya = y0 + row * size;
                    m.Polygon(
                        ClipTo({{x, ya}, {x + size, ya}, {x + size, ya + size}, {x, ya + size}},
                               shape),
                        kDecalZ, c);
                }
            }
            break;
        }
        case TruckDecal::Stars:
            for (int k = 0; k < 3; ++k) {
                // Stars stand at 25, 50 and 75 per cent of the length; the middle one is raised by
                // 0.12 h and has radius 0.29 h instead of 0.24 h.
                const Vector2 c{e.x0 + (e.x1 - e.x0) * (0.25f + 0.25f * k),
                                mid + (k % 2) * h * 0.12f};
                Star(m, c, h * (0.24f + 0.05f * (k % 2)), kDecalZ, accent, shape);
            }
            m.Polygon(Band(shape, e.y0 + h * 0.06f, e.y0 + h * 0.16f), kDecalZ, trim);
            break;
    }
}

// The cab or cage around the driver: what lies behind the driver at kCabBackZ, what lies in
// front (pillars, roof, door) at kFrameZ, leaving the helmet free in the window.
void Cab(ArtMesh& m, const CarSpec& s, const Extent& e, const Color& paint, const Color& glass,
         bool damaged) {
    const CarLook& look = s.look;
    const float sx = s.seat.x;
    // The cab's base follows the seat but stays no lower than 0.05 under the top of the body, so a
    // deep seat doesn't sink the door into the shell.
    const float sy = std::max(s.seat.y, e.y1 - 0.05f);
    // Measured from the seat, not from sy, because the driver's head is placed from the seat too.
    // The helmet's inked edge is 0.02 outside the sensor radius, so 0.18 remains up to this
    // height.
    const float roof = s.seat.y + kDriverHeadAbove + kCrashSensorRadius + 0.2f;
    const Color frame = Scale(paint, 0.92f);
    const Color dark = Scale(paint, 0.65f);
    const Color trim = damaged ? Scale(look.trim, 0.7f) : look.trim;
    // The door rises 0.36 above the base; the trim and the handle are stepped nearer the camera so
    // that they show on the paint.
    auto door = [&](float x0, float x1) {
        m.Polygon({{x0, sy - 0.02f}, {x1, sy - 0.02f}, {x1 - 0.06f, sy + 0.36f}, {x0, sy + 0.36f}},
                  kFrameZ, paint, dark);
        m.Bar({x0 + 0.05f, sy + 0.36f}, {x1 - 0.08f, sy + 0.36f}, 0.04f, kFrameZ - 0.002f, trim);
        m.Box(x0 + 0.12f, sy + 0.24f, x0 + 0.26f, sy + 0.28f, kFrameZ - 0.004f, kInk);
    };
    // The window must list its corners as lower left, lower right, upper right, upper left: the
    // reflection treats entries 0 and 2 as opposite corners when it works out its slant.
    auto glassBack = [&](const Poly& window) {
        m.Polygon(window, kCabBackZ, Mix(glass, Color::white(), 0.15f), Scale(glass, 0.75f));
        // A reflection across the glass.
        const Vector2 a = window[0];
        const Vector2 c = window[2];
        m.Bar(Vector2(a.x + (c.x - a.x) * 0.55f, a.y + 0.05f),
              Vector2(a.x + (c.x - a.x) * 0.85f, c.y - 0.05f), 0.06f, kCabBackZ - 0.003f,
              Mix(glass, Color::white(), 0.55f), false);
    };
    switch (look.style) {
        case TruckStyle::Pickup:
        case TruckStyle::Muscle: {
            // Despite its name, this doesn't change the roof height. It lengthens the cab's base
            // from 1.4 to 1.9 and shortens the roof from 0.96 to 0.78, so both pillars lean more.
            const bool low = look.style == TruckStyle::Muscle;
            const float back = low ? sx - 0.85f : sx - 0.55f;
            const float topBack = low ? sx - 0.32f : sx - 0.5f;
            const float topFront = sx + 0.46f;
            const float front = sx + (low ? 1.05f : 0.85f);
            glassBack({{back + 0.1f, sy}, {front - 0.1f, sy}, {topFront, roof}, {topBack, roof}});
            // Roof, the pillar behind the driver and the windscreen's pillar.
            m.Polygon({{topBack - 0.02f, roof - 0.07f},
                       {topFront + 0.02f, roof - 0.07f},
                       {topFront - 0.02f, roof + 0.02f},
                       {topBack, roof + 0.02f}},
                      kFrameZ, Mix(paint, Color::white(), 0.2f), frame);
            m.Polygon(
                {{back, sy}, {back + 0.17f, sy}, {topBack + 0.12f, roof - 0.05f}, {topBack, roof}},
                kFrameZ, frame);
            m.Bar({front - 0.05f, sy + 0.03f}, {topFront, roof - 0.03f}, 0.09f, kFrameZ, frame);
            door(back, front - 0.05f);
            if (look.style == TruckStyle::Pickup) {
                // The bed's rail behind the cab.
                m.Bar({e.x0 + 0.08f, e.y1 + 0.08f}, {back, e.y1 + 0.08f}, 0.07f, kFrameZ, trim);
                m.Bar({e.x0 + 0.1f, e.y1 - 0.02f}, {e.x0 + 0.1f, e.y1 + 0.08f}, 0.06f, kFrameZ,
                      trim);
            } else {
                // A scoop on the bonnet.
                m.Polygon({{e.x1 - 1.0f, e.y1 - 0.02f},
                           {e.x1 - 0.45f, e.y1 - 0.02f},
                           {e.x1 - 0.55f, e.y1 + 0.1f},
                           {e.x1 - 0.92f, e.y1 + 0.1f}},
                          kFrameZ, trim);
            }
            break;
        }
        case TruckStyle::Van: {
            const float back = e.x0 + 0.15f;
            const float front = sx + 0.9f;
            const float topFront = sx + 0.55f;
            // The box: solid paint behind, with windows on it.
            m.Polygon(
                {{back, sy - 0.02f}, {front, sy - 0.02f}, {topFront, roof}, {back + 0.05f, roof}},
                kCabBackZ + 0.002f, paint, dark);
            // The painted box lies 0.002 behind kCabBackZ, which lets the glass show on it while
            // both remain behind the driver.
            glassBack({{sx - 0.36f, sy + 0.42f},
                       {front - 0.15f, sy + 0.42f},
                       {topFront - 0.05f, roof - 0.12f},
                       {sx - 0.36f, roof - 0.12f}});
            // Side windows are 0.5 wide with 0.12 between them, and one is added only if it ends
            // before the pillar behind the driver. If the back is 2.0 behind the seat, windows
            // start at 0.18 and 0.80 from it; a third would end at 1.92, past the limit of 1.55.
            for (float x = back + 0.18f; x + 0.5f < sx - 0.45f; x += 0.62f)
                glassBack({{x, sy + 0.5f},
                           {x + 0.5f, sy + 0.5f},
                           {x + 0.5f, roof - 0.14f},
                           {x, roof - 0.14f}});
            m.Polygon({{back, roof - 0.06f},
                       {topFront + 0.02f, roof - 0.06f},
                       {topFront, roof + 0.02f},
                       {back + 0.05f, roof + 0.02f}},
                      kFrameZ, Mix(paint, Color::white(), 0.2f), frame);
            m.Bar({sx - 0.4f, sy + 0.35f}, {sx - 0.4f, roof - 0.04f}, 0.09f, kFrameZ, frame);
            m.Bar({front - 0.05f, sy + 0.03f}, {topFront, roof - 0.03f}, 0.09f, kFrameZ, frame);
            door(sx - 0.45f, front - 0.05f);
            break;
        }
        case TruckStyle::Jeep: {
            // An open tub: a roll bar, an upright windscreen frame and the spare wheel.
            const Color bar = Scale(trim, 0.85f);
            m.Bar({sx - 0.46f, sy}, {sx - 0.42f, roof}, 0.09f, kFrameZ, bar);
            m.Bar({sx - 0.42f, roof}, {sx + 0.3f, roof}, 0.09f, kFrameZ, bar);
            m.Bar({sx + 0.3f, roof}, {sx + 0.62f, sy + 0.9f}, 0.09f, kFrameZ, bar);
            m.Bar({sx + 0.68f, sy}, {sx + 0.62f, sy + 0.9f}, 0.08f, kFrameZ, frame);
            m.Polygon({{sx + 0.6f, sy + 0.05f},
                       {sx + 0.7f, sy + 0.05f},
                       {sx + 0.64f, sy + 0.85f},
                       {sx + 0.56f, sy + 0.85f}},
                      kCabBackZ, glass);
            door(sx - 0.5f, sx + 0.72f);
            // The spare hangs at the tail at the depth of the stacks, so the shell hides the part
            // of it that overlaps the body.
            const Vector2 spare{e.x0 + 0.05f, e.y1 + 0.12f};
            m.Disc(spare, 0.34f, kStacksZ, look.tyre, 22);
            m.Disc(spare, 0.19f, kStacksZ - 0.002f, look.rim, 18);
            m.Disc(spare, 0.06f, kStacksZ - 0.004f, kSteel, 10);
            break;
        }
        case TruckStyle::Buggy:
        case TruckStyle::Rally: {
            // A cage of tubes around the driver; the helmet shows between them.
            const Color tube = look.style == TruckStyle::Buggy ? kChrome : trim;
            m.Bar({sx - 0.5f, sy}, {sx - 0.42f, roof}, 0.07f, kFrameZ, tube);
            m.Bar({sx - 0.42f, roof}, {sx + 0.34f, roof}, 0.07f, kFrameZ, tube);
            m.Bar({sx + 0.34f, roof}, {sx + 0.88f, sy + 0.05f}, 0.07f, kFrameZ, tube);
            m.Bar({sx - 0.48f, sy + 0.42f}, {sx + 0.62f, sy + 0.42f}, 0.06f, kFrameZ, tube);
            m.Polygon({{sx - 0.55f, sy - 0.02f},
                       {sx + 0.8f, sy - 0.02f},
                       {sx + 0.72f, sy + 0.2f},
                       {sx - 0.55f, sy + 0.2f}},
                      kFrameZ, paint, dark);
            if (look.style == TruckStyle::Rally) {
                // A wing on two struts at the back.
                const float wx = e.x0 + 0.1f;
                m.Bar({wx + 0.15f, e.y1}, {wx + 0.2f, e.y1 + 0.42f}, 0.05f, kFrameZ, kInk);
                m.Polygon({{wx - 0.08f, e.y1 + 0.4f},
                           {wx + 0.62f, e.y1 + 0.42f},
                           {wx + 0.6f, e.y1 + 0.52f},
                           {wx - 0.08f, e.y1 + 0.56f}},
                          kFrameZ, trim);
            } else {
                // The engine behind the seat, and a whip antenna with a pennant.
                m.Box(sx - 1.1f, e.y1 - 0.02f, sx - 0.62f, e.y1 + 0.3f, kCabBackZ, kSteel,
                      Scale(kSteel, 0.7f));
                m.Bar({sx - 1.05f, e.y1 + 0.3f}, {sx - 0.7f, e.y1 + 0.3f}, 0.05f,
                      kCabBackZ - 0.002f, kChrome);
                const Vector2 foot{e.x0 + 0.2f, e.y1};
                // The antenna ends 0.45 above the roof line. As part of the body mesh it counts in
                // Bounds, so a buggy is drawn smaller in its picture to leave room for it.
                const Vector2 top{e.x0 + 0.12f, roof + 0.45f};
                m.Bar(foot, top, 0.025f, kFrameZ, kInk);
                m.Triangle(top, top + Vector2(0.32f, -0.08f), top + Vector2(0.02f, -0.18f), kFrameZ,
                           look.accent);
            }
            (void)glass;
            break;
        }
    }
    // The lamp bar rests on the roof line. The buggy and the jeep are left out even when their
    // look asks for roof lights.
    if (look.roofLights && look.style != TruckStyle::Buggy && look.style != TruckStyle::Jeep) {
        m.Box(sx - 0.32f, roof + 0.02f, sx + 0.3f, roof + 0.06f, kLampZ, kInk);
        for (int k = 0; k < 3; ++k)
            m.Disc({sx - 0.2f + 0.2f * k, roof + 0.1f}, 0.055f, kLampZ - 0.002f,
                   damaged ? kSteel : Color{1.0f, 0.9f, 0.45f, 1.0f}, 12);
    }
    // The steering wheel the driver's gloves hold.
    m.Bar({sx + 0.3f, sy + 0.26f}, {sx + 0.46f, sy + 0.6f}, 0.05f, kFrameZ + 0.004f, kInk);
}

// Builds the whole body mesh in body space, intact or damaged. Both versions use the same outline
// and extents, so one can replace the other without moving; damage changes colours, lets the front
// bumper droop and adds marks on top.
ArtMesh Body(const CarSpec& s, bool damaged) {
    const CarLook& look = s.look;
    const Poly& shape = s.bodyShape;
    const Extent e = Measure(shape);
    const Color paint = damaged ? Mix(Scale(look.paint, 0.7f), kSteel, 0.2f) : look.paint;
    const Color light = Mix(paint, Color::white(), 0.22f);
    const Color dark = Scale(paint, 0.66f);
    const Color glass = damaged ? Scale(look.glass, 0.55f) : look.glass;
    ArtMesh m;

    // The chassis: rails between the wheels under the body.
    const float railY = e.y0 - 0.04f;
    // The rail's height, e.y0 - 0.04, is also the height ArmPivot returns. Change both together,
    // or the suspension arms will no longer meet the rail.
    m.Bar({s.backWheel.x - 0.25f, railY}, {s.frontWheel.x + 0.25f, railY}, 0.14f, kChassisZ,
          kSteel);
    for (Vector2 w : {s.backWheel, s.frontWheel})
        m.Box(w.x - 0.12f, railY - 0.1f, w.x + 0.12f, railY + 0.05f, kChassisZ - 0.002f,
              Scale(kSteel, 0.8f));
    if (look.stacks) {
        // The pipes stand behind the cab at a depth beyond the shell, so their lower ends
        // disappear behind the body.
        const float x = s.seat.x - 0.66f;
        const float top = s.seat.y + kDriverHeadAbove + 0.15f;
        m.Bar({x, e.y1 - 0.05f}, {x, top}, 0.08f, kStacksZ, kChrome, false);
        m.Bar({x - 0.05f, top}, {x + 0.05f, top + 0.04f}, 0.06f, kStacksZ - 0.002f, kSteel);
    }

    // The shell: the physics outline, inked round, lit from above.
    m.Outline(shape, kOutlineZ, 0.045f, kInk);
    m.Polygon(shape, kShellZ, light, dark);
    const float h = e.y1 - e.y0;
    m.Polygon(Band(shape, e.y1 - h * 0.16f, e.y1), kPaintZ, Mix(paint, Color::white(), 0.4f));
    m.Polygon(Band(shape, e.y0, e.y0 + h * 0.12f), kPaintZ, Scale(paint, 0.5f));
    Decal(m, s, e, damaged);
    Cab(m, s, e, paint, glass, damaged);

    // Fenders over the tyres (behind them), bumpers, lights.
    for (Vector2 w : {s.backWheel, s.frontWheel})
        m.Ring(w, s.wheelRadius + 0.03f, s.wheelRadius + 0.15f, kFenderZ + 0.01f,
               Scale(paint, 0.5f), 28.0f, 152.0f, 20);
    // Damage lowers only the outer end of the front bumper, from 0.06 above the body's bottom to
    // 0.08 below it.
    m.Bar({e.x1 - 0.18f, e.y0 + 0.06f}, {e.x1 + 0.1f, e.y0 + (damaged ? -0.08f : 0.06f)}, 0.13f,
          kLampZ, Scale(kSteel, 0.8f));
    m.Bar({e.x0 - 0.08f, e.y0 + 0.06f}, {e.x0 + 0.18f, e.y0 + 0.06f}, 0.13f, kLampZ,
          Scale(kSteel, 0.8f));
    // The lamp follows the foremost point but is held away from the top and bottom edges. The body
    // must be at least 0.18 tall, since std::clamp needs its lower bound not to exceed the upper
    // one.
    const Vector2 head{e.front.x - 0.1f, std::clamp(e.front.y, e.y0 + 0.1f, e.y1 - 0.08f)};
    m.Disc(head, 0.085f, kLampZ, kInk, 14);
    m.Disc(head, 0.065f, kLampZ - 0.002f,
           damaged ? Color{0.35f, 0.35f, 0.32f, 1} : Color{1.0f, 0.95f, 0.7f, 1}, 14);
    const Vector2 tail{e.back.x + 0.07f, std::clamp(e.back.y + 0.05f, e.y0 + 0.1f, e.y1 - 0.06f)};
    m.Box(tail.x - 0.05f, tail.y - 0.07f, tail.x + 0.05f, tail.y + 0.07f, kLampZ,
          damaged ? Color{0.3f, 0.1f, 0.1f, 1} : Color{0.95f, 0.15f, 0.1f, 1});

    if (damaged) {
        // Soot, dents and cracked glass.
        const float w = e.x1 - e.x0;
        // Soot goes at 20, 50 and 80 per cent of the length with the middle blot higher. The radii
        // grow towards the nose: 0.22, 0.30 and 0.38 of the body's height, stretched by 1.3
        // sideways.
        for (int k = 0; k < 3; ++k) {
            const float cx = e.x0 + w * (0.2f + 0.3f * k);
            const float cy = e.y0 + h * (0.35f + 0.2f * (k % 2));
            Poly blot;
            for (int i = 0; i < 7; ++i) {
                const float a = kTau * i / 7.0f;
                const float r = h * (0.22f + 0.08f * ((i * 3 + k) % 3));
                blot.push_back({cx + std::cos(a) * r * 1.3f, cy + std::sin(a) * r});
            }
            // At 0.006 in front of kDecalZ the soot covers every decal, whose nearest layer, the
            // digits, is only 0.004 in front.
            m.Polygon(ClipTo(blot, shape), kDecalZ - 0.006f, Color{0.12f, 0.11f, 0.1f, 1});
        }
        for (int k = 0; k < 3; ++k) {
            // Each dent is a dark wedge 0.09 deep whose base starts just above the body, so that
            // clipping leaves it flush with the top edge.
            const float x = e.x0 + w * (0.3f + 0.22f * k);
            m.Polygon(
                ClipTo({{x - 0.12f, e.y1 + 0.01f}, {x + 0.14f, e.y1 + 0.01f}, {x, e.y1 - 0.09f}},
                       shape),
                kDecalZ - 0.008f, Scale(paint, 0.45f));
        }
        // The cracks radiate from a point ahead of the driver's seat. Their depth is in front of
        // the glass and its reflection but behind the driver.
        const Vector2 c{s.seat.x + 0.3f, s.seat.y + 0.8f};
        for (int k = 0; k < 5; ++k) {
            const float a = kTau * (k / 5.0f + 0.05f);
            m.Bar(c, c + Vector2(std::cos(a), std::sin(a)) * 0.28f, 0.018f, kCabBackZ - 0.005f,
                  Color{0.85f, 0.9f, 0.95f, 1}, false);
        }
    }
    return m;
}

// Draws the wheel round its own hub, so that it can be turned about the origin. The lugs reach
// exactly wheelRadius, which keeps the drawn tyre the size the spec gives.
ArtMesh Wheel(const CarSpec& s) {
    const CarLook& look = s.look;
    const float r = s.wheelRadius;
    const Color rubber = look.tyre;
    const Color wall = Mix(look.tyre, Color::white(), 0.12f);
    ArtMesh m;
    // Tread lugs round the rim of the tyre, its body and sidewall, then the rim.
    const int lugs = std::max(10, static_cast<int>(std::lround(kTau * r / 0.21f)));
    const float pitch = 360.0f / static_cast<float>(lugs);
    // The tyre's disc stops at 0.88 r while the lugs begin at 0.84 r or less, so they overlap it
    // and the gaps between them show as notches.
    m.Disc({0, 0}, r * 0.88f, 0.01f, rubber, 32);
    for (int i = 0; i < lugs; ++i) {
        const float a = pitch * static_cast<float>(i);
        switch (look.tread) {
            case TruckTread::Blocks:
                m.Ring({0, 0}, r * 0.84f, r, 0.01f, rubber, a, a + pitch * 0.62f, 2);
                break;
            case TruckTread::Chevron:
                // Two rows of lugs half a pitch apart.
                m.Ring({0, 0}, r * 0.84f, r * 0.93f, 0.01f, rubber, a, a + pitch * 0.55f, 2);
                // The outer row starts 0.35 of a pitch after the inner one. At a pitch of 24
                // degrees the inner lug covers 0 to 13.2 and the outer 8.4 to 20.4; they also
                // overlap between 0.92 r and 0.93 r, so each pair joins up.
                m.Ring({0, 0}, r * 0.92f, r, 0.01f, rubber, a + pitch * 0.35f, a + pitch * 0.85f,
                       2);
                break;
            case TruckTread::Paddles:
                // Paddles use every second position, which leaves wide gaps between fewer, longer
                // lugs.
                if (i % 2 == 0)
                    m.Ring({0, 0}, r * 0.8f, r, 0.01f, rubber, a, a + pitch * 0.7f, 2);
                break;
        }
    }
    m.Ring({0, 0}, r * 0.6f, r * 0.82f, 0.0f, wall, 0.0f, 360.0f, 32);
    m.Ring({0, 0}, r * 0.72f, r * 0.74f, -0.002f, Mix(wall, Color::white(), 0.15f), 0.0f, 360.0f,
           32);
    m.Disc({0, 0}, r * 0.6f, -0.004f, Scale(look.rim, 0.7f), 28);
    m.Disc({0, 0}, r * 0.54f, -0.006f, look.rim, 28);
    // Holes between the spokes show the spin.
    for (int k = 0; k < 5; ++k) {
        const float a = kTau * k / 5.0f;
        m.Disc(Vector2(std::cos(a), std::sin(a)) * (r * 0.36f), r * 0.1f, -0.008f,
               Scale(look.rim, 0.35f), 12);
    }
    m.Disc({0, 0}, r * 0.17f, -0.008f, Scale(look.rim, 0.82f), 16);
    for (int k = 0; k < 6; ++k) {
        const float a = kTau * (k + 0.5f) / 6.0f;
        m.Disc(Vector2(std::cos(a), std::sin(a)) * (r * 0.24f), r * 0.03f, -0.01f, kSteel, 6);
    }
    return m;
}

// Centred on the origin and sized by the driver constants; whoever places it has to lift it by
// half its height to rest it on the seat.
ArtMesh Torso(const CarSpec& s) {
    const Color suit = s.look.suit;
    const Color shade = Scale(suit, 0.72f);
    const float w = kDriverTorsoWidth;
    const float h = kDriverTorsoHeight;
    ArtMesh m;
    m.Polygon({{-w / 2, -h / 2},
               {w / 2, -h / 2},
               {w / 2 + 0.02f, h / 2 - 0.12f},
               {w / 2 - 0.06f, h / 2},
               {-w / 2 + 0.04f, h / 2},
               {-w / 2 - 0.02f, h / 2 - 0.1f}},
              0.0f, Mix(suit, Color::white(), 0.15f), shade);
    // The belt across the chest, the arm reaching for the wheel, the glove.
    m.Bar({-w / 2 + 0.02f, h / 2 - 0.08f}, {w / 2 - 0.04f, -0.05f}, 0.05f, -0.004f, kInk);
    const Vector2 shoulder{0.04f, h / 2 - 0.1f};
    const Vector2 elbow{0.2f, 0.02f};
    // Once placed, the glove is 0.38 ahead of the seat, the middle of the steering wheel that Cab
    // draws from 0.3 to 0.46. Moving one calls for moving the other.
    const Vector2 hand{0.38f, 0.12f};
    m.Bar(shoulder, elbow, 0.1f, -0.008f, shade);
    m.Bar(elbow, hand, 0.09f, -0.008f, shade);
    m.Disc(hand, 0.06f, -0.01f, kInk, 10);
    return m;
}

// The shell has the crash sensor's radius, so the helmet the player sees matches that size; only
// the ink edge goes 0.02 beyond it.
ArtMesh Helmet(const CarSpec& s) {
    const Color shell = s.look.helmet;
    const float r = kCrashSensorRadius;
    ArtMesh m;
    m.Disc({0, 0}, r + 0.02f, 0.004f, kInk, 28);
    // Lit from above: the upper half lighter.
    m.Disc({0, 0}, r, 0.0f, Scale(shell, 0.82f), 28);
    m.Ring({0, 0}, 0.0f, r, -0.001f, Mix(shell, Color::white(), 0.2f), 20.0f, 160.0f, 16);
    // A stripe from 70 to 200 degrees runs over the crown and down the back, clear of the visor,
    // which faces 0 degrees.
    m.Ring({0, 0}, r * 0.55f, r * 0.8f, -0.003f, s.look.accent, 70.0f, 200.0f, 14);
    // The visor on the face (the truck faces +x) with a glint.
    m.Polygon({{r * 0.05f, -r * 0.25f},
               {r * 0.95f, -r * 0.3f},
               {r * 0.98f, r * 0.25f},
               {r * 0.1f, r * 0.3f}},
              -0.005f, Color{0.12f, 0.16f, 0.22f, 1}, Color{0.05f, 0.06f, 0.09f, 1});
    m.Bar({r * 0.3f, r * 0.18f}, {r * 0.75f, r * 0.14f}, 0.025f, -0.007f,
          Color{0.7f, 0.85f, 1.0f, 1});
    return m;
}

// Drawn upright with unit length, from y = 0 at the wheel to y = 1 at the mount. Users stretch
// only y to the real distance, so the width stays the same while the coils open or close.
ArtMesh Spring(const CarSpec& s) {
    ArtMesh m;
    const Color coil = s.look.trim;
    // The damper's body and rod, and a coil round them.
    m.Box(-0.05f, 0.0f, 0.05f, 0.55f, 0.0f, kSteel);
    m.Box(-0.025f, 0.5f, 0.025f, 1.0f, 0.002f, kChrome);
    const int turns = 6;
    for (int k = 0; k < turns; ++k) {
        // Six turns fill 0.08 to 0.92, each 0.14 tall. The first goes from 0.08 on the left to
        // 0.15 on the right and back to 0.22, where the next begins.
        const float y0 = 0.08f + 0.84f * k / turns;
        const float y1 = 0.08f + 0.84f * (k + 0.5f) / turns;
        const float y2 = 0.08f + 0.84f * (k + 1.0f) / turns;
        m.Bar({-0.09f, y0}, {0.09f, y1}, 0.035f, -0.004f, coil, false);
        // The returning half of each turn is darker and slightly farther from the camera, so it
        // reads as the far side of the coil.
        m.Bar({0.09f, y1}, {-0.09f, y2}, 0.035f, -0.002f, Scale(coil, 0.7f), false);
    }
    return m;
}

// Drawn along +x with unit length and its joint at the origin, so placing it means stretching x
// and turning it about the pivot.
ArtMesh Arm() {
    ArtMesh m;
    m.Bar({0, 0}, {1, 0}, 0.09f, 0.0f, Scale(kSteel, 0.85f));
    m.Disc({0, 0}, 0.06f, -0.002f, kSteel, 10);
    return m;
}

}  // namespace

Vector2 SpringMount(const CarSpec& car, Vector2 wheelAnchor) {
    const Extent e = Measure(car.bodyShape);
    // A wheel with positive x counts as the front one, so inward is towards x = 0 from either end.
    const float inward = wheelAnchor.x > 0.0f ? -1.0f : 1.0f;
    // For an anchor at (1.2, -0.5), a wheel radius of 0.5 and a body bottom at -0.3, the strut's
    // top is at (1.0, -0.1): 0.2 inward, and 0.2 above the bottom.
    return {wheelAnchor.x + inward * 0.4f * car.wheelRadius, e.y0 + 0.2f};
}

Vector2 ArmPivot(const CarSpec& car, Vector2 wheelAnchor) {
    const Extent e = Measure(car.bodyShape);
    const float inward = wheelAnchor.x > 0.0f ? -1.0f : 1.0f;
    // The same anchor gives a pivot at (0.35, -0.34). The extra 0.35 beyond the wheel's radius
    // keeps the joint clear of the tyre.
    return {wheelAnchor.x + inward * (car.wheelRadius + 0.35f), e.y0 - 0.04f};
}

// The spec's bodyShape must hold at least one point, because Body measures it from its first.
TruckArt MakeTruckArt(const CarSpec& car) {
    TruckArt art;
    art.body = Body(car, false);
    art.bodyDamaged = Body(car, true);
    art.wheel = Wheel(car);
    art.torso = Torso(car);
    art.head = Helmet(car);
    art.spring = Spring(car);
    art.arm = Arm();
    return art;
}

std::shared_ptr<Texture> PaintTruckPicture(const CarSpec& car, int width, int height) {
    const TruckArt art = MakeTruckArt(car);
    // The instances hold pointers to meshes in art and struts, so both must live and stay
    // unchanged until PaintArt returns.
    std::vector<ArtInstance> parts;
    // Struts and arms are drawn at rest, stretched the same way the suspension does in play.
    std::vector<ArtMesh> struts;
    for (Vector2 w : {car.backWheel, car.frontWheel}) {
        ArtMesh s;
        const Vector2 mount = SpringMount(car, w);
        const Vector2 d = mount - w;
        const float len = d.magnitude();
        // The spring mesh points along +y, which is 90 degrees, hence the subtraction. A mount
        // straight above the wheel gives 0; an offset of (-0.2, 0.4) gives about 26.6 degrees.
        const float deg = std::atan2(d.y, d.x) * 360.0f / kTau - 90.0f;
        // Vertices come in threes, one triangle each. The rebuilt triangle takes its depth and
        // colour from the first of them, so the depth offset is already in the mesh and the strut
        // is later placed at depth 0.
        for (size_t i = 0; i + 2 < art.spring.vertices().size(); i += 3) {
            Vector2 p[3];
            for (int k = 0; k < 3; ++k) {
                const ArtMesh::Vertex& v = art.spring.vertices()[i + k];
                p[k] = {v.position.x, v.position.y * len};
            }
            s.Triangle(p[0], p[1], p[2], art.spring.vertices()[i].position.z + kSpringDepth,
                       art.spring.vertices()[i].color);
        }
        ArtMesh placed;
        placed.Append(s, w, deg);
        const Vector2 pivot = ArmPivot(car, w);
        const Vector2 a = w - pivot;
        ArtMesh arm;
        // Stretches x only, keeping the arm's thickness. It already lies along +x, so its angle
        // below needs no correction of 90 degrees.
        for (size_t i = 0; i + 2 < art.arm.vertices().size(); i += 3) {
            Vector2 p[3];
            for (int k = 0; k < 3; ++k) {
                const ArtMesh::Vertex& v = art.arm.vertices()[i + k];
                p[k] = {v.position.x * a.magnitude(), v.position.y};
            }
            arm.Triangle(p[0], p[1], p[2], art.arm.vertices()[i].position.z + kArmDepth,
                         art.arm.vertices()[i].color);
        }
        placed.Append(arm, pivot, std::atan2(a.y, a.x) * 360.0f / kTau);
        // All struts are stored before the later loop takes their addresses; a push_back after
        // that could move the elements and leave the pointers dangling.
        struts.push_back(std::move(placed));
    }
    // The parts where the template puts them, at its depths: wheels in front of the body, the
    // driver behind it.
    for (const ArtMesh& s : struts)
        parts.push_back({&s, {0, 0}, 0, 0});
    parts.push_back({&art.body, {0, 0}, 0, 0});
    parts.push_back({&art.wheel, car.backWheel, 0, kWheelDepth});
    parts.push_back({&art.wheel, car.frontWheel, 0, kWheelDepth});
    // Half the torso's height lifts its centred mesh so that its lower edge rests on the seat.
    parts.push_back({&art.torso, car.seat + Vector2(0, kDriverTorsoHeight / 2), 0, kDriverDepth});
    parts.push_back({&art.head, car.seat + Vector2(0, kDriverHeadAbove), 0, kDriverDepth});
    // Fit the truck's box into the picture with a margin, keeping its proportions.
    Rect box = art.body.Bounds();
    // Widens the box to the union of itself and r. It starts as the bounds of the body mesh, cab
    // included, and the squares round the two wheels are added.
    auto grow = [&](const Rect& r) {
        const float x0 = std::min(box.xMin(), r.xMin());
        const float y0 = std::min(box.yMin(), r.yMin());
        const float x1 = std::max(box.xMax(), r.xMax());
        const float y1 = std::max(box.yMax(), r.yMax());
        box = Rect(x0, y0, x1 - x0, y1 - y0);
    };
    for (Vector2 w : {car.backWheel, car.frontWheel})
        grow(Rect(w.x - car.wheelRadius, w.y - car.wheelRadius, 2 * car.wheelRadius,
                  2 * car.wheelRadius));
    // The margin is 8 per cent of the longer side and is the same all round: a box of 4 by 2 gets
    // 0.32 on each side and becomes 4.64 by 2.64.
    const float margin = 0.08f * std::max(box.width, box.height);
    float vw = box.width + 2 * margin;
    float vh = box.height + 2 * margin;
    // The height must be above zero. The view only ever grows to match this ratio, so nothing
    // inside the margin is cropped: 4.64 by 2.64 has a ratio of 1.76, so a 256 by 128 picture
    // widens it to 5.28, while a square one raises its height to 4.64.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (vw / vh < aspect)
        vw = vh * aspect;
    else
        vh = vw / aspect;
    // Centring the enlarged view on the box shares the added space equally between opposite sides.
    const Vector2 c{box.x + box.width / 2, box.y + box.height / 2};
    return PaintArt(parts, Rect(c.x - vw / 2, c.y - vh / 2, vw, vh), width, height);
}

}  // namespace gpr
