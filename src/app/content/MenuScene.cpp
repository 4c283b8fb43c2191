#include "app/content/MenuScene.h"
#include "app/content/ContentSounds.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/content/CarTemplates.h"
#include "app/content/ContentMeshes.h"
#include "app/content/LevelScene.h"
#include "app/content/LevelThumbnail.h"
#include "app/content/TerrainContent.h"
#include "app/content/ThemeScenery.h"
#include "app/content/TruckArt.h"
#include "app/content/UiParts.h"
#include "app/content/UiSounds.h"
#include "menu/CarLockGate.h"
#include "menu/CarSelect.h"
#include "menu/CardRow.h"
#include "menu/ItemSelect.h"
#include "menu/MenuConfig.h"
#include "menu/MenuTools.h"
#include "menu/ScrollSnapRect.h"
#include "menu/SettingsMenu.h"
#include "menu/UIScript.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Mathf.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/UiViewManager.h"
#include "replay/GhostRunToggle.h"
#include "save/PrefKeys.h"
#include "services/GamesMenu.h"
#include "terrain/runtime/TerrainMaterials.h"
#include "vehicle/SmoothFollow2D.h"

namespace gpr {

namespace {

// Opaque: the menu behind a panel (the car's name, the truck) must not show through its text.
const Color kPanelColor{0.12f, 0.14f, 0.2f, 1.0f};
const Color kBackdropColor{0, 0, 0, 0.55f};
const Color kAccent{1.0f, 0.8f, 0.2f, 1.0f};
const Color kButtonColor{0.25f, 0.55f, 0.95f, 1.0f};
const Color kGreen{0.3f, 0.75f, 0.4f, 1.0f};
const Color kGrey{0.45f, 0.45f, 0.55f, 1.0f};

constexpr float kTruckSpawnY = 1.6f;   // above the menu ground, dropped onto it
constexpr float kRowSpacing = 230.0f;  // a shop card and the gap after it
constexpr float kCardWidth = 200.0f;
constexpr int kCardsShown = 4;  // whole cards in a shop row's window

std::optional<UiIcon> IconNamed(const std::string& name) {
    static const std::vector<std::pair<const char*, UiIcon>> icons = {
        {"Lock", UiIcon::Lock},   {"Play", UiIcon::Play},         {"Star", UiIcon::Star},
        {"Coin", UiIcon::Coin},   {"Check", UiIcon::Check},       {"Home", UiIcon::Home},
        {"Music", UiIcon::Music}, {"Sound", UiIcon::Sound},       {"Retry", UiIcon::Retry},
        {"Pedal", UiIcon::Pedal}, {"Settings", UiIcon::Settings}, {"Dot", UiIcon::Dot},
    };
    for (const auto& [n, icon] : icons) {
        if (name == n)
            return icon;
    }
    return std::nullopt;
}

// Unknown icon names of a kind are reported (once, as the menu is registered) and drawn as a
// star.
void CheckIconNames(ShopItems& items, const char* field) {
    for (size_t i = 0; i < items.icons.size(); ++i) {
        if (IconNamed(items.icons[i]))
            continue;
        Log::Error(ShopDataPath(DataFolder()) + ": " + field + "[" + std::to_string(i) +
                   "]: unknown icon name \"" + items.icons[i] + "\"; a star is shown");
        items.icons[i] = "Star";
    }
}

// The sprites of a kind's icon names.
std::vector<std::shared_ptr<Sprite>> IconSprites(const ShopItems& items) {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const std::string& name : items.icons)
        out.push_back(UiSprites::Icon(IconNamed(name).value_or(UiIcon::Star), 96));
    return out;
}

// The shop's and the garage's pictures of the cars: each truck as its car file draws it (painted
// when first shown), the shop data's icon where a car's file did not load.
std::vector<std::shared_ptr<Sprite>> CarPictures(const std::vector<std::optional<CarSpec>>& cars,
                                                 const ShopItems& items) {
    std::vector<std::shared_ptr<Sprite>> out = IconSprites(items);
    for (size_t i = 0; i < out.size() && i < cars.size(); ++i) {
        if (!cars[i])
            continue;
        const CarSpec car = *cars[i];
        auto tex = Texture::Deferred(320, 200, [car](Texture& px) {
            px.SetPixels(PaintTruckPicture(car, px.width(), px.height())->pixels());
        });
        tex->name = car.name + " picture";
        tex->filterMode = FilterMode::Bilinear;
        tex->SetWrapMode(TextureWrapMode::Clamp);
        out[i] = Sprite::Create(tex);
    }
    return out;
}

// The level items' pictures: each level's own ground (item 0 names no level and keeps its
// icon).
std::vector<std::shared_ptr<Sprite>> LevelPictures(const ShopItems& items) {
    std::vector<std::shared_ptr<Sprite>> out = IconSprites(items);
    for (size_t i = 1; i < out.size() && i <= static_cast<size_t>(save::kLevelCount); ++i) {
        const int n = static_cast<int>(i);
        out[i] = Sprite::Create(LevelThumbnail(LevelFolder(n), n, 320, 180));
    }
    return out;
}

// A labelled button (with an optional icon) that runs action when clicked.
template <typename ButtonType = Button>
ButtonType* MakeButton(GameObject& parent, const std::string& name, const std::string& label,
                       Vector2 anchor, Vector2 position, Vector2 size, std::function<void()> action,
                       std::optional<UiIcon> icon = std::nullopt, Color color = kButtonColor,
                       int fontSize = 24) {
    RectTransform* rt = CreateUiObject(name, parent);
    rt->Place(anchor, position, size);
    auto* bg = rt->gameObject().AddComponent<Image>();
    bg->sprite = UiSprites::Button();
    bg->type = Image::Type::Sliced;
    bg->color = color;
    auto* button = rt->gameObject().template AddComponent<ButtonType>();
    float textOffset = 0;
    if (icon) {
        const float s = std::min(size.x, size.y) * 0.6f;
        if (label.empty()) {
            IconImage(rt->gameObject(), name + "Icon", UiSprites::Icon(*icon, 64), {0.5f, 0.5f},
                      {0, 0}, {s, s});
        } else {
            IconImage(rt->gameObject(), name + "Icon", UiSprites::Icon(*icon, 64), {0, 0.5f},
                      {size.y * 0.5f + 4, 0}, {s, s});
            textOffset = size.y * 0.3f;
        }
    }
    if (!label.empty()) {
        Text* t = Label(rt->gameObject(), name + "Label", label, {0.5f, 0.5f}, {textOffset, 0},
                        {size.x - (icon ? size.y : 0.0f), size.y}, fontSize);
        t->raycastTarget = false;
    }
    if (action)
        button->onClick.AddListener(std::move(action));
    return button;
}

// A full-screen view of the menu, shown or hidden by the view manager.
GameObject* View(GameObject& canvas, const char* category, const char* viewName, bool shown,
                 std::optional<Color> backdrop) {
    RectTransform* rt = CreateUiObject(viewName, canvas);
    rt->Stretch();
    if (backdrop) {
        auto* img = rt->gameObject().AddComponent<Image>();
        img->color = *backdrop;
    }
    auto* view = rt->gameObject().AddComponent<UiView>();
    view->category = category;
    view->viewName = viewName;
    view->transition = UiView::Transition::Fade;
    view->duration = 0.2f;
    rt->gameObject().SetActive(shown);
    return &rt->gameObject();
}

// A full-screen panel toggled as a plain object (the shops and carousels).
GameObject* ShopOverlay(GameObject& canvas, const std::string& name, const std::string& title,
                        Ref<MenuTools> tools) {
    RectTransform* rt = CreateUiObject(name, canvas);
    rt->Stretch();
    auto* img = rt->gameObject().AddComponent<Image>();
    img->color = kBackdropColor;
    GameObject& go = rt->gameObject();
    Panel(go, name + "Panel", {0.5f, 0.5f}, {0, 0}, {1100, 600}, kPanelColor)->raycastTarget =
        false;
    Label(go, name + "Title", title, {0.5f, 0.5f}, {0, 250}, {600, 60}, 40,
          TextAnchor::MiddleCenter, kAccent);
    Ref<GameObject> self(&go);
    MakeButton(
        go, name + "Close", "", {0.5f, 0.5f}, {500, 250}, {64, 64},
        [tools, self] {
            if (tools && self)
                tools->SetFalse(self.get());
        },
        UiIcon::Close, Color{0.85f, 0.35f, 0.3f, 1});
    go.SetActive(false);
    return &go;
}

// The "too few coins" notice of a shop, hidden until a purchase is refused.
GameObject* ShopOffer(GameObject& parent, const std::string& name) {
    Image* p =
        Panel(parent, name, {0.5f, 0.5f}, {0, 0}, {520, 220}, Color{0.3f, 0.1f, 0.1f, 0.97f});
    GameObject& go = p->gameObject();
    Label(go, name + "Text", "NOT ENOUGH COINS", {0.5f, 0.5f}, {0, 40}, {480, 50}, 32,
          TextAnchor::MiddleCenter, kAccent);
    Ref<GameObject> self(&go);
    MakeButton(go, name + "Ok", "OK", {0.5f, 0.5f}, {0, -50}, {180, 60}, [self] {
        if (self)
            self->SetActive(false);
    });
    go.SetActive(false);
    return &go;
}

// The display truck of the chooser's page: rebuilt whenever the page changes.
class MenuCarDisplay : public Component {
  public:
    std::vector<TemplateRef> cars;
    Ref<ScrollSnapRect> chooser;
    Vector3 at;

