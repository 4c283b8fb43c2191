/*
 * Paints the world's sprites from code into one texture atlas. PaintWorldAtlas goes through the
 * sprite numbers, has DrawSprite build a mesh in world units around the sprite's pivot, rasterises
 * it at the size of its atlas rectangle, copies the pixels in and lets BleedEdges colour the
 * transparent surroundings. The drawing functions stack flat shapes by depth, where a smaller z
 * lies in front, so an ink shape at a slightly larger z shows only as a border. The atlas is the
 * only thing that carries over from one sprite to the next.
 */
#include "tools/artgen/WorldArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gpr::artgen {

namespace {

constexpr float kTau = 6.2831853f;
const Color kInk{0.12f, 0.1f, 0.09f, 1.0f};
const Color kWhite{0.97f, 0.97f, 0.95f, 1.0f};

// Scales brightness and leaves alpha alone. Factors above 1 lighten, and the clamp keeps channels
// in range: a red of 0.88 times 1.15 would be 1.012 and is held at 1.
Color Shade(const Color& c, float f) {
    return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f),
            std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}

void InkedBar(ArtMesh& m, Vector2 a, Vector2 b, float w, float z, const Color& fill,
              float ink = 0.05f) {
    m.Bar(a, b, w + 2 * ink, z + 0.01f, kInk);
    m.Bar(a, b, w, z, fill);
}

// The outline sits 0.01 behind the fill. Details laid on the shape need a z below the fill's, and
// a neighbour closer than 0.01 in depth can end up in front of this ink.
void InkedPolygon(ArtMesh& m, const std::vector<Vector2>& pts, float z, const Color& top,
                  const Color& bottom, float ink = 0.05f) {
    m.Outline(pts, z + 0.01f, ink, kInk);
    m.Polygon(pts, z, top, bottom);
}

// Block letters on a unit cell (0..1 wide, 0..1 tall) drawn with round bars.
void Letter(ArtMesh& m, char ch, Vector2 at, float h, float stroke, float z, const Color& c) {
    // Cells are narrower than tall, and P maps the unit cell to world units with its origin at the
    // lower left. Strokes are centred on the cell's lines, so they reach half a stroke beyond it.
    const float w = h * 0.62f;
    auto P = [&](float x, float y) { return at + Vector2(x * w, y * h); };
    auto bar = [&](float x0, float y0, float x1, float y1) {
        m.Bar(P(x0, y0), P(x1, y1), stroke, z, c);
    };
    // Only the letters of START and FINISH have shapes. Another character draws nothing, yet Word
    // still leaves room for it, so a new word may need new cases here.
    switch (ch) {
        case 'S':
            bar(1, 1, 0, 1);
            bar(0, 1, 0, 0.5f);
            bar(0, 0.5f, 1, 0.5f);
            bar(1, 0.5f, 1, 0);
            bar(1, 0, 0, 0);
            break;
        case 'T':
            bar(0, 1, 1, 1);
            bar(0.5f, 1, 0.5f, 0);
            break;
        case 'A':
            bar(0, 0, 0.5f, 1);
            bar(0.5f, 1, 1, 0);
            bar(0.22f, 0.42f, 0.78f, 0.42f);
            break;
        case 'R':
            bar(0, 0, 0, 1);
            bar(0, 1, 0.8f, 1);
            bar(0.8f, 1, 1, 0.78f);
            bar(1, 0.78f, 0.8f, 0.5f);
            bar(0.8f, 0.5f, 0, 0.5f);
            bar(0.45f, 0.5f, 1, 0);
            break;
        case 'F':
            bar(0, 0, 0, 1);
            bar(0, 1, 1, 1);
            bar(0, 0.52f, 0.8f, 0.52f);
            break;
        case 'I':
            bar(0.5f, 0, 0.5f, 1);
            break;
        case 'N':
            bar(0, 0, 0, 1);
            bar(0, 1, 1, 0);
            bar(1, 0, 1, 1);
            break;
        case 'H':
            bar(0, 0, 0, 1);
            bar(1, 0, 1, 1);
            bar(0, 0.5f, 1, 0.5f);
            break;
        default:
            break;
    }
}

