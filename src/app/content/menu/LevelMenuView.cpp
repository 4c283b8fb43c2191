#include "app/content/menu/MenuViews.h"

#include "app/content/MenuScene.h"
#include "level/LevelViews.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"

namespace gpr::menu_views {

namespace {

// A view that starts with the menu (so that its components start with it, as the level
// buttons write the level defaults) and is hidden, without animation, before the first frame
// is drawn; until then its canvas group keeps it unseen and untouchable.
class HiddenAfterStart : public Component {
  public:
    void Update() override {
        if (auto* view = sceneObject().GetComponent<UiView>()) {
            const UiView::Transition t = view->transition;
            view->transition = UiView::Transition::None;
            view->Hide();
            view->transition = t;
        }
        Destroy(this);
    }
};

}  // namespace

void BuildLevelMenu(MenuParts& parts, SceneObject& canvas, SceneObject* levelShop,
                    SceneObject* levelCarousel) {
    SceneObject* view = View(canvas, kMenuViewCategory, kLevelMenuView, true, std::nullopt);
    // Unseen and untouchable until it is hidden properly after the first start step.
    auto* group = view->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->interactable = false;
    group->blocksRaycasts = false;
    view->AddComponent<HiddenAfterStart>();
    parts.levelMenu = view;
    Ref<UIScript> ui = parts.ui;
    Ref<MenuTools> tools = parts.tools;
    Panel(*view, "LevelPanel", {0.5f, 0.5f}, {0, -10}, {1000, 470}, kPanelColor);
    Label(*view, "LevelTitle", "CHOOSE A LEVEL", {0.5f, 0.5f}, {0, 180}, {600, 60}, 40,
          TextAnchor::MiddleCenter, kAccent);
    for (int n = 1; n <= save::kLevelCount; ++n) {
        const int col = (n - 1) % 5;
        const int row = (n - 1) / 5;
        auto* button = MakeButton<AnimatedButton>(
            *view, LevelButtonName(n), "", {0.5f, 0.5f},
            {static_cast<float>(col - 2) * 170.0f, 60.0f - static_cast<float>(row) * 170.0f},
            {130, 130},
            [ui, n] {
                if (ui)
                    ui->Play(n);
            },
            std::nullopt, kButtonColor);
        SceneObject& b = button->sceneObject();
        Image* lock = IconImage(b, "Level" + std::to_string(n) + "Lock",
                                UiSprites::Icon(UiIcon::Lock, 96), {0.5f, 0.5f}, {0, 0}, {70, 70});
        Text* label = Label(b, "Level" + std::to_string(n) + "Label", std::to_string(n),
                            {0.5f, 0.5f}, {0, 0}, {120, 120}, 56);
        label->raycastTarget = false;
        // Level 1 is always open: its lock and label stay as set here.
        lock->sceneObject().SetActive(n != 1);
        label->sceneObject().SetActive(n == 1);
        auto* check = b.AddComponent<LevelCheck>();
        check->Button = button;
        check->LockImg = &lock->sceneObject();
        check->TextLvl = &label->sceneObject();
        check->Lvl = n;
        Text* best = Label(b, "Level" + std::to_string(n) + "Best", "", {0.5f, 0}, {0, 16},
                           {124, 24}, 17, TextAnchor::MiddleCenter, kAccent);
        best->raycastTarget = false;
        check->BestText = best;
    }
    MakeButton(
        *view, kLevelBackButton, "BACK", {0.5f, 0}, {-160, 70}, {260, 70},
        [ui] {
            if (ui)
                ui->CloseLevelMenu();
        },
        UiIcon::ArrowLeft, kGrey);
    Ref<SceneObject> shop(levelShop);
    Ref<SceneObject> carousel(levelCarousel);
    PanelButton(*view, "LevelShopButton", "LEVEL SHOP", {0.5f, 0}, {160, 70}, {260, 70}, tools,
                shop, UiIcon::Coin);
    PanelButton(*view, "LevelCarouselButton", "STAGES", {0.5f, 0}, {460, 70}, {240, 70}, tools,
                carousel, UiIcon::Star);
}

}  // namespace gpr::menu_views
