/*
 * Checks how a Texture stores, saves, versions and lazily paints its pixels, then judges the
 * procedural generators by measuring what they produce. The Texture tests write known pixels and
 * read them back through files, raw bytes or single colours. The generator tests use fixed seeds
 * and scan the results for variety, opacity and seams, with EdgeStep supplying the seam measure.
 * Row 0 is the bottom row throughout.
 */
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "platform/render/ProceduralTextures.h"

namespace gpr {
namespace {

// Puts scratch files in the build directory; the tests that write one remove it afterwards.
std::string TempPath(const char* name) {
    return std::string(GPR_BINARY_DIR) + "/" + name;
}

TEST(TextureTest, PngRoundTripKeepsPixelsAndRowOrder) {
    // Width and height differ, so swapped dimensions would show, and the marked pixels sit in
    // opposite corners, so flipped rows would too.
    Texture t(3, 2, Color::clear());
    t.SetPixel(0, 0, Color::FromBytes(255, 0, 0));       // bottom-left
    t.SetPixel(2, 1, Color::FromBytes(0, 0, 255, 128));  // top-right, half transparent
    t.SetPixel(1, 1, Color::FromBytes(10, 200, 30));
    t.Apply();
    std::string path = TempPath("texture-roundtrip.png");
    ASSERT_TRUE(t.SavePNG(path).ok());
    auto loaded = Texture::LoadPNG(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const Texture& l = *loaded.value();
    ASSERT_EQ(l.width(), 3);
    ASSERT_EQ(l.height(), 2);
    // Compares the raw bytes, so the half-transparent alpha of 128 and the untouched clear pixels
    // must survive exactly.
    EXPECT_EQ(l.pixels(), t.pixels());
    EXPECT_EQ(l.GetPixel(0, 0), Color::FromBytes(255, 0, 0));
    std::remove(path.c_str());
}

TEST(TextureTest, UnreadableFilesFailWithTheirName) {
    auto missing = Texture::LoadPNG(TempPath("no-such-image.png"));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("no-such-image.png"), std::string::npos);
    // The second kind of failure: the file can be opened but its contents are no PNG.
    std::string junk = TempPath("junk.png");
    if (FILE* f = std::fopen(junk.c_str(), "wb")) {
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    EXPECT_FALSE(Texture::LoadPNG(junk).ok());
    std::remove(junk.c_str());
}

TEST(TextureTest, VersionMovesWithEveryChange) {
    Texture t(2, 2);
    uint64_t v0 = t.version();
    t.SetPixel(1, 1, Color::red());
    EXPECT_EQ(t.version(), v0);  // pixels are batched until Apply
    t.Apply();
    EXPECT_GT(t.version(), v0);
    uint64_t v1 = t.version();
    // 2 x 2 pixels of 4 bytes make 16. Replacing the whole buffer moves the version by itself,
    // with no Apply.
    t.SetPixels(std::vector<uint8_t>(16, 7));
    EXPECT_GT(t.version(), v1);
}

TEST(TextureTest, DeferredTexturePaintsOnceWhenItsPixelsAreFirstNeeded) {
    int paints = 0;
    // The counter is captured by reference, so it covers both deferred textures below. The painter
    // writes to the texture it is painting, and that must not set off a second paint.
    auto paint = [&paints](Texture& t) {
        ++paints;
        t.SetPixel(1, 0, Color::red());
    };
    auto deferred = Texture::Deferred(3, 2, paint);
    EXPECT_FALSE(deferred->realised());
    // The size is known from the start; asking for it must not trigger the painter.
    EXPECT_EQ(deferred->width(), 3);
    EXPECT_EQ(deferred->height(), 2);
    EXPECT_EQ(paints, 0);
    Texture eager(3, 2, Color::clear());
    eager.SetPixel(1, 0, Color::red());
    // Reading the pixels runs the painter. The match with a texture that began clear shows that
    // unpainted pixels are clear too.
    EXPECT_EQ(deferred->pixels(), eager.pixels());
    EXPECT_TRUE(deferred->realised());
    EXPECT_EQ(deferred->GetPixel(1, 0), Color::red());
    EXPECT_EQ(paints, 1);
    // Replacing every pixel before anyone looked drops the paint job.
    auto replaced = Texture::Deferred(2, 2, paint);
    replaced->SetPixels(std::vector<uint8_t>(16, 9));
    EXPECT_EQ(replaced->pixels(), std::vector<uint8_t>(16, 9));
    // Still 1 from the first texture: the second one's painter never ran.
    EXPECT_EQ(paints, 1);
}

// One generator to test. The name labels failures; opaque demands full alpha everywhere and also
// turns on the seam check across y, which the clouds skip.
struct GeneratorCase {
    const char* name;
    std::function<std::shared_ptr<Texture>(uint32_t seed)> make;
    bool opaque;
};

// Mean absolute difference between two columns (or rows) of a texture.
float EdgeStep(const Texture& t, int a, int b, bool columns) {
    float sum = 0.0f;
    // Comparing two columns means walking down the rows, so the length is the height, and the
    // other way round for rows.
    int n = columns ? t.height() : t.width();
    for (int i = 0; i < n; ++i) {
        Color p = columns ? t.GetPixel(a, i) : t.GetPixel(i, a);
        Color q = columns ? t.GetPixel(b, i) : t.GetPixel(i, b);
        sum +=
            std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
    }
    // The four channel differences are added, not averaged, so a step of 0.1 in red alone gives
    // 0.1 and the same step in all four gives 0.4.
    return sum / static_cast<float>(n);
}

TEST(ProceduralTexturesTest, DeterministicVariedAndSeamlessWhenRepeated) {
    const GeneratorCase cases[] = {
        {"grass", [](uint32_t s) { return ProceduralTextures::Grass(64, s); }, true},
        {"dirt", [](uint32_t s) { return ProceduralTextures::Dirt(64, s); }, true},
        {"rock", [](uint32_t s) { return ProceduralTextures::Rock(64, s); }, true},
        {"cap band", [](uint32_t s) { return ProceduralTextures::CapBand(64, s); }, true},
        {"clouds", [](uint32_t s) { return ProceduralTextures::Clouds(256, 64, s); }, false},
    };
    for (const auto& c : cases) {
        // The same seed twice must give identical bytes, and another seed different ones.
        auto a = c.make(7);
        auto b = c.make(7);
        auto other = c.make(8);
        EXPECT_EQ(a->pixels(), b->pixels()) << c.name;
        EXPECT_NE(a->pixels(), other->pixels()) << c.name;
        std::set<uint32_t> colours;
        bool allOpaque = true;
        for (int y = 0; y < a->height(); ++y) {
            for (int x = 0; x < a->width(); ++x) {
                // Packing a colour into one integer lets the set count distinct colours.
                colours.insert(PackRGBA(a->GetPixel(x, y)));
                allOpaque = allOpaque && a->GetPixel(x, y).a == 1.0f;
            }
        }
        EXPECT_GT(colours.size(), 50u) << c.name << " looks flat";
        if (c.opaque) {
            EXPECT_TRUE(allOpaque) << c.name;
        }
        // Repeating the texture must not show a seam: the wrap-around step from the last
        // column to the first is no larger than a typical step inside the texture.
        int w = a->width();
        float wrap = EdgeStep(*a, w - 1, 0, true);
        // Averages three places so that one unusual column does not set the standard; at width 64
        // they are columns 31-32, 16-17 and 48-49.
        float inside =
            (EdgeStep(*a, w / 2 - 1, w / 2, true) + EdgeStep(*a, w / 4, w / 4 + 1, true) +
             EdgeStep(*a, 3 * w / 4, 3 * w / 4 + 1, true)) /
            3.0f;
        // The factor allows for natural variation and the constant for very smooth textures. An
        // inside step of 0.04 permits a wrap step of up to 0.12.
        EXPECT_LT(wrap, 2.5f * inside + 0.02f) << c.name << " has a seam across x";
        if (c.opaque) {
            int h = a->height();
            float wrapY = EdgeStep(*a, h - 1, 0, false);
            float insideY = EdgeStep(*a, h / 2 - 1, h / 2, false);
            EXPECT_LT(wrapY, 2.5f * insideY + 0.02f) << c.name << " has a seam across y";
        }
    }
}

TEST(ProceduralTexturesTest, HillsAreSolidBelowTheRidgeAndClearAbove) {
    auto hills = ProceduralTextures::HillSilhouette(128, 64, 3, 0.5f);
    // Samples every seventh column, which is enough to cross the whole ridge line.
    for (int x = 0; x < hills->width(); x += 7) {
        EXPECT_EQ(hills->GetPixel(x, 0).a, 1.0f) << x;
        EXPECT_EQ(hills->GetPixel(x, hills->height() - 1).a, 0.0f) << x;
        // Once clear, clear all the way up: one ridge per column.
        bool clear = false;
        for (int y = 0; y < hills->height(); ++y) {
            float a = hills->GetPixel(x, y).a;
            if (clear) {
                EXPECT_EQ(a, 0.0f) << x << "," << y;
            }
            // Updated after the check, so partly transparent pixels may soften the ridge, but once
            // alpha reaches 0 the rows above must stay at 0.
            clear = clear || a == 0.0f;
        }
    }
    auto puff = ProceduralTextures::SoftCircle(32);
    EXPECT_GT(puff->GetPixel(16, 16).a, 0.9f);
    // The corner must be fully clear, or the square outline of the texture would show around the
    // puff.
    EXPECT_EQ(puff->GetPixel(0, 0).a, 0.0f);
}

}  // namespace
}  // namespace gpr