// A word centred on c, each letter h tall.
void Word(ArtMesh& m, const std::string& word, Vector2 c, float h, float z, const Color& fill) {
    // The cell width must stay the same factor of h as in Letter, or the spacing no longer fits
    // the shapes.
    const float w = h * 0.62f;
    const float gap = h * 0.3f;
    float width = 0.0f;
    for (char ch : word)
        width += (ch == 'I' ? w * 0.3f : w) + gap;
    // The loop adds a gap after the last letter too; taking it off keeps the word centred. FINISH
    // at h = 0.5 has four letters of 0.31, two of 0.093 and five gaps of 0.15, 2.176 in all, so it
    // starts 1.088 left of the centre.
    width -= gap;
    float x = c.x - width / 2;
    const float stroke = h * 0.2f;
    for (char ch : word) {
        const float cw = ch == 'I' ? w * 0.3f : w;
        const Vector2 at{ch == 'I' ? x - w * 0.35f : x, c.y - h / 2};
        Letter(m, ch, at, h, stroke + 0.06f, z + 0.005f, kInk);
        Letter(m, ch, at, h, stroke, z, fill);
        x += cw + gap;
    }
}

// A crown of leaves: overlapping discs, darker behind, lit from the upper left.
void Crown(ArtMesh& m, Vector2 c, float r, const Color& leaf) {
    // Offsets are in units of r, so the crown scales as a whole. The loops below count to 6 and
    // must follow the length of this array.
    const Vector2 lobes[] = {{-0.55f, -0.1f}, {0.55f, -0.15f}, {0.0f, 0.35f},
                             {-0.3f, 0.25f},  {0.3f, 0.3f},    {0.0f, -0.25f}};
    // The ink discs all lie behind the whole set of leaf discs, so ink shows round the crown's
    // outline and not between the lobes.
    for (const Vector2& l : lobes)
        m.Disc(c + l * r, r * 0.62f + 0.05f, 0.3f, kInk, 24);
    // Each lobe is a little nearer and lighter than the one before, from 0.8 to 1.0 of the leaf
    // colour, which keeps overlapping lobes apart without ink lines.
    for (size_t i = 0; i < 6; ++i)
        m.Disc(c + lobes[i] * r, r * 0.62f, 0.2f - 0.01f * i, Shade(leaf, 0.8f + 0.04f * i), 24);
    // Light catches the upper left of each lobe.
    for (size_t i = 0; i < 6; ++i)
        m.Disc(c + lobes[i] * r + Vector2(-0.12f, 0.14f) * r, r * 0.32f, 0.1f - 0.01f * i,
               Shade(leaf, 1.15f), 18);
}

ArtMesh Tree() {
    ArtMesh m;
    const Color bark{0.45f, 0.3f, 0.18f, 1};
    InkedPolygon(m, {{-0.16f, 0.0f}, {0.16f, 0.0f}, {0.1f, 1.6f}, {-0.1f, 1.6f}}, 0.5f, bark,
                 Shade(bark, 0.7f));
    // The branch shares the trunk's z, so its ink falls behind the trunk's fill and draws no line
    // across the joint.
    InkedBar(m, {0.0f, 1.1f}, {0.42f, 1.55f}, 0.1f, 0.5f, bark);
    Crown(m, {0.0f, 2.15f}, 0.8f, {0.3f, 0.58f, 0.22f, 1});
    return m;
}

// Stacks four needle triangles from the bottom up, each narrower and nearer than the last. Tier 0
// spans 0.45 to 1.5 and tier 1 begins at 1.07, so each tier covers the tip of the one below.
void Tiers(ArtMesh& m, bool snowy) {
    const Color needles{0.16f, 0.42f, 0.26f, 1};
    for (int t = 0; t < 4; ++t) {
        const float base = 0.45f + 0.62f * t;
        const float half = 0.78f - 0.16f * t;
        const float top = base + 1.05f - 0.08f * t;
        // Steps of 0.05 leave room for a tier's own layers: the flank and snow come at most 0.01
        // forward, and the next tier's ink is still 0.04 in front of this z.
        const float z = 0.3f - 0.05f * t;
        const std::vector<Vector2> tri{{-half, base}, {half, base}, {0.0f, top}};
        InkedPolygon(m, tri, z, Shade(needles, 1.1f), Shade(needles, 0.75f));
        // The shaded right flank.
        m.Polygon({{0.0f, base}, {half, base}, {0.0f, top}}, z - 0.005f, Shade(needles, 0.8f),
                  Shade(needles, 0.65f));
        if (snowy) {
            // The cap is the top 45 percent of the tier. A triangle narrows linearly, so 0.45 of
            // the half width lands exactly on its sides: tier 0 gets snow from 1.0275 up to 1.5,
            // 0.351 wide each way at the lower edge.
            const float s = 0.45f;
            m.Polygon({{-half * s, base + (top - base) * (1 - s)},
                       {half * s, base + (top - base) * (1 - s)},
                       {0.0f, top}},
                      z - 0.01f, kWhite, Shade(kWhite, 0.9f));
            // A small drift on the left corner; its raised point stays inside the tier's slope.
            m.Polygon({{-half, base}, {-half * 0.4f, base}, {-half * 0.55f, base + 0.12f}},
                      z - 0.01f, kWhite);
        }
    }
}