    void Update() override {
        if (!chooser || cars.empty())
            return;
        const int page = chooser->currentPage();
        if (page == shown_ && truck_)
            return;
        if (truck_)
            Destroy(truck_.get());
        truck_ = nullptr;
        shown_ = page;
        if (page < 0 || page >= static_cast<int>(cars.size()) || !cars[static_cast<size_t>(page)])
            return;
        GameObject* t = Instantiate(*cars[static_cast<size_t>(page)], at);
        t->name = kMenuDisplayTruck;
        truck_ = t;
    }

  private:
    int shown_ = -1;
    Ref<GameObject> truck_;
};

// A view that starts with the menu (so that its components start with it, as the level
// buttons write the level defaults) and is hidden, without animation, before the first frame
// is drawn; until then its canvas group keeps it unseen and untouchable.
class HiddenAfterStart : public Component {
  public:
    void Update() override {
        if (auto* view = gameObject().GetComponent<UiView>()) {
            const UiView::Transition t = view->transition;
            view->transition = UiView::Transition::None;
            view->Hide();
            view->transition = t;
        }
        Destroy(this);
    }
};

// MenuTools keeps its instance, "MenuMusic(Clone)", across menu entries.
std::shared_ptr<ObjectTemplate> MenuMusicTemplate() {
    return MusicTemplate("MenuMusic", "sounds/menu_music.ogg");
}

// A menu button that shows one of the shop panels or carousels (MenuTools.SetTrue).
void PanelButton(GameObject& view, const char* name, const char* label, Vector2 anchor,
                 Vector2 position, Vector2 size, Ref<MenuTools> tools, Ref<GameObject> panel,
                 UiIcon icon) {
    MakeButton(
        view, name, label, anchor, position, size,
        [tools, panel] {
            if (tools)
                tools->SetTrue(panel.get());
        },
        icon);
}

struct MenuParts {
    Ref<UIScript> ui;
    Ref<MenuTools> tools;
    std::vector<std::optional<CarSpec>> cars;  // by car number; empty where a file did not load
    ShopData shop;
    Text* coins = nullptr;
    CarLockGate* gate = nullptr;
    ScrollSnapRect* chooser = nullptr;
    GameObject* carMenu = nullptr;
    GameObject* levelMenu = nullptr;
};

void BuildWorld(MenuParts& parts) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 40.0f;
    DressSky(*cameraObject->AddComponent<SkyBackdrop>(), LevelTheme::Grass);
    ApplyThemeLight(LevelTheme::Grass);
    cameraObject->transform().SetPosition({0, 0.6f, -11});
    cameraObject->AddComponent<CameraShake>();

