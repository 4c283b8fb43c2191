#include "app/content/MenuScene.h"

#include <memory>
#include <string>
#include <vector>

#include "app/content/TerrainContent.h"
#include "app/content/UiSounds.h"
#include "app/content/menu/MenuViews.h"
#include "menu/CarSelect.h"
#include "menu/ItemSelect.h"
#include "menu/LevelSelect.h"
#include "menu/MenuConfig.h"
#include "menu/MenuTools.h"
#include "menu/UIScript.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSprites.h"
#include "save/PrefKeys.h"

namespace gpr {

using namespace menu_views;

// Builds the object name in one place for the builder and for whoever looks a button up: level 3
// gives "Level3Button".
std::string LevelButtonName(int level) {
    return "Level" + std::to_string(level) + "Button";
}

// Used for reading the file and for the icon reports, so a message names the file that was really
// read.
std::string ShopDataPath(const std::string& dataFolder) {
    return dataFolder + "/menu/shop.json";
}

// The cars come first because the shop data is read against their number. That count includes cars
// whose file failed to load, so one broken file does not shift the numbers of the others.
MenuContent ReadMenuContent() {
    MenuContent content;
    // One car list for the chooser, the shop and the levels' start points.
    content.cars = LoadCarSpecs(DataFolder() + "/cars");
    content.shop = ReadShopData(ShopDataPath(DataFolder()), static_cast<int>(content.cars.size()),
                                save::kLevelCount);
    // Checked while registering and not while building, so entering the menu again does not repeat
    // the reports.
    CheckIconNames(content.shop.cars, "cars.icons");
    CheckIconNames(content.shop.levels, "levels.icons");
    return content;
}

// Reads the files once and shares the result with the scene's builder. Changes to the files take
// effect with the next registration, not with the next visit to the menu.
void RegisterMainMenu(Engine& engine) {
    if (!engine.FindTemplate("MenuMusic"))
        engine.RegisterTemplate(MenuMusicTemplate());
    // Shared and const: the builder's copy of the pointer keeps the content alive after this
    // function returns, and no build can alter it for the next.
    auto content = std::make_shared<const MenuContent>(ReadMenuContent());
    engine.RegisterScene(kMainMenuScene, kMainMenuBuildIndex,
                         [content](Scene& s) { BuildMainMenu(s, *content); });
}

namespace {

// The title, the wallet, and the settings, quit and rate buttons along the top.
void BuildTopBar(MenuParts& parts, SceneObject& root) {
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
}

// The car and level shops' rows and carousels; gives the car names they show.
std::vector<std::string> BuildShops(MenuParts& parts, SceneObject& carShop,
                                    SceneObject& carCarousel, SceneObject& levelShop,
                                    SceneObject& levelCarousel) {
    std::vector<std::string> carNames;
    for (size_t i = 0; i < parts.cars.size(); ++i)
        carNames.push_back(parts.cars[i] ? parts.cars[i]->name : "CAR " + std::to_string(i + 1));
    const auto carSprites = parts.shop.carsUsable ? CarPictures(parts.cars, parts.shop.cars)
                                                  : std::vector<std::shared_ptr<Sprite>>{};
    auto* carSelect = BuildShopRow<CarSelect>(parts, carShop, "CarShop", carNames, parts.shop.cars,
                                              carSprites, parts.shop.carsUsable, 0);
    carSelect->nextMenu = parts.carMenu;
    carSelect->chooser = parts.chooser;
    ItemSelect* carItems = BuildCarousel(carCarousel, "CarCarousel", ItemType::Car, parts.shop.cars,
                                         carSprites, parts.shop.carsUsable);
    carItems->nextMen = parts.carMenu;

    // Level items are indexed by level number: index 0 names no level ("Level0", owned by
    // every level shop's start), so the rows show levels 1 … 10.
    std::vector<std::string> levelNames;
    for (int n = 1; n <= save::kLevelCount; ++n)
        levelNames.push_back("LEVEL " + std::to_string(n));
    const auto levelSprites = parts.shop.levelsUsable ? LevelPictures(parts.shop.levels)
                                                      : std::vector<std::shared_ptr<Sprite>>{};
    auto* levelSelect =
        BuildShopRow<LevelSelect>(parts, levelShop, "LevelShop", levelNames, parts.shop.levels,
                                  levelSprites, parts.shop.levelsUsable, 1);
    levelSelect->nextMenu = parts.levelMenu;
    ItemSelect* levelItems =
        BuildCarousel(levelCarousel, "LevelCarousel", ItemType::Level, parts.shop.levels,
                      levelSprites, parts.shop.levelsUsable);
    levelItems->nextMen = parts.levelMenu;
    Ref<ItemSelect> levels(levelItems);
    MakeButton(
        levelCarousel, "LevelCarouselPlay", "PLAY", {0.5f, 0.5f}, {0, -210}, {220, 64},
        [levels] {
            if (levels)
                levels->SelectLevel(levels->id);
        },
        UiIcon::Play, kGreen);
    MakeButton(
        levelCarousel, "LevelCarouselFirst", "LEVEL 1", {0.5f, 0.5f}, {-300, -210}, {220, 64},
        [levels] {
            if (levels)
                levels->SelectFirstLevel(1);
        },
        UiIcon::Play);

    return carNames;
}

}  // namespace

void BuildMainMenu(Scene& /*scene*/, const MenuContent& content) {
    Engine& engine = Engine::Current();
    if (!engine.FindTemplate("MenuMusic"))
        engine.RegisterTemplate(MenuMusicTemplate());
    MenuParts parts;
    parts.cars = content.cars;
    parts.shop = content.shop;

    SceneObject* rules = SceneObject::Create("MenuTools");
    auto* tools = rules->AddComponent<MenuTools>();
    tools->manuMusic = engine.FindTemplate("MenuMusic");
    parts.tools = tools;
    parts.ui = rules->AddComponent<UIScript>();

    BuildWorld(parts);

    Canvas* canvas = CreateCanvas("MainMenu");
    // The menu's rows are laid out edge to edge for 16:9; on narrower screens (4:3 tablets) a
    // blended scale made PLAY and ACHIEVEMENTS, the title and RATE overlap.
    canvas->expand = true;
    SceneObject& root = canvas->sceneObject();
    BuildTopBar(parts, root);
    Ref<MenuTools> toolsRef = parts.tools;

    // The overlays are built first so that the menus' buttons can open them, and are moved
    // last so that they draw above everything.
    SceneObject* carShop = ShopOverlay(root, "CarShop", "CAR SHOP", toolsRef);
    SceneObject* carCarousel = ShopOverlay(root, "CarCarousel", "GARAGE", toolsRef);
    SceneObject* levelShop = ShopOverlay(root, "LevelShop", "LEVEL SHOP", toolsRef);
    SceneObject* levelCarousel = ShopOverlay(root, "LevelCarousel", "STAGES", toolsRef);
    BuildCarMenu(parts, root, carShop, carCarousel);
    BuildLevelMenu(parts, root, levelShop, levelCarousel);

    const std::vector<std::string> carNames =
        BuildShops(parts, *carShop, *carCarousel, *levelShop, *levelCarousel);

    BuildSettings(parts, root);
    SceneObject* carOffer = BuildCarOffer(parts, root, carNames);
    for (SceneObject* overlay : {carShop, carCarousel, levelShop, levelCarousel, carOffer})
        overlay->transform().SetSiblingIndex(root.transform().childCount() - 1);
    // The carousels' steps and refusals play their own clips.
    AddClickSounds(root, {"CarouselNextButton", "CarouselSelectButton"});
}

}  // namespace gpr