ArtMesh Pine(bool snowy) {
    ArtMesh m;
    const Color bark{0.4f, 0.27f, 0.17f, 1};
    InkedPolygon(m, {{-0.12f, 0.0f}, {0.12f, 0.0f}, {0.09f, 0.8f}, {-0.09f, 0.8f}}, 0.5f, bark,
                 Shade(bark, 0.7f));
    Tiers(m, snowy);
    return m;
}

ArtMesh Cactus() {
    ArtMesh m;
    const Color skin{0.36f, 0.6f, 0.3f, 1};
    // Draws an inked bar with two dark ribs and a light one, all placed across the limb's
    // direction, so a and b must differ. For a limb drawn upwards, side points left, which puts
    // the light rib left of the middle.
    auto limb = [&](Vector2 a, Vector2 b, float w, float z) {
        InkedBar(m, a, b, w, z, skin);
        // Ribs down the limb.
        const Vector2 d = (b - a).normalized();
        const Vector2 side{-d.y, d.x};
        m.Bar(a + side * (w * 0.22f), b + side * (w * 0.22f), 0.03f, z - 0.005f, Shade(skin, 0.7f));
        m.Bar(a - side * (w * 0.22f), b - side * (w * 0.22f), 0.03f, z - 0.005f, Shade(skin, 0.7f));
        m.Bar(a + side * (w * 0.1f), b + side * (w * 0.1f), 0.03f, z - 0.006f, Shade(skin, 1.2f));
    };
    limb({0.0f, 0.0f}, {0.0f, 1.95f}, 0.34f, 0.3f);
    limb({-0.45f, 0.9f}, {-0.45f, 1.45f}, 0.22f, 0.35f);
    // The joining piece is deeper than the trunk, so the trunk's fill and ink cover its inner end
    // at x = 0 and the arm seems to come from behind.
    InkedBar(m, {-0.45f, 0.82f}, {0.0f, 0.82f}, 0.2f, 0.36f, skin);
    limb({0.42f, 1.15f}, {0.42f, 1.7f}, 0.22f, 0.35f);
    InkedBar(m, {0.42f, 1.08f}, {0.0f, 1.08f}, 0.2f, 0.36f, skin);
    m.Disc({0.0f, 2.1f}, 0.07f, 0.2f, {0.95f, 0.45f, 0.6f, 1}, 10);
    return m;
}

ArtMesh Bush() {
    ArtMesh m;
    const Color leaf{0.28f, 0.55f, 0.24f, 1};
    const Vector2 lobes[] = {
        {-0.42f, 0.25f}, {0.4f, 0.22f}, {0.0f, 0.42f}, {-0.15f, 0.2f}, {0.2f, 0.3f}};
    // Ink goes behind all the leaf discs here too, giving one outline round the whole bush. The
    // fill loops below count to 5 and must match the array.
    for (const Vector2& l : lobes)
        m.Disc(l, 0.36f, 0.3f, kInk, 20);
    for (size_t i = 0; i < 5; ++i)
        m.Disc(lobes[i], 0.31f, 0.2f - 0.01f * i, Shade(leaf, 0.85f + 0.05f * i), 20);
    for (size_t i = 0; i < 5; ++i)
        m.Disc(lobes[i] + Vector2(-0.06f, 0.08f), 0.14f, 0.1f - 0.01f * i, Shade(leaf, 1.2f), 14);
    m.Disc({0.25f, 0.45f}, 0.05f, 0.05f, {0.95f, 0.3f, 0.3f, 1}, 8);
    m.Disc({-0.3f, 0.35f}, 0.05f, 0.05f, {0.95f, 0.85f, 0.3f, 1}, 8);
    return m;
}