    // Upright phones see as much of the meadow as a wide screen does.
    camera->minAspect = 16.0f / 9.0f;

    // A meadow: the ground's slab (its front and top faces in the terrain's own materials) with
    // trees, a fence and a sign behind the truck.
    Engine& engine = Engine::Current();
    RegisterTerrainContent(engine);
    const TerrainMaterials& table = TerrainMaterials::Current();
    GameObject* ground = GameObject::Create("Ground");
    ground->tag = "Ground";
    ground->AddComponent<EdgeCollider2D>()->SetPoints({{-40, 0}, {40, 0}});
    AddMeshChild(*ground, "Grass", RectMesh(-40, -0.25f, 40, 0, 0.2f),
                 {table.FindMaterial(AssetRef{"TerrainGrassEdge"})});
    AddMeshChild(*ground, "Soil", RectMesh(-40, -40, 40, -0.25f, 0.2f),
                 {table.FindMaterial(AssetRef{"TerrainDirt"})});
    auto top = std::make_shared<Mesh>();
    top->SetVertices({{-40, 0, 0.2f}, {40, 0, 0.2f}, {40, 0, 4}, {-40, 0, 4}});
    top->SetTriangles({0, 3, 2, 0, 2, 1, 0, 1, 2, 0, 2, 3});
    top->SetNormals(std::vector<Vector3>(4, Vector3::up()));
    AddMeshChild(*ground, "Meadow", top, {table.FindMaterial(AssetRef{"TerrainGrass"})});
    struct Piece {
        const char* templ;
        float x;
        float z;
    };
    for (const Piece& p :
         {Piece{"Tree", -6.4f, 2.4f}, Piece{"Pine", -4.3f, 3.0f}, Piece{"Bush", -2.6f, 1.4f},
          Piece{"Sign", 3.0f, 2.2f}, Piece{"Rock", 3.9f, 1.2f}, Piece{"Fence", 5.8f, 1.8f},
          Piece{"Tree", 7.6f, 2.8f}, Piece{"Bush", 9.0f, 1.5f}}) {
        if (TemplateRef t = engine.FindTemplate(p.templ))
            Instantiate(*t, {p.x, -0.05f, p.z});
    }
    (void)parts;
}

GameObject& ButtonObject(Button* b) {
    return b->gameObject();
}

