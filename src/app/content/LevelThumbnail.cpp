/*
 * Paints a small side view of a level from its spline and level file. LevelThumbnail only sets up
 * a deferred texture; when its callback runs, ReadSketch reduces the files to a Sketch and Paint
 * turns that into pixels, column by column. The two share one assumption: the sketch holds one
 * ground height for each picture column. A failed read still goes on to Paint, with a flag that
 * leaves out the ground and the flag at the finish.
 */
#include "app/content/LevelThumbnail.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/content/TerrainContent.h"
#include "app/formats/LevelFile.h"
#include "app/formats/LevelTheme.h"
#include "platform/assets/AssetJson.h"
#include "terrain/geometry/TerrainAssetFiles.h"

namespace gpr {

namespace {

struct Palette {
    Color skyTop, skyLow, earth, rim, far;
};

Palette PaletteOf(LevelTheme theme) {
    switch (theme) {
        case LevelTheme::Desert:
            return {{0.35f, 0.58f, 0.86f, 1},
                    {0.98f, 0.86f, 0.66f, 1},
                    {0.72f, 0.42f, 0.28f, 1},
                    {0.95f, 0.8f, 0.52f, 1},
                    {0.86f, 0.6f, 0.48f, 1}};
        case LevelTheme::Snow:
            return {{0.52f, 0.68f, 0.88f, 1},
                    {0.88f, 0.92f, 0.97f, 1},
                    {0.4f, 0.38f, 0.42f, 1},
                    {0.97f, 0.98f, 1.0f, 1},
                    {0.7f, 0.76f, 0.86f, 1}};
        case LevelTheme::Night:
            return {{0.04f, 0.05f, 0.14f, 1},
                    {0.16f, 0.2f, 0.38f, 1},
                    {0.2f, 0.15f, 0.12f, 1},
                    {0.15f, 0.3f, 0.15f, 1},
                    {0.1f, 0.13f, 0.24f, 1}};
        // Grass leaves the switch for the palette below it, which also serves a value that matches
        // no case.
        case LevelTheme::Grass:
            break;
    }
    return {{0.3f, 0.55f, 0.88f, 1},
            {0.74f, 0.87f, 0.96f, 1},
            {0.5f, 0.34f, 0.2f, 1},
            {0.3f, 0.6f, 0.22f, 1},
            {0.55f, 0.66f, 0.82f, 1}};
}

// What the picture needs of the level: its ground, length, water and theme.
struct Sketch {
    // One entry for each picture column, because Paint indexes it by pixel x.
    std::vector<float> heights;  // the ground at evenly spaced x from 0 to length
    float length = 0.0f;
    std::vector<LevelWater> water;
    LevelTheme theme = LevelTheme::Grass;
};

// Returns false as soon as something needed is absent, and may leave out partly filled, so the
// caller must pass the result on to Paint. A spline with fewer than four control points counts as
// unreadable.
bool ReadSketch(const std::string& folder, int level, int columns, Sketch& out) {
    auto spline =
        TerrainAssetFiles::Load<SplineData>(folder + "/" + kLevelSplineFileName, DataFolder());
    auto json = ReadAssetJson(folder + "/" + kLevelFileName);
    if (!spline || !json || !spline.value()->controlPoints ||
        spline.value()->controlPoints->size() < 4)
        return false;
    const AssetJson& j = json.value();
    out.theme = DefaultTheme(level);
    // A theme name that ThemeNamed does not know keeps the level's default instead of failing the
    // picture.
    if (j.contains("theme") && j["theme"].is_string()) {
        if (auto t = ThemeNamed(j["theme"].get<std::string>()))
            out.theme = *t;
    }
    if (!j.contains("levelLength") || !j["levelLength"].is_number())
        return false;
    out.length = std::clamp(j["levelLength"].get<float>(), kMinLevelLength, kMaxLevelLength);
    if (j.contains("water") && j["water"].is_array()) {
        // An incomplete water entry is skipped; the others are still drawn.
        for (const auto& w : j["water"]) {
            if (w.is_object() && w.contains("from") && w.contains("to") && w.contains("surface") &&
                w["from"].is_number() && w["to"].is_number() && w["surface"].is_number())
                out.water.push_back(
                    {w["from"].get<float>(), w["to"].get<float>(), w["surface"].get<float>()});
        }
    }
    // The ground as the chunks sample it, but coarsely: the picture has few columns.
    const GroundProfile ground(*spline.value(), std::max(0.5f, out.length / 2000.0f));
    if (ground.empty())
        return false;
    // Samples at column centres: with length 1000 and 200 columns, the first is at x 2.5 and the
    // last at 997.5.
    for (int i = 0; i < columns; ++i)
        out.heights.push_back(ground.HeightAt(out.length * (i + 0.5f) / columns));
    return true;
}

void Paint(Texture& px, const Sketch& s, bool ok) {
    const int w = px.width();
    const int h = px.height();
    const Palette p = PaletteOf(s.theme);
    float lo = 0.0f;
    float hi = 1.0f;
    if (ok) {
        lo = *std::min_element(s.heights.begin(), s.heights.end());
        hi = *std::max_element(s.heights.begin(), s.heights.end());
        // A surface above the highest ground must fit in the picture too.
        for (const LevelWater& wa : s.water)
            hi = std::max(hi, wa.surface);
    }
    // Heights drawn taller than widths (a long level is a thin strip), but never more than
    // the lower half of the picture: a hilly level looks hilly, a flat one flat.
    const float span = std::max(hi - lo, 1.0f);
    // The smaller scale wins. With 320 x 180 pixels, a span of 20 and length 1000, the first gives
    // 4.5 and the second 2.56 pixels per unit, so 2.56 is used: eight times the horizontal scale
    // of 0.32.
    const float perUnit =
        std::min(0.5f * h / span, 8.0f * static_cast<float>(w) / std::max(s.length, 1.0f));
    // The lowest ground sits at 15% of the height, which leaves earth visible beneath it.
    auto toY = [&](float height) { return 0.15f * h + (height - lo) * perUnit; };
    for (int x = 0; x < w; ++x) {
        // At -1 the ground lies under the lowest row, so no pixel of the column is covered by it.
        const float ground = ok ? toY(s.heights[static_cast<size_t>(x)]) : -1.0f;
        const float worldX = s.length * (x + 0.5f) / w;
        float waterTop = -1.0f;
        // Where stretches overlap, the last one in the list sets the surface.
        for (const LevelWater& wa : s.water) {
            if (worldX >= wa.from && worldX <= wa.to)
                waterTop = toY(wa.surface);
        }
        // Far hills, a gentle wave across the picture.
        const float far =
            0.45f * h + 0.08f * h * std::sin(x * 0.045f) + 0.04f * h * std::sin(x * 0.13f);
        for (int y = 0; y < h; ++y) {
            const float fy = y + 0.5f;
            Color c = Color::Lerp(p.skyLow, p.skyTop, fy / h);
            if (fy < far)
                c = Color::Lerp(c, p.far, 0.7f);
            // Water goes on before the ground, which then covers it below the bed.
            if (waterTop >= 0.0f && fy < waterTop)
                c = Color::Lerp(c, Color{0.2f, 0.45f, 0.85f, 1}, 0.85f);
            // The ground's edge a pixel wide and soft, its rim a band of its own.
            const float below = ground - fy;
            if (below > -0.5f) {
                // With the ground at 40.3, the row centred on 40.5 is covered 0.3 and the row at
                // 39.5 fully.
                const float cover = std::clamp(below + 0.5f, 0.0f, 1.0f);
                const Color earth = below < 2.5f ? p.rim : p.earth * (0.85f + 0.15f * (fy / h));
                c = Color::Lerp(c, earth, cover);
            }
            c.a = 1.0f;
            px.SetPixel(x, y, c);
        }
    }
    if (!ok)
        return;
    // The finish flag at the right end, chequered.
    const int fx = w - std::max(6, w / 16);
    const int base = static_cast<int>(toY(s.heights.back()));
    // At height 180 a square is 7 pixels, the pole 42, and the cloth's two rows fill the pole's
    // top 14.
    const int size = std::max(2, h / 24);
    for (int y = base; y < std::min(h, base + size * 6); ++y)
        px.SetPixel(fx, y, Color{0.9f, 0.9f, 0.9f, 1});
    for (int r = 0; r < 2; ++r)
        for (int q = 0; q < 3; ++q)
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx) {
                    const Color c = (r + q) % 2 == 0 ? Color{0.05f, 0.05f, 0.05f, 1}
                                                     : Color{0.97f, 0.97f, 0.97f, 1};
                    px.SetPixel(fx + 1 + q * size + dx, base + size * 4 + r * size + dy, c);
                }
}

}  // namespace

std::shared_ptr<Texture> LevelThumbnail(const std::string& folder, int level, int width,
                                        int height) {
    // The callback runs later, so it holds its own copies of folder and level.
    auto t = Texture::Deferred(width, height, [folder, level](Texture& px) {
        Sketch s;
        const bool ok = ReadSketch(folder, level, px.width(), s);
        Paint(px, s, ok);
    });
    t->name = "Level" + std::to_string(level) + "Thumbnail";
    t->filterMode = FilterMode::Bilinear;
    t->SetWrapMode(TextureWrapMode::Clamp);
    return t;
}

}  // namespace gpr
