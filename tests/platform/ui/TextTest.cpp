/*
 * Checks text layout and glyph drawing with real fonts, the loading of font lists, and the
 * wrapping function on its own. The fixture loads the font list, builds a backend from it and
 * hands that to the UI before each test, so Text components measure and draw true glyphs. Wrapping
 * is also tested with the built-in backend, whose fixed character width lets line breaks be worked
 * out by hand.
 */
#include <algorithm>
#include <filesystem>

#include "UiTestFixture.h"
#include "platform/assets/DataPath.h"
#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"
#include "platform/ui/Text.h"

namespace gpr {
namespace {

// Real glyphs: SDL2_ttf with the fonts of data/fonts/fonts.list.
class TtfTextTest : public UiTest {
  protected:
    void SetUp() override {
        auto list = FontList::Load(std::string(GPR_DATA_DIR) + "/fonts/fonts.list");
        // ASSERT returns at once, so a failed load never reaches value().
        ASSERT_TRUE(list.ok()) << list.error();
        auto ttf = MakeTtfFontBackend(list.value());
        ASSERT_TRUE(ttf.ok()) << ttf.error();
        ui().SetFontBackend(std::move(ttf).value());
    }
    Text* MakeText(const char* s, Vector2 size, int fontSize, TextAnchor a) {
        UiRect* rt = Widget("text", root(), {0.5f, 0.5f}, {0, 0}, size);
        auto* t = rt->sceneObject().AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        t->alignment = a;
        return t;
    }
    // Opaque pixels of a glyph image.
    static int Inked(const Texture& tex) {
        int n = 0;
        for (size_t i = 3; i < tex.pixels().size(); i += 4)
            n += tex.pixels()[i] > 128 ? 1 : 0;
        return n;
    }
};

TEST_F(TtfTextTest, TheFontListNamesTheShippedDejaVuFaces) {
    auto list = FontList::Load(std::string(GPR_DATA_DIR) + "/fonts/fonts.list");
    ASSERT_TRUE(list.ok());
    // The game's own copies, not a machine's: a phone has no system fonts.
    EXPECT_EQ(list.value().PathOf(kDefaultFont),
              std::string(GPR_DATA_DIR) + "/fonts/DejaVuSans.ttf");
    EXPECT_EQ(list.value().PathOf(kBoldFont),
              std::string(GPR_DATA_DIR) + "/fonts/DejaVuSans-Bold.ttf");
    // An unknown name gives an empty path rather than an error.
    EXPECT_EQ(list.value().PathOf("NoSuchFont"), "");
    EXPECT_FALSE(FontList::Load("/nonexistent/fonts.list").ok());
}

TEST(FontListTest, FontFilesAreBoundedAndShippedOnesStayInTheDataFolder) {
    test::TempFolder dir;
    dir.Write("outside.ttf", "font");
    dir.Write("data/fonts/shipped.ttf", "font");
    dir.Write("data/fonts/huge.ttf", "font");
    // One byte over 32 MiB, to land just past the size bound; resizing avoids writing out the
    // content.
    std::filesystem::resize_file(dir.File("data/fonts/huge.ttf"), (32u << 20) + 1);
    // The refused entries point at things that exist, so they are refused by rule and not as
    // missing. Huge appears twice to show that a refused line leaves the name free for a later
    // one.
    dir.Write("data/fonts/fonts.list",
              "Outside ../../outside.ttf\n"
              "Device  /dev/zero\n"
              "System  " +
                  dir.File("outside.ttf") +
                  "\n"
                  "Huge    huge.ttf\n"
                  "Huge    shipped.ttf\n"
                  "Shipped shipped.ttf\n");
    // The data path is global state: it is put back right after loading, before an ASSERT could
    // leave the test early.
    const std::string before = DataDirectory::Path();
    DataDirectory::Set(dir.File("data"));
    LogCapture log;
    auto list = FontList::Load(FontList::DefaultPath());
    DataDirectory::Set(before);
    ASSERT_TRUE(list.ok()) << list.error();
    EXPECT_EQ(list.value().PathOf("Outside"), "");
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "fonts.list: line 1: \"../../outside.ttf\" leads out of"), 1);
    EXPECT_EQ(list.value().PathOf("Device"), "");
    EXPECT_EQ(list.value().PathOf("System"), "") << "absolute names are refused, existing or not";
    // Device and System each give one such warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "is an absolute path"), 2);
    EXPECT_EQ(list.value().PathOf("Huge"), dir.File("data/fonts/shipped.ttf"));
    EXPECT_EQ(list.value().PathOf("Shipped"), dir.File("data/fonts/shipped.ttf"));

    // The list itself is read only when it is a regular file of bounded size.
    std::filesystem::resize_file(dir.File("data/fonts/fonts.list"), 1u << 20);
    auto big = FontList::Load(dir.File("data/fonts/fonts.list"));
    ASSERT_FALSE(big.ok());
    EXPECT_NE(big.error().find("more than the limit"), std::string::npos) << big.error();
    // A device that never ends must be turned away before anything tries to read it whole.
    EXPECT_FALSE(FontList::Load("/dev/zero").ok());
}