void BuildCarMenu(MenuParts& parts, GameObject& canvas, GameObject* carShop,
                  GameObject* carCarousel) {
    GameObject* view = View(canvas, kMenuViewCategory, kCarMenuView, true, std::nullopt);
    parts.carMenu = view;
    Ref<UIScript> ui = parts.ui;
    Ref<MenuTools> tools = parts.tools;

    // The chooser: one page per car, in the car files' order.
    RectTransform* chooserRt = CreateUiObject(kCarChooserObject, *view);
    chooserRt->Place({0.5f, 0}, {0, 215}, {480, 110});
    auto* chooserBg = chooserRt->gameObject().AddComponent<Image>();
    chooserBg->sprite = UiSprites::Panel();
    chooserBg->type = Image::Type::Sliced;
    chooserBg->color = Color{0, 0, 0, 0.45f};
    chooserRt->gameObject().AddComponent<RectMask2D>();
    RectTransform* content = CreateUiObject("CarPages", chooserRt->gameObject());
    content->Place({0.5f, 0.5f}, {0, 0}, {480, 110});
    auto* scroll = chooserRt->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->inertia = false;
    std::vector<Ref<GameObject>> gateLocks;
    for (size_t i = 0; i < parts.cars.size(); ++i) {
        const std::string n = std::to_string(i);
        RectTransform* page = CreateUiObject("CarPage" + n, content->gameObject());
        page->Place({0.5f, 0.5f}, {0, 0}, {480, 110});
        // A car whose file did not load keeps its page, so every page stays its car's number.
        const std::string name = parts.cars[i] ? parts.cars[i]->name : "NOT AVAILABLE";
        Label(page->gameObject(), "CarName" + n, name, {0.5f, 0.5f}, {0, 18}, {440, 50}, 34,
              TextAnchor::MiddleCenter, kAccent);
        Label(page->gameObject(), "CarNumber" + n,
              "CAR " + std::to_string(i + 1) + " / " + std::to_string(parts.cars.size()),
              {0.5f, 0.5f}, {0, -28}, {440, 30}, 20);
        // A car not owned yet shows its lock and its price.
        RectTransform* lock = CreateUiObject("CarLock" + n, page->gameObject());
        lock->Place({0.5f, 0.5f}, {0, 0}, {480, 110});
        IconImage(lock->gameObject(), "CarLockIcon" + n, UiSprites::Icon(UiIcon::Lock, 64),
                  {0, 0.5f}, {38, 10}, {44, 44});
        const bool priced = parts.shop.carsUsable && i < parts.shop.cars.prices.size();
        Label(lock->gameObject(), "CarPrice" + n,
              priced ? Mathf::FormatN0(parts.shop.cars.prices[i]) : "", {1, 0.5f}, {-88, -28},
              {110, 30}, 20, TextAnchor::MiddleRight, kAccent);
        if (priced)
            IconImage(lock->gameObject(), "CarPriceCoin" + n, UiSprites::Icon(UiIcon::Coin, 64),
                      {1, 0.5f}, {-18, -28}, {24, 24});
        gateLocks.push_back(&lock->gameObject());
    }
    GameObject& prev = ButtonObject(MakeButton(*view, kPrevCarButton, "", {0.5f, 0}, {-300, 215},
                                               {80, 80}, nullptr, UiIcon::ArrowLeft));
    GameObject& next = ButtonObject(MakeButton(*view, kNextCarButton, "", {0.5f, 0}, {300, 215},
                                               {80, 80}, nullptr, UiIcon::ArrowRight));
    RectTransform* icons = CreateUiObject("PageIcons", *view);
    icons->Place({0.5f, 0}, {0, 142}, {300, 24});
    const float dotGap = 30.0f;
    for (size_t i = 0; i < parts.cars.size(); ++i) {
        float x = (static_cast<float>(i) - static_cast<float>(parts.cars.size() - 1) / 2) * dotGap;
        IconImage(icons->gameObject(), "PageIcon" + std::to_string(i), UiSprites::Circle(16),
                  {0.5f, 0.5f}, {x, 0}, {16, 16});
    }
    auto* snap = chooserRt->gameObject().AddComponent<ScrollSnapRect>();
    snap->prevButton = &prev;
    snap->nextButton = &next;
    snap->unselectedPage = UiSprites::Circle(16);
    snap->selectedPage = UiSprites::Circle(24);
    snap->pageSelectionIcons = &icons->gameObject();

    // The display truck of the page shown.
    GameObject* display = GameObject::Create("MenuCarDisplay");
    auto* shown = display->AddComponent<MenuCarDisplay>();
    shown->cars = MakeCarTemplates(parts.cars, CrashRules::Menu);
    shown->chooser = snap;
    shown->at = {0, kTruckSpawnY, 0};

    // PLAY goes on with a car the player owns and offers the others for sale.
    auto* gate = view->AddComponent<CarLockGate>();
    gate->chooser = snap;
    gate->ui = ui;
    gate->pageLocks = std::move(gateLocks);
    gate->carShop = carShop;
    parts.gate = gate;
    parts.chooser = snap;
    Ref<CarLockGate> gateRef(gate);
    MakeButton(
        *view, kPlayButton, "PLAY", {0.5f, 0}, {0, 70}, {300, 84},
        [gateRef] {
            if (gateRef)
                gateRef->Play();
        },
        UiIcon::Play, kGreen, 34);
    Ref<GameObject> shop(carShop);
    Ref<GameObject> carousel(carCarousel);
    PanelButton(*view, "CarShopButton", "CAR SHOP", {0, 0}, {150, 70}, {240, 64}, tools, shop,
                UiIcon::Coin);
    PanelButton(*view, "CarCarouselButton", "GARAGE", {0, 0}, {150, 145}, {240, 64}, tools,
                carousel, UiIcon::Star);
    GamesMenuLayout games;
    games.position = {-245, 60};
    games.buttonSize = {220, 60};
    AddGamesServicesToMenu(*view, games);
}

void BuildLevelMenu(MenuParts& parts, GameObject& canvas, GameObject* levelShop,
                    GameObject* levelCarousel) {
    GameObject* view = View(canvas, kMenuViewCategory, kLevelMenuView, true, std::nullopt);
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
        GameObject& b = button->gameObject();
        Image* lock = IconImage(b, "Level" + std::to_string(n) + "Lock",
                                UiSprites::Icon(UiIcon::Lock, 96), {0.5f, 0.5f}, {0, 0}, {70, 70});
        Text* label = Label(b, "Level" + std::to_string(n) + "Label", std::to_string(n),
                            {0.5f, 0.5f}, {0, 0}, {120, 120}, 56);
        label->raycastTarget = false;
        // Level 1 is always open: its lock and label stay as set here.
        lock->gameObject().SetActive(n != 1);
        label->gameObject().SetActive(n == 1);
        auto* check = b.AddComponent<LevelCheck>();
        check->Button = button;
        check->LockImg = &lock->gameObject();
        check->TextLvl = &label->gameObject();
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
    Ref<GameObject> shop(levelShop);
    Ref<GameObject> carousel(levelCarousel);
    PanelButton(*view, "LevelShopButton", "LEVEL SHOP", {0.5f, 0}, {160, 70}, {260, 70}, tools,
                shop, UiIcon::Coin);
    PanelButton(*view, "LevelCarouselButton", "STAGES", {0.5f, 0}, {460, 70}, {240, 70}, tools,
                carousel, UiIcon::Star);
}