ArtMesh Rock() {
    ArtMesh m;
    const Color stone{0.55f, 0.54f, 0.52f, 1};
    const std::vector<Vector2> body{{-0.6f, 0.0f},  {0.62f, 0.0f},  {0.5f, 0.42f},
                                    {0.12f, 0.78f}, {-0.35f, 0.7f}, {-0.58f, 0.35f}};
    InkedPolygon(m, body, 0.3f, Shade(stone, 1.1f), Shade(stone, 0.8f));
    // Facets: the lit top and the shaded right.
    m.Polygon({{-0.35f, 0.7f}, {0.12f, 0.78f}, {0.05f, 0.48f}, {-0.4f, 0.45f}}, 0.25f,
              Shade(stone, 1.3f));
    // Shares the edge from (0.05, 0.48) to (0.12, 0.78) with the lit facet, so no strip of the
    // body's colour shows between the two. Moving one of these points means moving it in both.
    m.Polygon({{0.05f, 0.48f}, {0.12f, 0.78f}, {0.5f, 0.42f}, {0.62f, 0.0f}, {0.2f, 0.0f}}, 0.25f,
              Shade(stone, 0.75f));
    m.Bar({-0.2f, 0.3f}, {0.0f, 0.18f}, 0.025f, 0.2f, Shade(stone, 0.55f));
    return m;
}

ArtMesh Fence() {
    ArtMesh m;
    const Color wood{0.66f, 0.46f, 0.28f, 1};
    // The posts are nearer than the rails, so the rails run behind them and stick out 0.18 past
    // the centres of the outer posts.
    for (float x : {-1.3f, 0.0f, 1.3f}) {
        InkedPolygon(m,
                     {{x - 0.09f, 0.0f},
                      {x + 0.09f, 0.0f},
                      {x + 0.09f, 0.85f},
                      {x, 0.95f},
                      {x - 0.09f, 0.85f}},
                     0.2f, Shade(wood, 1.1f), Shade(wood, 0.8f));
    }
    for (float y : {0.35f, 0.68f})
        InkedPolygon(
            m, {{-1.48f, y - 0.06f}, {1.48f, y - 0.06f}, {1.48f, y + 0.06f}, {-1.48f, y + 0.06f}},
            0.3f, Shade(wood, 1.05f), Shade(wood, 0.85f));
    return m;
}

ArtMesh Sign() {
    ArtMesh m;
    InkedBar(m, {0.0f, 0.0f}, {0.0f, 1.1f}, 0.1f, 0.3f, {0.55f, 0.55f, 0.58f, 1});
    // A board of chevrons pointing on.
    InkedPolygon(m, {{-0.45f, 0.95f}, {0.45f, 0.95f}, {0.45f, 1.5f}, {-0.45f, 1.5f}}, 0.2f,
                 {0.95f, 0.25f, 0.2f, 1}, {0.8f, 0.15f, 0.12f, 1});
    // Each chevron is two bars meeting at the right, at y = 1.225, which is the middle of the
    // board between 0.95 and 1.5.
    for (float x : {-0.25f, 0.05f}) {
        m.Bar({x, 1.38f}, {x + 0.16f, 1.225f}, 0.08f, 0.1f, kWhite);
        m.Bar({x + 0.16f, 1.225f}, {x, 1.07f}, 0.08f, 0.1f, kWhite);
    }
    return m;
}

ArtMesh StartBanner() {
    ArtMesh m;
    const Color pole{0.6f, 0.62f, 0.66f, 1};
    for (float x : {-2.8f, 2.8f}) {
        InkedBar(m, {x, 0.0f}, {x, 3.35f}, 0.14f, 0.3f, pole);
        m.Disc({x, 3.4f}, 0.12f, 0.2f, {0.95f, 0.8f, 0.2f, 1}, 12);
    }
    InkedPolygon(m, {{-2.75f, 2.35f}, {2.75f, 2.35f}, {2.75f, 3.25f}, {-2.75f, 3.25f}}, 0.25f,
                 {0.25f, 0.7f, 0.35f, 1}, {0.15f, 0.5f, 0.25f, 1});
    m.Box(-2.75f, 2.35f, 2.75f, 2.45f, 0.2f, {0.95f, 0.8f, 0.2f, 1});
    m.Box(-2.75f, 3.15f, 2.75f, 3.25f, 0.2f, {0.95f, 0.8f, 0.2f, 1});
    Word(m, "START", {0.0f, 2.8f}, 0.52f, 0.1f, kWhite);
    // Pennants along a line under the banner.
    for (int i = 0; i < 9; ++i) {
        // Nine pennants 0.6 apart run from -2.4 to 2.4, symmetric about the middle, with three
        // colours taking turns.
        const float x = -2.4f + 0.6f * i;
        const Color c =
            i % 3 == 0 ? Color{0.95f, 0.3f, 0.25f, 1}
                       : (i % 3 == 1 ? Color{0.95f, 0.8f, 0.2f, 1} : Color{0.25f, 0.55f, 0.95f, 1});
        m.Triangle({x - 0.18f, 2.3f}, {x + 0.18f, 2.3f}, {x, 1.95f}, 0.22f, c);
    }
    return m;
}