TEST_F(TtfTextTest, TextWrapsAtItsWidthAndTruncatesAtItsHeight) {
    Text* t = MakeText("LEVEL COMPLETED and some more words to wrap", {220, 200}, 24,
                       TextAnchor::UpperLeft);
    const auto& lines = t->lines();
    ASSERT_GE(lines.size(), 3u);
    // Each line must fit the width of 220, with half a unit of slack.
    for (const auto& l : lines)
        EXPECT_LE(ui().fonts().MeasureWidth(kDefaultFont, 24, l), 220.5f) << l;
    std::string joined;
    for (const auto& l : lines)
        joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, t->text) << "wrapping only breaks at spaces here";

    // The lines follow a change of size or wrap mode at once, with no Frame between.
    t->sceneObject().GetComponent<UiRect>()->SetSizeDelta({220, 60});
    EXPECT_EQ(t->lines().size(), 2u) << "two lines of 24 fit in 60";
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(t->lines().size(), 1u);
    EXPECT_GT(t->preferredWidth(), 220.0f);

    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 40;
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    // At size 24 the text needs at least three lines but only two fit, so the fitted size must
    // drop below 24, though the upper limit is 40.
    int fitted = t->usedFontSize();
    EXPECT_LT(fitted, 24);
    EXPECT_GE(fitted, 8);
}

TEST_F(TtfTextTest, GlyphsAreDrawnSharpAtTheScreensPixelSizeAndAligned) {
    Text* t = MakeText("1:15.46", {300, 80}, 30, TextAnchor::MiddleRight);
    t->color = Color(1, 0.8f, 0, 1);
    // Both sizes are 16:9, so the canvas scale is exactly 1 and then 2, and the texture must be
    // more than 27 and then 54 pixels high for the same font size of 30.
    for (int w : {1280, 2560}) {
        Screen::SetSize(w, w * 9 / 16);
        OverlayBatch batch;
        ui().Draw(batch);
        ASSERT_EQ(batch.quads().size(), 1u);
        const OverlayQuad& q = batch.quads()[0];
        ASSERT_NE(q.texture, nullptr);
        const float s = w / 1280.0f;
        // Corner 1 is to the right of corner 0, and corner 3 is above it.
        float qw = q.corners[1].position.x - q.corners[0].position.x;
        float qh = q.corners[3].position.y - q.corners[0].position.y;
        EXPECT_NEAR(qw, q.texture->width(), 0.01f) << "one texel per pixel";
        EXPECT_NEAR(qh, q.texture->height(), 0.01f);
        EXPECT_GT(q.texture->height(), 30 * s * 0.9f);
        EXPECT_GT(Inked(*q.texture), 50);
        Rect r = t->uiRect()->screenRect();
        EXPECT_NEAR(q.corners[1].position.x, r.xMax(), 1.0f) << "right-aligned";
        EXPECT_NEAR((q.corners[0].position.y + q.corners[3].position.y) / 2, r.center().y, 1.0f);
        EXPECT_EQ(q.corners[0].color, t->color);
    }
}

TEST_F(TtfTextTest, BoldAndRegularDiffer) {
    FontBackend& f = ui().fonts();
    float regular = f.MeasureWidth(kDefaultFont, 20, "BACKFLIP +");
    float bold = f.MeasureWidth(kBoldFont, 20, "BACKFLIP +");
    EXPECT_GT(regular, 50.0f);
    EXPECT_GT(bold, regular);
    // A greater width could come from spacing alone, so the opaque pixels of the same word are
    // compared too.
    auto a = f.Render(kDefaultFont, 20, {"Off"}, 0);
    auto b = f.Render(kBoldFont, 20, {"Off"}, 0);
    ASSERT_TRUE(a && b);
    EXPECT_GT(Inked(*b), Inked(*a));
}

TEST(WrapTextTest, BreaksAtSpacesNewlinesAndInsideLongWords) {
    auto fonts = MakeBuiltinFontBackend();  // 0.55 em per character: 11 px at 20 px
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // At 11 pixels a character, "aaa bbb" takes 77 and fits in 80, while adding " ccc" needs 121.
    // A width of 45 holds four characters, so a ten letter word splits into 4, 4 and 2. Width 0
    // means no limit, empty text still gives one line, and double spaces are kept.
    const Case cases[] = {
        {"aaa bbb ccc", 80, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 0, {"aaa bbb ccc"}},
        {"aaa\nbbb ccc", 200, {"aaa", "bbb ccc"}},
        {"abcdefghij", 45, {"abcd", "efgh", "ij"}},
        {"", 100, {""}},
        {"x  y", 1000, {"x  y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(*fonts, kDefaultFont, 20, c.text, c.width), c.lines) << c.text;
    EXPECT_EQ(fonts->Render(kDefaultFont, 20, {"a"}, 0), nullptr) << "metrics only";
}

}  // namespace
}  // namespace gpr