void BuildSettings(MenuParts& parts, GameObject& canvas) {
    View(canvas, kBackdropCategory, kBackdropView, false, kBackdropColor);
    GameObject* view = View(canvas, kMenuViewCategory, kSettingView, false, std::nullopt);
    Ref<UIScript> ui = parts.ui;
    Image* panel = Panel(*view, "SettingsPanel", {0.5f, 0.5f}, {0, 0}, {480, 540}, kPanelColor);
    GameObject& sp = panel->gameObject();
    Label(sp, "SettingsTitle", "SETTINGS", {0.5f, 1}, {0, -50}, {400, 60}, 40,
          TextAnchor::MiddleCenter, kAccent);
    auto* settings = view->AddComponent<SettingsMenu>();
    Ref<SettingsMenu> s(settings);
    Button* music = MakeButton(
        sp, kMusicToggle, "MUSIC", {0.5f, 0.5f}, {-40, 120}, {260, 70},
        [s] {
            if (s)
                s->SetMusicOn();
        },
        UiIcon::Music);
    settings->MusicState = Label(sp, "MusicState", "On", {0.5f, 0.5f}, {150, 120}, {100, 60}, 30);
    Button* sfx = MakeButton(
        sp, kSfxToggle, "SOUND", {0.5f, 0.5f}, {-40, 35}, {260, 70},
        [s] {
            if (s)
                s->SetSfxOn();
        },
        UiIcon::Sound);
    settings->SoundState = Label(sp, "SoundState", "On", {0.5f, 0.5f}, {150, 35}, {100, 60}, 30);
    MakeGhostRunToggle(
        *MakeButton(
            sp, "GhostToggle", "GHOST", {0.5f, 0.5f}, {-40, -50}, {260, 70}, [] {}, UiIcon::Play),
        *Label(sp, "GhostState", "On", {0.5f, 0.5f}, {150, -50}, {100, 60}, 30));
    auto iconOf = [](Button* b, const std::string& name) {
        Transform* t = b->transform().Find(name);
        return t != nullptr ? t->gameObject().GetComponent<Image>() : nullptr;
    };
    music->targetGraphic = iconOf(music, std::string(kMusicToggle) + "Icon");
    sfx->targetGraphic = iconOf(sfx, std::string(kSfxToggle) + "Icon");
    settings->btnMusic = music;
    settings->btnSfx = sfx;
    settings->btnMusicOn = UiSprites::Icon(UiIcon::Music, 64);
    settings->btnMusicOff = UiSprites::Icon(UiIcon::MusicOff, 64);
    settings->btnSfxOn = UiSprites::Icon(UiIcon::Sound, 64);
    settings->btnSfxOff = UiSprites::Icon(UiIcon::SoundOff, 64);
    MakeButton(
        sp, "PrivacyButton", "PRIVACY", {0.5f, 0.5f}, {0, -135}, {260, 56},
        [ui] {
            if (ui)
                ui->PrivacyPolicy();
        },
        std::nullopt, kGrey, 22);
    MakeButton(
        sp, kSettingsDoneButton, "DONE", {0.5f, 0.5f}, {0, -210}, {260, 64},
        [ui] {
            if (ui)
                ui->CloseSetting();
        },
        UiIcon::Check, kGreen);
}