ArtMesh FinishGate() {
    ArtMesh m;
    // Two chequered pillars and an arch of chequer with the word on it.
    for (float x : {-2.7f, 2.7f}) {
        // Only the outline is drawn for the pillar, since the squares below fill it: 16 rows of
        // 0.256 make 4.096, just under its height of 4.1. The board, being nearer, hides the top
        // rows.
        m.Outline({{x - 0.25f, 0.0f}, {x + 0.25f, 0.0f}, {x + 0.25f, 4.1f}, {x - 0.25f, 4.1f}},
                  0.31f, 0.05f, kInk);
        for (int row = 0; row < 16; ++row) {
            for (int col = 0; col < 2; ++col) {
                const float y = 0.256f * row;
                const Color c = (row + col) % 2 == 0 ? kInk : kWhite;
                m.Box(x - 0.25f + 0.25f * col, y, x + 0.25f * col, y + 0.256f, 0.3f, c);
            }
        }
    }
    InkedPolygon(m, {{-2.95f, 3.4f}, {2.95f, 3.4f}, {2.95f, 4.6f}, {-2.95f, 4.6f}}, 0.25f,
                 {0.2f, 0.3f, 0.6f, 1}, {0.12f, 0.18f, 0.42f, 1});
    // 24 columns of 0.245833 fill the board's width of 5.9. The two strips cover 3.4 to 3.64 and
    // 4.36 to 4.6, leaving the space between them for the word, whose letters run from 3.71 to
    // 4.21.
    for (int col = 0; col < 24; ++col) {
        for (int row = 0; row < 2; ++row) {
            const float x = -2.95f + 0.245833f * col;
            const Color c = (row + col) % 2 == 0 ? kInk : kWhite;
            m.Box(x, 3.4f + 0.12f * row, x + 0.245833f, 3.52f + 0.12f * row, 0.2f, c);
            m.Box(x, 4.36f + 0.12f * row, x + 0.245833f, 4.48f + 0.12f * row, 0.2f, c);
        }
    }
    Word(m, "FINISH", {0.0f, 3.96f}, 0.5f, 0.1f, {0.98f, 0.85f, 0.25f, 1});
    return m;
}

ArtMesh KickerFlag() {
    ArtMesh m;
    InkedBar(m, {0.0f, 0.0f}, {0.0f, 2.0f}, 0.07f, 0.3f, {0.85f, 0.85f, 0.88f, 1});
    const std::vector<Vector2> flag{{0.03f, 1.95f}, {0.58f, 1.68f}, {0.03f, 1.4f}};
    InkedPolygon(m, flag, 0.2f, {1.0f, 0.55f, 0.1f, 1}, {0.9f, 0.35f, 0.05f, 1}, 0.035f);
    m.Polygon({{0.03f, 1.74f}, {0.3f, 1.68f}, {0.03f, 1.6f}}, 0.15f, kWhite);
    return m;
}

