/*
 * Builds the achievements and leaderboards screens as UI objects on a canvas of their own, in one
 * pass from the data given. BuildFrame makes the shell they share and hands back both the root,
 * which the caller returns, and the panel, into which rows are placed at growing negative offsets
 * from its top edge. A screen is a snapshot: nothing here updates it afterwards, and its close
 * button destroys the root and the screen with it. Local achievements are converted to the online
 * view and share that screen, while the two leaderboards have layouts of their own.
 */
#include "platform/games/LocalGamesScreens.h"

#include <algorithm>
#include <string>

#include "platform/input/KeyCode.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EscapeClaim.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSprites.h"

namespace gpr {

namespace {

// Above every canvas of the game.
constexpr int kScreenSortingOrder = 1000;
constexpr float kPanelWidth = 820.0f;
constexpr float kTitleHeight = 90.0f;
constexpr float kFooterHeight = 100.0f;
// At this height 680 - 90 - 100 = 490 units are left for rows.
constexpr float kMaxPanelHeight = 680.0f;

const Color kPanelColour{0.12f, 0.15f, 0.21f, 0.97f};
const Color kTextColour{0.95f, 0.96f, 0.98f, 1.0f};
const Color kDimTextColour{0.70f, 0.74f, 0.80f, 1.0f};
const Color kUnlockedColour{0.55f, 0.90f, 0.45f, 1.0f};
const Color kRefusedColour{0.98f, 0.55f, 0.45f, 1.0f};

// The label hangs from the parent's top centre by its own top centre. So position.y is where its
// top edge lies and position.x where its middle lies, even for text aligned to the left or right.
Text* Label(SceneObject& parent, const std::string& name, const std::string& text, int size,
            Vector2 position, Vector2 extent, TextAnchor alignment, Color colour) {
    UiRect* rt = CreateUiObject(name, parent);
    rt->Place({0.5f, 1.0f}, position, extent, {0.5f, 1.0f});
    auto* t = rt->sceneObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->color = colour;
    // Keeps a long text on one line instead of wrapping it into the row below.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}

// The backdrop that takes every touch meant for the game below, the panel with its title and
// the close button; returns the panel, into which the rows go from the top.
SceneObject& BuildFrame(const std::string& title, float contentHeight, SceneObject*& root) {
    Canvas* canvas = CreateCanvas(kGamesScreenName);
    canvas->sortingOrder = kScreenSortingOrder;
    root = &canvas->sceneObject();
    root->AddComponent<EscapeClaim>();

    UiRect* backdrop = CreateUiObject("GamesScreenBackdrop", *root);
    backdrop->Stretch();
    auto* dim = backdrop->sceneObject().AddComponent<Image>();
    dim->color = Color{0.0f, 0.0f, 0.0f, 0.6f};

    // The panel grows with its content up to the limit: two rows of 66 give 90 + 132 + 100 = 322,
    // and content of 490 or more gives 680.
    float height = std::min(kMaxPanelHeight, kTitleHeight + contentHeight + kFooterHeight);
    UiRect* panel = CreateUiObject("GamesScreenPanel", *root);
    panel->Place({0.5f, 0.5f}, {0, 0}, {kPanelWidth, height});
    auto* bg = panel->sceneObject().AddComponent<Image>();
    bg->sprite = UiSprites::Panel(24);
    bg->type = Image::Type::Sliced;
    bg->color = kPanelColour;

    Label(panel->sceneObject(), "GamesScreenTitle", title, 34, {0, -24}, {kPanelWidth - 60, 44},
          TextAnchor::MiddleCenter, kTextColour);

    UiRect* close = CreateUiObject(kGamesScreenCloseName, panel->sceneObject());
    // Hangs from the panel's bottom edge, so it stays in the footer at any panel height: 24 + 60 =
    // 84 of the 100 units kept for it.
    close->Place({0.5f, 0.0f}, {0, 24}, {220, 60}, {0.5f, 0.0f});
    auto* closeBg = close->sceneObject().AddComponent<Image>();
    closeBg->sprite = UiSprites::Button(18);
    closeBg->type = Image::Type::Sliced;
    closeBg->color = Color{0.30f, 0.55f, 0.95f, 1.0f};
    auto* button = close->sceneObject().AddComponent<Button>();
    // Escape works the button as a click does, so both ways out run the listener below.
    button->keys = {KeyCode::Escape};
    // The listener keeps a Ref and tests it first, so a click after the screen has gone does
    // nothing.
    Ref<SceneObject> self(root);
    button->onClick.AddListener([self] {
        if (self)
            Destroy(self.get());
    });
    UiRect* closeLabel = CreateUiObject("GamesScreenCloseLabel", close->sceneObject());
    closeLabel->Stretch();
    auto* text = closeLabel->sceneObject().AddComponent<Text>();
    text->text = "Close";
    text->fontSize = 26;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = kTextColour;
    return panel->sceneObject();
}

// A screen of count rows of rowHeight, as many as fit under the title; fill(panel, i, top,
// width) builds row i, whose top edge is top below the panel's.
template <typename Fill>
SceneObject* BuildListScreen(const std::string& title, size_t count, float rowHeight, Fill fill) {
    // Whole rows only: 490 / 66 gives 7 achievements and 490 / 112 gives 4 local boards. Rows past
    // that are left out, as there is no scrolling.
    auto fit = static_cast<size_t>((kMaxPanelHeight - kTitleHeight - kFooterHeight) / rowHeight);
    size_t shown = std::min(count, fit);
    SceneObject* root = nullptr;
    // Sized from the rows shown rather than from count, so a short list gets a small panel.
    SceneObject& panel = BuildFrame(title, rowHeight * static_cast<float>(shown), root);
    // Rows are centred, so this leaves a margin of 40 at either side. With a row height of 66, row
    // 2 has its top at -90 - 132 = -222.
    const float width = kPanelWidth - 80;
    for (size_t i = 0; i < shown; ++i)
        fill(panel, i, -kTitleHeight - rowHeight * static_cast<float>(i), width);
    return root;
}

// Joins the scores in the order given, two spaces apart: 120 and 95 become "120  95". An empty
// list gives an empty string.
std::string ScoreList(const std::vector<int64_t>& scores) {
    std::string out;
    for (int64_t s : scores) {
        if (!out.empty())
            out += "  ";
        out += std::to_string(s);
    }
    return out;
}

}  // namespace

SceneObject* BuildAchievementsScreen(const std::vector<LocalAchievementState>& achievements) {
    std::vector<OnlineAchievementView> views;
    // A local achievement has no runs waiting for a check, so its row reads either "Unlocked" or
    // "Locked".
    for (const LocalAchievementState& a : achievements) {
        views.push_back(
            {a.achievement.id, a.achievement.title, a.achievement.description, a.unlocked, false});
    }
    return BuildOnlineAchievementsScreen(views);
}

SceneObject* BuildLeaderboardsScreen(const std::vector<LocalBoardState>& boards) {
    // Three lines start 0, 34 and 64 below the row's top. The last ends at 88, which leaves 24 of
    // the 112 units as a gap before the next board.
    auto fill = [&](SceneObject& panel, size_t i, float top, float width) {
        const LocalBoardState& b = boards[i];
        std::string name = "Board " + b.board.id;
        Label(panel, name, b.board.title, 26, {0, top}, {width, 32}, TextAnchor::MiddleLeft,
              kTextColour);
        // Tests whether there is a score, not its value, so a best of 0 shows as "Best  0".
        Label(panel, name + " best", b.best ? "Best  " + std::to_string(*b.best) : "No score yet",
              22, {0, top - 34}, {width, 28}, TextAnchor::MiddleLeft, kTextColour);
        Label(panel, name + " recent",
              b.recent.empty() ? std::string() : "Latest  " + ScoreList(b.recent), 18,
              {0, top - 64}, {width, 24}, TextAnchor::MiddleLeft, kDimTextColour);
    };
    return BuildListScreen("Leaderboards", boards.size(), 112.0f, fill);
}

}  // namespace gpr

namespace gpr {

namespace {

// Long texts from the service (a refusal's reason) are cut to what a row shows.
std::string Cut(const std::string& text, size_t length) {
    // The dots count towards length: cut to 24, a name of 30 keeps its first 21. length must be at
    // least 3, or the unsigned subtraction wraps round.
    return text.size() <= length ? text : text.substr(0, length - 3) + "...";
}

// One entry as a row: "rank. player" on the left, the score on the right.
void EntryRow(SceneObject& panel, const std::string& name, const OnlineEntry& e, float x, float top,
              float width, Color colour) {
    // Both labels cover the same box, and their opposite alignments put the name at its left edge
    // and the score at its right.
    Label(panel, name, std::to_string(e.rank) + ".  " + Cut(e.player, 24), 20, {x, top},
          {width, 26}, TextAnchor::MiddleLeft, colour);
    Label(panel, name + " score", std::to_string(e.score), 20, {x, top}, {width, 26},
          TextAnchor::MiddleRight, colour);
}

}  // namespace

SceneObject* BuildOnlineLeaderboardsScreen(const std::vector<OnlineBoardView>& boards) {
    constexpr int kTopRows = 5;
    constexpr float kRow = 26.0f;
    // The board's title takes 40, five rows take 130 and the gap 16, so 186 in all. Boards with
    // fewer entries take the same height, which lets a board's top follow from its index alone.
    const float sectionHeight = 40.0f + kRow * kTopRows + 16.0f;
    SceneObject* root = nullptr;
    SceneObject& panel =
        BuildFrame("Leaderboards", sectionHeight * static_cast<float>(boards.size()), root);
    // Labels are placed by their middle, so left and right are column centres. Columns 360 wide
    // centred on -190 and 190 run from -370 to -10 and from 10 to 370, 20 apart.
    const float column = (kPanelWidth - 100) / 2;
    const float left = -column / 2 - 10;
    const float right = column / 2 + 10;
    for (size_t b = 0; b < boards.size(); ++b) {
        const OnlineBoardView& v = boards[b];
        const std::string name = "Board " + v.id;
        const float top = -kTitleHeight - sectionHeight * static_cast<float>(b);
        Label(panel, name, v.title, 26, {0, top}, {kPanelWidth - 80, 32}, TextAnchor::MiddleLeft,
              kTextColour);
        if (v.top.empty()) {
            Label(panel, name + " empty", "No verified score yet", 20, {left, top - 40},
                  {column, kRow}, TextAnchor::MiddleLeft, kDimTextColour);
        }
        // A longer list is cut to the rows the section has room for. The fifth starts at top - 40
        // - 104 and ends 16 above the next section.
        for (size_t i = 0; i < v.top.size() && i < kTopRows; ++i) {
            EntryRow(panel, name + " top " + std::to_string(i + 1), v.top[i], left,
                     top - 40 - kRow * static_cast<float>(i), column, kTextColour);
        }
        // The player's place: its mark, then the neighbours with the player lit.
        std::string own = v.player ? "You: #" + std::to_string(v.player->rank) + "  " +
                                         std::to_string(v.player->score)
                                   : "You: no verified score";
        Color markColour = kDimTextColour;
        // A refusal takes precedence: while there is one, runs still being checked are not
        // mentioned.
        if (!v.refused.empty()) {
            own += "  (refused: " + Cut(v.refused, 40) + ")";
            markColour = kRefusedColour;
        } else if (v.pending > 0) {
            own += "  (" + std::to_string(v.pending) + (v.pending == 1 ? " run" : " runs") +
                   " being checked)";
        }
        // The full text colour is for a settled state; the line is dimmed while runs are pending
        // and takes the refusal colour after one.
        Label(panel, name + " you", own, 20, {right, top - 40}, {column, kRow},
              TextAnchor::MiddleLeft,
              v.refused.empty() && v.pending == 0 ? kTextColour : markColour);
        // One row fewer than on the left, because the player's own line takes the first place in
        // this column; the i + 1 below steps past it.
        for (size_t i = 0; i < v.around.size() && i < kTopRows - 1; ++i) {
            // Both name and rank have to match, so a neighbour who shares just one of them is not
            // lit.
            const bool self = v.player && v.around[i].player == v.player->player &&
                              v.around[i].rank == v.player->rank;
            EntryRow(panel, name + " around " + std::to_string(i + 1), v.around[i], right,
                     top - 40 - kRow * static_cast<float>(i + 1), column,
                     self ? kUnlockedColour : kDimTextColour);
        }
    }
    return root;
}

SceneObject* BuildOnlineAchievementsScreen(const std::vector<OnlineAchievementView>& list) {
    auto fill = [&](SceneObject& panel, size_t i, float top, float width) {
        const OnlineAchievementView& a = list[i];
        std::string name = "Achievement " + a.id;
        Label(panel, name, a.title, 24, {0, top}, {width, 30}, TextAnchor::MiddleLeft, kTextColour);
        // Unlocked is tested first, so runs still waiting do not hide an achievement already won.
        const char* state = a.unlocked ? "Unlocked" : (a.waiting ? "Checking runs" : "Locked");
        Label(panel, name + " state", state, 22, {0, top}, {width, 30}, TextAnchor::MiddleRight,
              a.unlocked ? kUnlockedColour : kDimTextColour);
        // The description lies from 30 to 54 below the row's top, which leaves 12 of the 66 units
        // before the next row.
        Label(panel, name + " description", a.description, 18, {0, top - 30}, {width, 24},
              TextAnchor::MiddleLeft, kDimTextColour);
    };
    return BuildListScreen("Achievements", list.size(), 66.0f, fill);
}

}  // namespace gpr