// A shop row: one card per entry, kCardsShown of them at a time from the row's left edge,
// turned by a drag or by the arrows beside it. Each card's button buys that card or, once it is
// owned, selects it.
template <typename Panel_>
Panel_* BuildShopRow(MenuParts& parts, GameObject& overlay, const std::string& prefix,
                     const std::vector<std::string>& names, const ShopItems& items,
                     const std::vector<std::shared_ptr<Sprite>>& sprites, bool usable,
                     int firstIndex) {
    const float windowWidth = (kCardsShown - 1) * kRowSpacing + kCardWidth;
    RectTransform* rowRt = CreateUiObject(prefix + "Row", overlay);
    rowRt->Place({0.5f, 0.5f}, {0, 0}, {windowWidth, 300});
    auto* bg = rowRt->gameObject().AddComponent<Image>();
    bg->color = Color{0, 0, 0, 0.25f};
    rowRt->gameObject().AddComponent<RectMask2D>();
    RectTransform* center = CreateUiObject(prefix + "Center", rowRt->gameObject());
    center->Place({0.5f, 0.5f}, {0, 0}, {10, 10});
    RectTransform* content = CreateUiObject(prefix + "Items", rowRt->gameObject());
    const size_t count = usable ? items.prices.size() : 0;
    const size_t cards = count > static_cast<size_t>(firstIndex)
                             ? std::min(count - static_cast<size_t>(firstIndex), names.size())
                             : 0;
    content->Place({0, 0.5f}, {0, 0},
                   {std::max(1.0f, static_cast<float>(cards)) * kRowSpacing, 300}, {0, 0.5f});
    auto* row = rowRt->gameObject().AddComponent<CardRow>();
    row->content = content;
    row->cardSpacing = kRowSpacing;
    row->cardCount = static_cast<int>(cards);
    row->visibleCards = kCardsShown;
    const float arrowX = windowWidth / 2 + 48;
    row->prevButton = &MakeButton(overlay, prefix + "PrevButton", "", {0.5f, 0.5f}, {-arrowX, 0},
                                  {70, 90}, nullptr, UiIcon::ArrowLeft)
                           ->gameObject();
    row->nextButton = &MakeButton(overlay, prefix + "NextButton", "", {0.5f, 0.5f}, {arrowX, 0},
                                  {70, 90}, nullptr, UiIcon::ArrowRight)
                           ->gameObject();

    auto* panel = overlay.AddComponent<Panel_>();
    if (usable)
        panel->priceList = items.prices;
    panel->CoinsTXT = parts.coins;
    Ref<Panel_> ref(panel);
    panel->locks.resize(count);
    panel->levelTexts.resize(count);
    panel->statusTexts.resize(count);
    panel->buttonTexts.resize(count);
    for (size_t c = 0; c < cards; ++c) {
        const size_t i = c + static_cast<size_t>(firstIndex);
        const std::string n = std::to_string(i);
        RectTransform* item = CreateUiObject(prefix + "Item" + n, content->gameObject());
        item->Place({0, 0.5f}, {static_cast<float>(c) * kRowSpacing, 0}, {kCardWidth, 280},
                    {0, 0.5f});
        auto* img = item->gameObject().AddComponent<Image>();
        img->sprite = UiSprites::Panel();
        img->type = Image::Type::Sliced;
        img->color = Color{0.2f, 0.24f, 0.32f, 1};
        // The card's picture: the truck itself, or the level's own ground.
        IconImage(item->gameObject(), prefix + "Icon" + n, sprites[i], {0.5f, 0.5f}, {0, 66},
                  {kCardWidth - 20, 104})
            ->preserveAspect = true;
        Label(item->gameObject(), prefix + "Name" + n, names[c], {0.5f, 0.5f}, {0, -5}, {190, 36},
              22);
        Text* price =
            Label(item->gameObject(), prefix + "Price" + n, Mathf::FormatN0(items.prices[i]),
                  {0.5f, 0.5f}, {0, -40}, {190, 30}, 22, TextAnchor::MiddleCenter, kAccent);
        panel->levelTexts[i] = price;
        panel->statusTexts[i] = price;
        const int index = static_cast<int>(i);
        const std::string buyName = prefix + "Buy" + n;
        Button* buy = MakeButton(
            item->gameObject(), buyName, "BUY", {0.5f, 0.5f}, {0, -95}, {150, 50},
            [ref, index] {
                if (ref)
                    ref->Buy(index);
            },
            std::nullopt, kGreen, 22);
        if (Transform* label = buy->transform().Find(buyName + "Label"))
            panel->buttonTexts[i] = label->gameObject().GetComponent<Text>();
        Image* lock =
            IconImage(item->gameObject(), prefix + "Lock" + n, UiSprites::Icon(UiIcon::Lock, 96),
                      {0.5f, 0.5f}, {60, 110}, {44, 44});
        panel->locks[i] = &lock->gameObject();
        auto* current = item->gameObject().AddComponent<CurrentSelected>();
        current->id = index;
        current->centerPoint = &center->gameObject();
        if constexpr (std::is_same_v<Panel_, CarSelect>)
            current->carSelect = panel;
        else
            current->levelSelect = panel;
    }
    panel->shop = ShopOffer(overlay, prefix + "Offer");
    panel->currentMenu = &overlay;
    return panel;
}

// A one-item carousel panel of a kind.
ItemSelect* BuildCarousel(GameObject& overlay, const std::string& prefix, ItemType type,
                          const ShopItems& items,
                          const std::vector<std::shared_ptr<Sprite>>& sprites, bool usable) {
    auto* carousel = overlay.AddComponent<ItemSelect>();
    carousel->itemType = type;
    if (usable) {
        carousel->itemIcons = sprites;
        carousel->itemsPrice = items.prices;
    }
    carousel->prevItemImage =
        IconImage(overlay, prefix + "PrevImage", nullptr, {0.5f, 0.5f}, {-300, 30}, {180, 120});
    carousel->nextItemImage =
        IconImage(overlay, prefix + "NextImage", nullptr, {0.5f, 0.5f}, {300, 30}, {180, 120});
    Image* current =
        IconImage(overlay, prefix + "CurrentImage", nullptr, {0.5f, 0.5f}, {0, 30}, {340, 210});
    // Pictures of trucks and levels are wide: shown whole, never stretched.
    for (Image* img : {carousel->prevItemImage.get(), carousel->nextItemImage.get(), current})
        img->preserveAspect = true;
    carousel->currentItemImage = current;
    auto* animator = current->gameObject().AddComponent<Animator>();
    animator->updateMode = Animator::UpdateMode::UnscaledTime;
    AnimationClip idle;
    idle.name = "Idle";
    animator->AddState("Idle", idle);
    for (const char* state : {"Next", "Prev"}) {
        AnimationClip clip;
        clip.name = state;
        clip.length = 0.25f;
        const float from = std::string(state) == "Next" ? 40.0f : -40.0f;
        clip.Track(AnimatedProperty::PositionX, {{0, from}, {0.25f, 0}})
            .Track(AnimatedProperty::Alpha, {{0, 0.3f}, {0.25f, 1}});
        animator->AddState(state, clip);
    }
    carousel->currentAnimator = animator;
    auto* audio = overlay.AddComponent<AudioSource>();
    audio->playOnAwake = false;
    carousel->audioSource = audio;
    carousel->okClip = LoadContentSound("sounds/click_ok.wav");
    carousel->errorClip = LoadContentSound("sounds/click_error.wav");
    carousel->lockIcon = &IconImage(overlay, prefix + "LockIcon", UiSprites::Icon(UiIcon::Lock, 96),
                                    {0.5f, 0.5f}, {80, 110}, {60, 60})
                              ->gameObject();
    carousel->shopOffer = ShopOffer(overlay, prefix + "Offer");
    Ref<ItemSelect> ref(carousel);
    MakeButton(
        overlay, prefix + "NextButton", "NEXT", {0.5f, 0.5f}, {300, -120}, {200, 64},
        [ref] {
            if (ref)
                ref->NextCar();
        },
        UiIcon::ArrowRight);
    MakeButton(
        overlay, prefix + "BuyButton", "BUY", {0.5f, 0.5f}, {-300, -120}, {200, 64},
        [ref] {
            if (ref)
                ref->Buy();
        },
        UiIcon::Coin, kGreen);
    MakeButton(
        overlay, prefix + "SelectButton", "SELECT", {0.5f, 0.5f}, {0, -120}, {220, 64},
        [ref] {
            if (ref)
                ref->SelectCurrent();
        },
        UiIcon::Check, kGreen);
    return carousel;
}