// The coin turned by frame × 22.5 degrees: its face narrows to an edge.
ArtMesh Coin(int frame) {
    ArtMesh m;
    // The picture depends only on the size of this cosine, so frames 3 and 5 come out alike, and
    // frame 8 would repeat frame 0. Eight frames are enough for a loop.
    const float turn = std::cos(static_cast<float>(frame) * kTau / 16.0f);
    // At frame 4 the coin is edge on and the cosine is about 0; the floor of 0.12 keeps a thin
    // coin visible where it would otherwise vanish.
    const float sx = std::max(0.12f, std::fabs(turn));
    const float r = 0.27f;
    auto ellipse = [&](float rx, float ry, Vector2 c = Vector2::zero()) {
        std::vector<Vector2> pts;
        for (int i = 0; i < 32; ++i) {
            const float a = kTau * i / 32.0f;
            pts.push_back(c + Vector2(std::cos(a) * rx, std::sin(a) * ry));
        }
        return pts;
    };
    const Color gold{0.98f, 0.78f, 0.2f, 1};
    const Color deep{0.78f, 0.5f, 0.08f, 1};
    // The rim's thickness shows on the side turned away.
    const float edge = 0.06f * (1.0f - sx);
    m.Polygon(ellipse(r * sx + edge + 0.025f, r + 0.025f, {edge * 0.5f, 0}), 0.3f, kInk);
    m.Polygon(ellipse(r * sx + edge, r, {edge * 0.5f, 0}), 0.25f, deep);
    m.Polygon(ellipse(r * sx, r), 0.2f, Color{1.0f, 0.88f, 0.35f, 1}, gold);
    m.Polygon(ellipse(r * sx * 0.74f, r * 0.74f), 0.15f, gold, Shade(gold, 0.85f));
    // A star on the face, squeezed as the coin turns.
    if (sx > 0.3f) {
        std::vector<Vector2> inner;
        for (int k = 0; k < 5; ++k) {
            // A quarter turn points up, and the extra tenth puts these inner corners halfway
            // between the star's tips.
            const float a = kTau * (0.25f + 0.1f + k / 5.0f);
            inner.push_back({std::cos(a) * 0.06f * sx, std::sin(a) * 0.06f});
        }
        const Color star{1.0f, 0.95f, 0.6f, 1};
        m.Polygon(inner, 0.1f, star);
        for (int k = 0; k < 5; ++k) {
            const float a = kTau * (0.25f + k / 5.0f);
            // Tip k stands on the side between inner corners k - 1 and k. Adding 4 before the
            // modulo gives k - 1 without a negative index: for k = 0 it is corner 4.
            m.Triangle(inner[static_cast<size_t>((k + 4) % 5)],
                       {std::cos(a) * 0.15f * sx, std::sin(a) * 0.15f},
                       inner[static_cast<size_t>(k)], 0.1f, star);
        }
    }
    // A glint on the upper left.
    m.Polygon(ellipse(r * sx * 0.16f, r * 0.22f, {-r * sx * 0.45f, r * 0.42f}), 0.05f,
              Color{1, 1, 0.9f, 1});
    return m;
}

ArtMesh Sparkle() {
    ArtMesh m;
    const Color glow{1.0f, 1.0f, 0.85f, 1};
    // Four thin triangles along the axes share a base line through the centre; the nearer disc
    // covers the place where they cross.
    for (int k = 0; k < 4; ++k) {
        const float a = kTau * k / 4.0f;
        const Vector2 d{std::cos(a), std::sin(a)};
        const Vector2 s{-d.y, d.x};
        m.Triangle(d * 0.19f, s * 0.035f, s * -0.035f, 0.1f, glow);
    }
    m.Disc({0, 0}, 0.05f, 0.05f, Color{1, 1, 1, 1}, 12);
    return m;
}

ArtMesh FuelCan() {
    ArtMesh m;
    const Color red{0.88f, 0.16f, 0.12f, 1};
    const std::vector<Vector2> body{{-0.26f, -0.34f}, {0.26f, -0.34f}, {0.3f, -0.3f},
                                    {0.3f, 0.2f},     {0.16f, 0.3f},   {-0.26f, 0.3f},
                                    {-0.3f, 0.26f},   {-0.3f, -0.3f}};
    InkedPolygon(m, body, 0.2f, Shade(red, 1.15f), Shade(red, 0.75f), 0.035f);
    // The handle, the spout with its cap, the stamped cross and a highlight.
    InkedBar(m, {-0.2f, 0.3f}, {0.05f, 0.3f}, 0.07f, 0.25f, Shade(red, 0.8f), 0.03f);
    InkedBar(m, {0.2f, 0.26f}, {0.28f, 0.36f}, 0.1f, 0.25f, {0.5f, 0.5f, 0.52f, 1}, 0.03f);
    m.Disc({0.29f, 0.37f}, 0.06f, 0.24f, {0.95f, 0.8f, 0.2f, 1}, 12);
    m.Bar({-0.2f, -0.24f}, {0.2f, 0.16f}, 0.05f, 0.15f, Shade(red, 0.7f));
    m.Bar({-0.2f, 0.16f}, {0.2f, -0.24f}, 0.05f, 0.15f, Shade(red, 0.7f));
    // The panel's z of 0.18 puts it between the body at 0.2 and the cross at 0.15, so it does not
    // hide the cross although it is added later.
    m.Box(-0.24f, -0.28f, 0.24f, 0.22f, 0.18f, Shade(red, 1.0f), Shade(red, 0.85f));
    m.Bar({-0.22f, -0.2f}, {-0.22f, 0.15f}, 0.04f, 0.1f, Color{1.0f, 0.6f, 0.5f, 1});
    return m;
}

