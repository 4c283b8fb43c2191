// The menu scene "MainMenu" (build index 0): the display truck on its ground under the menu
// camera, the car menu with the paged car chooser, the level menu with its ten level buttons,
// the settings view with its backdrop, the car and level shops (rows and carousels), the games
// services' buttons, the privacy and store pages and quit. Prices and icons come from
// menu/shop.json; the cars, in one list for every part, from the car files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/formats/CarFile.h"
#include "menu/MenuConfig.h"

namespace gpr {

class Engine;
class Scene;

inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr int kMainMenuBuildIndex = 0;

// Object names the scripted UI driver and the tests address.
inline constexpr const char* kCarChooserObject = "CarChooser";
inline constexpr const char* kNextCarButton = "NextCarButton";
inline constexpr const char* kPrevCarButton = "PrevCarButton";
inline constexpr const char* kPlayButton = "PlayButton";  // opens the level menu
inline constexpr const char* kLevelBackButton = "LevelBackButton";
inline constexpr const char* kSettingsButton = "SettingsButton";
inline constexpr const char* kSettingsDoneButton = "SettingsDoneButton";
inline constexpr const char* kMusicToggle = "MusicToggle";
inline constexpr const char* kSfxToggle = "SfxToggle";
inline constexpr const char* kCoinsText = "CoinsText";
inline constexpr const char* kMenuDisplayTruck = "DisplayTruck";
// The offer PLAY opens for a car not owned, and its two buttons.
inline constexpr const char* kCarOfferObject = "CarOffer";
inline constexpr const char* kCarOfferBuyButton = "CarOfferBuyButton";
inline constexpr const char* kCarOfferShopButton = "CarOfferShopButton";
// "Level1Button" … "Level10Button".
std::string LevelButtonName(int level);

// Shop data file inside the data folder.
std::string ShopDataPath(const std::string& dataFolder);

// What the menu is built from, read once when it is registered: the car files (by car number,
// empty where one did not load) and the shop data. Each problem is reported then, once.
struct MenuContent {
    std::vector<std::optional<CarSpec>> cars;
    ShopData shop;
};
MenuContent ReadMenuContent();

// Registers "MainMenu" with build index 0 and the "MenuMusic" template.
void RegisterMainMenu(Engine& engine);
// Builds the menu into the scene being built.
void BuildMainMenu(Scene& scene, const MenuContent& content);

}  // namespace gpr
