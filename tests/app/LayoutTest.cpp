// The picture a player sees, checked for its layout: every view of the game (the menu, the car
// shop, levels 1, 5 and 10, their pause and end panels, the sandbox) at 1280x720, 4:3 and an
// upright phone's 720x1280. Nothing is cut off by the screen's edge, no two controls lie over
// each other, and every text fits inside its own rectangle and the panel or button it sits on,
// measured with the game's real font.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/content/LevelScene.h"
#include "level/LevelViews.h"
#include "level/Pause.h"
#include "level/UiController.h"
#include "platform/app/Application.h"
#include "platform/assets/DataPath.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"

namespace gpr {
namespace {

struct ScreenSize {
    int w;
    int h;
};

enum class View { Menu, CarShop, Level1, Level5, Level10, LevelPanels, Sandbox };

const char* NameOf(View v) {
    switch (v) {
        case View::Menu:
            return "Menu";
        case View::CarShop:
            return "CarShop";
        case View::Level1:
            return "Level1";
        case View::Level5:
            return "Level5";
        case View::Level10:
            return "Level10";
        case View::LevelPanels:
            return "LevelPanels";
        case View::Sandbox:
            return "Sandbox";
    }
    return "?";
}

struct Case {
    View view;
    ScreenSize size;
};

// One thing on the screen: where it is, what it is, the object it belongs to.
struct Element {
    SceneObject* go;
    Rect rect;  // pixels, clipped by the masks above it
    bool text;
    bool control;  // a button, or a text or picture outside any button
};

bool Apart(const Rect& a, const Rect& b, float slack) {
    return a.xMax() <= b.x + slack || b.xMax() <= a.x + slack || a.yMax() <= b.y + slack ||
           b.yMax() <= a.y + slack;
}

bool Inside(const Rect& in, const Rect& out, float slack) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.xMax() <= out.xMax() + slack &&
           in.yMax() <= out.yMax() + slack;
}

bool IsAncestor(const SceneObject& a, const SceneObject& b) {
    for (Transform* t = b.transform().parent(); t != nullptr; t = t->parent()) {
        if (&t->sceneObject() == &a)
            return true;
    }
    return false;
}

template <typename T>
T* Above(const SceneObject& go) {
    for (Transform* t = go.transform().parent(); t != nullptr; t = t->parent()) {
        if (T* c = t->sceneObject().GetComponent<T>())
            return c;
    }
    return nullptr;
}

class LayoutTest : public ::testing::TestWithParam<Case> {
  protected:
    static void SetUpTestSuite() { Application::SetHeadless(true); }
    void SetUp() override {
        Prefs::SetStore(MakeMemoryPrefsStore());
        DataDirectory::Set(GPR_DATA_DIR);
        const Case c = GetParam();
        engine = std::make_unique<Engine>();
        engine->GetOrAddSystem<InputSystem>();
        engine->GetOrAddSystem<RenderSystem>().SetScreenSize(c.size.w, c.size.h);
        auto list = FontList::Load(FontList::DefaultPath());
        ASSERT_TRUE(list.ok()) << list.error();
        auto ttf = MakeTtfFontBackend(list.value());
        ASSERT_TRUE(ttf.ok()) << "the game's font must measure the texts: " << ttf.error();
        engine->AddSystem(std::make_unique<UiSystem>(std::move(ttf).value()));
        Screen::SetSize(c.size.w, c.size.h);
        RegisterScenes(*engine, CommandLine{});
        // A player who has played a little: music and sound on, every level open.
        save::keys::Coins.Set(2500);
        for (int n = 1; n <= save::kLevelCount; ++n)
            save::keys::LevelProgress(n).Set(save::kUnlocked);
    }
    void TearDown() override {
        Screen::SetSize(1280, 720);
        engine.reset();
        Prefs::SetStore(nullptr);
        Time::SetTimeScale(1.0f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(1.0f / 60.0f);
    }

    // Everything drawn of the interface that a player can see, of the view on top (under root
    // when set).
    std::vector<Element> Visible(const SceneObject* root) {
        const Case c = GetParam();
        const Rect screen(0, 0, static_cast<float>(c.size.w), static_cast<float>(c.size.h));
        std::vector<Element> out;
        for (SceneObject* go : engine->AllObjects()) {
            if (!go->activeInHierarchy() || (root != nullptr && !IsAncestor(*root, *go)))
                continue;
            auto* rt = go->GetComponent<UiRect>();
            auto* g = go->GetComponent<Graphic>();
            if (rt == nullptr || g == nullptr || !g->enabled() || g->color.a < 0.05f)
                continue;
            if (auto* group = Above<CanvasGroup>(*go); group != nullptr && group->alpha < 0.05f)
                continue;
            Rect r = rt->screenRect();
            // Views and backdrops span the screen: not a thing in the picture.
            if (r.width >= screen.width * 0.98f && r.height >= screen.height * 0.98f)
                continue;
            // Scrolled out of a window that clips: not seen at all.
            bool hidden = false;
            for (Transform* t = go->transform().parent(); t != nullptr; t = t->parent()) {
                if (t->sceneObject().GetComponent<RectMask2D>() == nullptr)
                    continue;
                const Rect m = t->sceneObject().GetComponent<UiRect>()->screenRect();
                hidden = hidden || !(r.xMax() > m.x + 0.5f && r.x < m.xMax() - 0.5f &&
                                     r.yMax() > m.y + 0.5f && r.y < m.yMax() - 0.5f);
            }
            if (hidden)
                continue;
            const bool text = go->GetComponent<Text>() != nullptr;
            const bool button = go->GetComponent<Button>() != nullptr;
            const bool inButton = Above<Button>(*go) != nullptr;
            const bool leaf = go->transform().childCount() == 0;
            out.push_back({go, r, text, button || (!inButton && (text || leaf))});
        }
        return out;
    }

    // Opens the view; returns the object of the view on top when it covers the others.
    SceneObject* Open(View v) {
        SceneObject* top = nullptr;
        switch (v) {
            case View::Menu:
            case View::CarShop:
                engine->LoadScene("MainMenu");
                Frames(5);
                if (v == View::CarShop) {
                    for (SceneObject* go : engine->AllObjects()) {
                        if (go->name == "CarShop")
                            top = go;
                    }
                    if (top != nullptr)
                        top->SetActive(true);
                    Frames(3);
                }
                break;
            case View::Level1:
            case View::Level5:
            case View::Level10:
            case View::LevelPanels: {
                const int n = v == View::Level5 ? 5 : (v == View::Level10 ? 10 : 1);
                engine->LoadScene(LevelSceneName(n));
                Frames(90);
                if (v == View::LevelPanels) {
                    engine->FindSingle<Pause>()->Pausing();
                    Frames(20);
                    for (SceneObject* go : engine->AllObjects()) {
                        if (go->name == kPauseView)
                            top = go;
                    }
                }
                break;
            }
            case View::Sandbox:
                engine->LoadScene("DriveDemo");
                Frames(30);
                break;
        }
        return top;
    }

    void CheckLayout(const SceneObject* root) {
        const Case c = GetParam();
        const Rect screen(0, 0, static_cast<float>(c.size.w), static_cast<float>(c.size.h));
        const std::vector<Element> all = Visible(root);
        ASSERT_GT(all.size(), 3u) << "the view shows its interface";
        for (const Element& e : all) {
            EXPECT_TRUE(Inside(e.rect, screen, 1.0f))
                << e.go->name << " is cut off by the screen's edge: " << e.rect.x << "," << e.rect.y
                << " " << e.rect.width << "x" << e.rect.height;
            if (!e.text)
                continue;
            auto* text = e.go->GetComponent<Text>();
            auto* rt = e.go->GetComponent<UiRect>();
            if (!text->text.empty()) {
                EXPECT_LE(text->preferredWidth(), rt->rect().width + 1.0f)
                    << e.go->name << ": \"" << text->text << "\" is wider than its rectangle";
            }
            // Inside the panel or button it sits on.
            for (Transform* t = e.go->transform().parent(); t != nullptr; t = t->parent()) {
                auto* holder = t->sceneObject().GetComponent<Image>();
                auto* hrt = t->sceneObject().GetComponent<UiRect>();
                if (holder == nullptr || hrt == nullptr || !holder->enabled())
                    continue;
                EXPECT_TRUE(Inside(e.rect, hrt->screenRect(), 1.0f))
                    << e.go->name << " sticks out of " << t->sceneObject().name;
                break;
            }
        }
        for (size_t i = 0; i < all.size(); ++i) {
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Element& a = all[i];
                const Element& b = all[j];
                if (!a.control || !b.control || IsAncestor(*a.go, *b.go) ||
                    IsAncestor(*b.go, *a.go))
                    continue;
                // A lock is a badge laid on its card's picture on purpose; a slider's handle
                // rides its bar; a plain picture holding the other whole is its backdrop.
                if (a.go->name.find("Lock") != std::string::npos ||
                    b.go->name.find("Lock") != std::string::npos)
                    continue;
                if (Above<Slider>(*a.go) != nullptr && Above<Slider>(*a.go) == Above<Slider>(*b.go))
                    continue;
                auto backdrop = [](const Element& x, const Element& y) {
                    return !x.text && x.go->GetComponent<Button>() == nullptr &&
                           Inside(y.rect, x.rect, 1.0f);
                };
                if (backdrop(a, b) || backdrop(b, a))
                    continue;
                EXPECT_TRUE(Apart(a.rect, b.rect, 1.0f))
                    << a.go->name << " and " << b.go->name << " lie over each other";
            }
        }
    }

    std::unique_ptr<Engine> engine;
};

TEST_P(LayoutTest, NothingCutOffNothingOverlappingEveryTextInItsPanel) {
    CheckLayout(Open(GetParam().view));
}

std::vector<Case> Cases() {
    std::vector<Case> out;
    for (View v : {View::Menu, View::CarShop, View::Level1, View::Level5, View::Level10,
                   View::LevelPanels, View::Sandbox}) {
        for (ScreenSize s : {ScreenSize{1280, 720}, ScreenSize{960, 720}, ScreenSize{720, 1280}})
            out.push_back({v, s});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Views, LayoutTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(NameOf(info.param.view)) + "_" + std::to_string(info.param.size.w) + "x" +
           std::to_string(info.param.size.h);
});

}  // namespace
}  // namespace gpr