// The offer PLAY makes for a car not owned yet: buy it here, or open the car shop.
GameObject* BuildCarOffer(MenuParts& parts, GameObject& root,
                          const std::vector<std::string>& names) {
    RectTransform* rt = CreateUiObject(kCarOfferObject, root);
    rt->Stretch();
    rt->gameObject().AddComponent<Image>()->color = kBackdropColor;
    GameObject& go = rt->gameObject();
    Panel(go, "CarOfferPanel", {0.5f, 0.5f}, {0, 0}, {620, 300}, kPanelColor);
    Label(go, "CarOfferTitle", "THIS TRUCK IS LOCKED", {0.5f, 0.5f}, {0, 95}, {560, 50}, 34,
          TextAnchor::MiddleCenter, kAccent);
    Text* text = Label(go, "CarOfferText", "", {0.5f, 0.5f}, {0, 35}, {560, 40}, 26);
    CarLockGate* gate = parts.gate;
    Ref<CarLockGate> ref(gate);
    Button* buy = MakeButton(
        go, kCarOfferBuyButton, "BUY", {0.5f, 0.5f}, {-140, -60}, {240, 70},
        [ref] {
            if (ref)
                ref->BuyOffered();
        },
        UiIcon::Coin, kGreen);
    MakeButton(
        go, kCarOfferShopButton, "CAR SHOP", {0.5f, 0.5f}, {140, -60}, {240, 70},
        [ref] {
            if (ref)
                ref->OpenCarShop();
        },
        UiIcon::Star);
    MakeButton(
        go, "CarOfferClose", "", {0.5f, 0.5f}, {280, 120}, {56, 56},
        [ref] {
            if (ref)
                ref->CloseOffer();
        },
        UiIcon::Close, Color{0.85f, 0.35f, 0.3f, 1});
    if (gate != nullptr) {
        gate->offer = &go;
        gate->offerText = text;
        gate->buyButton = &buy->gameObject();
        gate->CoinsTXT = parts.coins;
        gate->carNames = names;
        if (parts.shop.carsUsable)
            gate->priceList = parts.shop.cars.prices;
    }
    go.SetActive(false);
    return &go;
}

}  // namespace

std::string LevelButtonName(int level) {
    return "Level" + std::to_string(level) + "Button";
}

std::string ShopDataPath(const std::string& dataFolder) {
    return dataFolder + "/menu/shop.json";
}

MenuContent ReadMenuContent() {
    MenuContent content;
    // One car list for the chooser, the shop and the levels' start points.
    content.cars = LoadCarSpecs(DataFolder() + "/cars");
    content.shop = ReadShopData(ShopDataPath(DataFolder()), static_cast<int>(content.cars.size()),
                                save::kLevelCount);
    CheckIconNames(content.shop.cars, "cars.icons");
    CheckIconNames(content.shop.levels, "levels.icons");
    return content;
}

void RegisterMainMenu(Engine& engine) {
    if (!engine.FindTemplate("MenuMusic"))
        engine.RegisterTemplate(MenuMusicTemplate());
    auto content = std::make_shared<const MenuContent>(ReadMenuContent());
    engine.RegisterScene(kMainMenuScene, kMainMenuBuildIndex,
                         [content](Scene& s) { BuildMainMenu(s, *content); });
}

