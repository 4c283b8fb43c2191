// The menu's shop file: any file gives, for cars and levels each, either an unusable kind or a
// price and an icon per item, every price within 0 … kMaxShopPrice. The car count comes from
// the input's first byte (car folders hold up to 100 cars).
#include "FuzzInput.h"
#include "menu/MenuConfig.h"
#include "platform/app/Log.h"

namespace {

void CheckKind(const gpr::ShopItems& items, bool usable, size_t count, const char* kind) {
    if (!usable)
        return;
    if (items.prices.size() != count || items.icons.size() != count)
        gpr::fuzz::Broken("a usable kind without one price and icon per item", kind);
    for (int price : items.prices) {
        if (price < 0 || price > gpr::kMaxShopPrice)
            gpr::fuzz::Broken("a price out of range", std::to_string(price));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const int cars = size > 0 ? 1 + data[0] % 100 : 3;
    if (size > 0) {
        ++data;
        --size;
    }
    const std::string path = fuzz::WriteInput("shop.json", data, size);
    Log::SetSink([&path](LogLevel, std::string_view message) {
        if (message.substr(0, path.size()) != path)
            fuzz::Broken("a message that does not name the file", std::string(message));
    });
    constexpr int kLevels = 10;
    ShopData shop = ReadShopData(path, cars, kLevels);
    Log::SetSink(nullptr);
    CheckKind(shop.cars, shop.carsUsable, static_cast<size_t>(cars), "cars");
    CheckKind(shop.levels, shop.levelsUsable, kLevels + 1, "levels");
    return 0;
}
