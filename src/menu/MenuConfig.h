// The menu's configuration and shop data, read once when the game starts.
// Configuration (menu/config.json): the publisher's web host (privacy page), the store's web
// host and the package name (store page). Shop data (menu/shop.json): the price and icon of
// every car and every level item. A missing or bad field is reported once, naming the file and
// the field; the action that needs it then does nothing, and the menu still opens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gpr {

struct MenuConfig {
    std::string publisherHost;  // empty: no privacy page
    std::string storeHost;      // empty: no store page
    std::string packageName;    // empty: no store page

    static const MenuConfig& Current();
    static void SetCurrent(MenuConfig config);
};

// Reads the "menu" object of the configuration file; other members belong to others.
MenuConfig ReadMenuConfig(const std::string& path);
// Reads the file and installs what it holds as the current configuration.
void UseMenuConfig(const std::string& path);

// Checks, each giving null when the text is acceptable, else what is wrong with it.
const char* HostProblem(std::string_view host);
const char* PackageNameProblem(std::string_view name);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
std::string PercentEncode(std::string_view text);
// https://{publisher host}/GravelPeakRally/privacy_policy.html; empty without a usable host.
std::string PrivacyPolicyUrl(const MenuConfig& config);
// https://{store host}/store/apps/details?id={package}; empty without a usable host or name.
std::string StorePageUrl(const MenuConfig& config, std::string_view packageName);

// One kind of shop item: price and icon name by index (lists indexed together).
struct ShopItems {
    std::vector<int> prices;
    std::vector<std::string> icons;  // UiIcon names, e.g. "Star"
};

struct ShopData {
    ShopItems cars;             // index = car number, one per car file
    ShopItems levels;           // index = level number; index 0 names no level
    bool carsUsable = false;    // prices and icons read cleanly, one per car
    bool levelsUsable = false;  // prices and icons read cleanly, 0 … kLevelCount
};

inline constexpr int kMaxShopPrice = 1000000000;

// Reads the shop file; carCount is the number of cars the menu shows. Problems are reported
// once; a kind with a problem is left unusable (its items show no price and buy nothing).
ShopData ReadShopData(const std::string& path, int carCount, int levelCount);

}  // namespace gpr