// A bold yellow numeral (or '+') with an ink border: the pop's "+100".
ArtMesh Glyph(char ch) {
    // Bit s of an entry switches on bar s of the array all below, so the two orders belong
    // together. The entries for 0 and 1 are not read, because those digits have their own shapes.
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float w = 0.2f;
    const float h = 0.34f;
    const float x0 = -w / 2;
    const float x1 = w / 2;
    const float yb = -h / 2;
    const float yt = h / 2;
    std::vector<std::pair<Vector2, Vector2>> bars;
    if (ch == '+') {
        bars = {{{0.0f, -0.1f}, {0.0f, 0.1f}}, {{-0.1f, 0.0f}, {0.1f, 0.0f}}};
    } else if (ch == '1') {
        // Centred, with a flag at the top, so it reads as a one beside other digits.
        bars = {{{0.02f, yb}, {0.02f, yt}}, {{0.02f, yt}, {-0.06f, yt - 0.07f}}};
    } else if (ch == '0') {
        // An oval, so that it reads as a nought and not as a box.
        constexpr int kSides = 28;
        // Point kSides falls on the same place as point 0, apart from rounding, so the last bar
        // closes the oval.
        auto at = [&](int i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSides;
            return Vector2{0.5f * w * std::cos(a), 0.5f * h * std::sin(a)};
        };
        for (int i = 0; i < kSides; ++i)
            bars.push_back({at(i), at(i + 1)});
    } else {
        // Expects a digit: any other character reaching this branch would index outside the table.
        // DrawSprite passes only '0' to '9' and '+'.
        const int seg = kSegments[ch - '0'];
        const std::pair<Vector2, Vector2> all[7] = {
            {{x0, yt}, {x1, yt}}, {{x1, yt}, {x1, 0}}, {{x1, 0}, {x1, yb}}, {{x0, yb}, {x1, yb}},
            {{x0, 0}, {x0, yb}},  {{x0, yt}, {x0, 0}}, {{x0, 0}, {x1, 0}}};
        for (int s = 0; s < 7; ++s) {
            if (seg & (1 << s))
                bars.push_back(all[s]);
        }
    }
    ArtMesh m;
    // Ink for the whole set of bars lies behind the fills, so the strokes join without dark lines
    // across them. The border is 0.025 on each side, half of 0.11 less 0.06.
    for (const auto& [a, b] : bars)
        m.Bar(a, b, 0.11f, 0.2f, kInk);
    for (const auto& [a, b] : bars)
        m.Bar(a, b, 0.06f, 0.1f, Color{1.0f, 0.88f, 0.25f, 1});
    return m;
}

ArtMesh Ring() {
    ArtMesh m;
    m.Ring({0, 0}, 0.3f, 0.38f, 0.1f, Color{1, 1, 1, 1}, 0.0f, 360.0f, 40);
    return m;
}

