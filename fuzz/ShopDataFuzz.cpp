// The shop file, read for 0 to 7 cars (the first byte chooses) and the game's levels. A kind
// of item is usable only with one bounded price and one icon name per item; a kind left
// unusable has a report naming the file, and a file whose both kinds are usable has none.
#include <string>

#include "FuzzInput.h"
#include "menu/MenuConfig.h"
#include "platform/base/Log.h"
#include "save/PrefKeys.h"

namespace {

void CheckItems(const gpr::ShopItems& items, size_t count, const char* kind) {
    if (items.prices.size() != count || items.icons.size() != count)
        gpr::fuzz::Broken("a usable kind without one price and icon per item", kind);
    for (int price : items.prices)
        if (price < 0 || price > gpr::kMaxShopPrice)
            gpr::fuzz::Broken("a usable kind with a price out of range", kind);
    for (const std::string& icon : items.icons)
        if (icon.empty() || icon.size() > 32)
            gpr::fuzz::Broken("a usable kind with an unusable icon name", kind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    if (size == 0)
        return 0;
    const int cars = data[0] & 7;
    const int levels = save::kLevelCount;
    const std::string path = fuzz::WriteInput("shop.json", data + 1, size - 1);
    LogCapture log;
    const ShopData shop = ReadShopData(path, cars, levels);
    for (const auto& e : log.entries())
        if (e.message.rfind(path + ":", 0) != 0)
            fuzz::Broken("a report that does not start with the file", e.message);
    auto reported = [&](const std::string& kind) {
        for (const auto& e : log.entries())
            if (e.message.find(": " + kind) != std::string::npos ||
                e.message.find("no shop item can be bought") != std::string::npos)
                return true;
        return false;
    };
    if (shop.carsUsable)
        CheckItems(shop.cars, static_cast<size_t>(cars), "cars");
    else if (!reported("cars"))
        fuzz::Broken("unusable cars without a report", path);
    if (shop.levelsUsable)
        CheckItems(shop.levels, static_cast<size_t>(levels) + 1, "levels");
    else if (!reported("levels"))
        fuzz::Broken("unusable levels without a report", path);
    if (shop.carsUsable && shop.levelsUsable && !log.entries().empty())
        fuzz::Broken("a report for a usable shop", log.entries().front().message);
    return 0;
}