void BuildMainMenu(Scene& /*scene*/, const MenuContent& content) {
    Engine& engine = Engine::Current();
    if (!engine.FindTemplate("MenuMusic"))
        engine.RegisterTemplate(MenuMusicTemplate());
    MenuParts parts;
    parts.cars = content.cars;
    parts.shop = content.shop;

    GameObject* rules = GameObject::Create("MenuTools");
    auto* tools = rules->AddComponent<MenuTools>();
    tools->manuMusic = engine.FindTemplate("MenuMusic");
    parts.tools = tools;
    parts.ui = rules->AddComponent<UIScript>();

    BuildWorld(parts);

    Canvas* canvas = CreateCanvas("MainMenu");
    // The menu's rows are laid out edge to edge for 16:9; on narrower screens (4:3 tablets) a
    // blended scale made PLAY and ACHIEVEMENTS, the title and RATE overlap.
    canvas->expand = true;
    GameObject& root = canvas->gameObject();
    // As wide as its text, so it stays clear of RATE on the right.
    Label(root, "MenuTitle", "GRAVEL PEAK RALLY", {0.5f, 1}, {0, -50}, {560, 70}, 52,
          TextAnchor::MiddleCenter, kAccent);
    IconImage(root, "CoinsIcon", UiSprites::Icon(UiIcon::Coin, 64), {0, 1}, {40, -40}, {44, 44});
    parts.coins = Label(root, kCoinsText, std::to_string(save::keys::Coins.Get()), {0, 1},
                        {150, -40}, {160, 44}, 30, TextAnchor::MiddleLeft, kAccent);
    Ref<UIScript> ui = parts.ui;
    Ref<MenuTools> toolsRef = parts.tools;
    MakeButton(
        root, kSettingsButton, "", {1, 1}, {-130, -50}, {72, 72},
        [ui] {
            if (ui)
                ui->ShowSetting();
        },
        UiIcon::Settings, kGrey);
    MakeButton(
        root, "QuitButton", "", {1, 1}, {-50, -50}, {72, 72},
        [toolsRef] {
            if (toolsRef)
                toolsRef->Exit();
        },
        UiIcon::Close, Color{0.85f, 0.35f, 0.3f, 1});
    const std::string package = MenuConfig::Current().packageName;
    MakeButton(
        root, "RateButton", "RATE", {1, 1}, {-270, -50}, {150, 60},
        [toolsRef, package] {
            if (toolsRef && !package.empty())
                toolsRef->RateAPP(package);
        },
        UiIcon::Star, kGrey, 22);

    // The overlays are built first so that the menus' buttons can open them, and are moved
    // last so that they draw above everything.
    GameObject* carShop = ShopOverlay(root, "CarShop", "CAR SHOP", toolsRef);
    GameObject* carCarousel = ShopOverlay(root, "CarCarousel", "GARAGE", toolsRef);
    GameObject* levelShop = ShopOverlay(root, "LevelShop", "LEVEL SHOP", toolsRef);
    GameObject* levelCarousel = ShopOverlay(root, "LevelCarousel", "STAGES", toolsRef);
    BuildCarMenu(parts, root, carShop, carCarousel);
    BuildLevelMenu(parts, root, levelShop, levelCarousel);

    std::vector<std::string> carNames;
    for (size_t i = 0; i < parts.cars.size(); ++i)
        carNames.push_back(parts.cars[i] ? parts.cars[i]->name : "CAR " + std::to_string(i + 1));
    const auto carSprites = parts.shop.carsUsable ? CarPictures(parts.cars, parts.shop.cars)
                                                  : std::vector<std::shared_ptr<Sprite>>{};
    auto* carSelect = BuildShopRow<CarSelect>(parts, *carShop, "CarShop", carNames, parts.shop.cars,
                                              carSprites, parts.shop.carsUsable, 0);
    carSelect->nextMenu = parts.carMenu;
    carSelect->chooser = parts.chooser;
    ItemSelect* carItems = BuildCarousel(*carCarousel, "CarCarousel", ItemType::Car,
                                         parts.shop.cars, carSprites, parts.shop.carsUsable);
    carItems->nextMen = parts.carMenu;

    // Level items are indexed by level number: index 0 names no level ("Level0", owned by
    // every level shop's start), so the rows show levels 1 … 10.
    std::vector<std::string> levelNames;
    for (int n = 1; n <= save::kLevelCount; ++n)
        levelNames.push_back("LEVEL " + std::to_string(n));
    const auto levelSprites = parts.shop.levelsUsable ? LevelPictures(parts.shop.levels)
                                                      : std::vector<std::shared_ptr<Sprite>>{};
    auto* levelSelect =
        BuildShopRow<LevelSelect>(parts, *levelShop, "LevelShop", levelNames, parts.shop.levels,
                                  levelSprites, parts.shop.levelsUsable, 1);
    levelSelect->nextMenu = parts.levelMenu;
    ItemSelect* levelItems =
        BuildCarousel(*levelCarousel, "LevelCarousel", ItemType::Level, parts.shop.levels,
                      levelSprites, parts.shop.levelsUsable);
    levelItems->nextMen = parts.levelMenu;
    Ref<ItemSelect> levels(levelItems);
    MakeButton(
        *levelCarousel, "LevelCarouselPlay", "PLAY", {0.5f, 0.5f}, {0, -210}, {220, 64},
        [levels] {
            if (levels)
                levels->SelectLevel(levels->id);
        },
        UiIcon::Play, kGreen);
    MakeButton(
        *levelCarousel, "LevelCarouselFirst", "LEVEL 1", {0.5f, 0.5f}, {-300, -210}, {220, 64},
        [levels] {
            if (levels)
                levels->SelectFirstLevel(1);
        },
        UiIcon::Play);

    BuildSettings(parts, root);
    GameObject* carOffer = BuildCarOffer(parts, root, carNames);
    for (GameObject* overlay : {carShop, carCarousel, levelShop, levelCarousel, carOffer})
        overlay->transform().SetSiblingIndex(root.transform().childCount() - 1);
    // The carousels' steps and refusals play their own clips.
    AddClickSounds(root, {"CarouselNextButton", "CarouselSelectButton"});
}

}  // namespace gpr