// Under zero alpha, the colour of the nearest painted neighbour, a few pixels out.
void BleedEdges(Texture& atlas, const Rect& r) {
    // The box worked on is the sprite's rectangle plus the margin on each side, with x1 and y1
    // exclusive. Texture filtering mixes in the colour of transparent neighbours too, so leaving
    // them black would darken the sprite's edges.
    const int x0 = static_cast<int>(r.x) - kAtlasMargin;
    const int y0 = static_cast<int>(r.y) - kAtlasMargin;
    const int x1 = static_cast<int>(r.xMax()) + kAtlasMargin;
    const int y1 = static_cast<int>(r.yMax()) + kAtlasMargin;
    // A pass carries colour one pixel further out, so the number of passes sets how far it
    // reaches.
    for (int pass = 0; pass < kAtlasMargin + 1; ++pass) {
        std::vector<std::pair<std::pair<int, int>, Color>> fills;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Painted pixels are never changed. One filled by an earlier pass still has zero
                // alpha, so it is averaged again.
                if (atlas.GetPixel(x, y).a > 0.0f)
                    continue;
                Color sum = Color::clear();
                int n = 0;
                for (auto [dx, dy] :
                     {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // Pixels beyond the box are not used as sources, so colour lying past the
                    // margin can't be drawn in.
                    if (nx < x0 || ny < y0 || nx >= x1 || ny >= y1)
                        continue;
                    const Color c = atlas.GetPixel(nx, ny);
                    // Zero alpha with no colour means not reached yet. A filled pixel has zero
                    // alpha but does have colour, so it serves as a source in the next pass.
                    if (c.a <= 0.0f && c.r + c.g + c.b <= 0.0f)
                        continue;
                    sum = sum + Color(c.r, c.g, c.b, 0.0f);
                    ++n;
                }
                if (n > 0)
                    fills.push_back({{x, y}, Color(sum.r / n, sum.g / n, sum.b / n, 0.0f)});
            }
        }
        // Written only after the scan. Filling in place would let a pixel feed the next one in the
        // same pass, and colour would run along the scan direction.
        for (const auto& [at, c] : fills)
            atlas.SetPixel(at.first, at.second, c);
    }
}

}  // namespace

// Coins and digits are picked by their distance from the first of their range, so Coin0 to Coin7
// and Digit0 to Digit9 must stay consecutive and in order in the enum. A value without a drawing
// gives an empty mesh.
ArtMesh DrawSprite(WorldSprite s) {
    const int i = static_cast<int>(s);
    if (s >= WorldSprite::Coin0 && s <= WorldSprite::Coin7)
        return Coin(i - static_cast<int>(WorldSprite::Coin0));
    if (s >= WorldSprite::Digit0 && s <= WorldSprite::Digit9)
        return Glyph(static_cast<char>('0' + i - static_cast<int>(WorldSprite::Digit0)));
    switch (s) {
        case WorldSprite::Tree:
            return Tree();
        case WorldSprite::Pine:
            return Pine(false);
        case WorldSprite::SnowPine:
            return Pine(true);
        case WorldSprite::Cactus:
            return Cactus();
        case WorldSprite::Bush:
            return Bush();
        case WorldSprite::Rock:
            return Rock();
        case WorldSprite::Fence:
            return Fence();
        case WorldSprite::Sign:
            return Sign();
        case WorldSprite::StartBanner:
            return StartBanner();
        case WorldSprite::FinishGate:
            return FinishGate();
        case WorldSprite::KickerFlag:
            return KickerFlag();
        case WorldSprite::Sparkle:
            return Sparkle();
        case WorldSprite::FuelCan:
            return FuelCan();
        case WorldSprite::Plus:
            return Glyph('+');
        case WorldSprite::Ring:
            return Ring();
        default:
            return {};
    }
}

// Starts from a fully clear texture, which BleedEdges relies on to tell untouched pixels from
// coloured ones.
std::shared_ptr<Texture> PaintWorldAtlas() {
    auto atlas = std::make_shared<Texture>(kAtlasSize, kAtlasSize, Color::clear());
    for (int i = 0; i < kWorldSpriteCount; ++i) {
        const auto s = static_cast<WorldSprite>(i);
        const WorldSpriteInfo& info = SpriteInfo(s);
        const Rect r = AtlasRect(s);
        const ArtMesh art = DrawSprite(s);
        // The window is placed so that the mesh's origin falls on the pivot: a size of 2 by 3 with
        // pivot (0.5, 0) gives a view starting at (-1, 0). Art outside the window is not part of
        // the sprite.
        const Rect view(-info.pivot.x * info.size.x, -info.pivot.y * info.size.y, info.size.x,
                        info.size.y);
        const int w = static_cast<int>(r.width);
        const int h = static_cast<int>(r.height);
        auto picture = PaintArt({{&art}}, view, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                atlas->SetPixel(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y,
                                picture->GetPixel(x, y));
        // Has to come after the copy, since the painted pixels are the source of the colour that
        // spreads.
        BleedEdges(*atlas, r);
    }
    return atlas;
}

}  // namespace gpr::artgen
