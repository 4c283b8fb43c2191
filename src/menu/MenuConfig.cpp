/*
 * Reads two JSON files into plain structs: hosts and package name from one, prices and icons from
 * the other. ReadTop limits and parses a file, then ReadText and ReadItems check its members; a
 * failure is logged with its consequence and leaves an empty string or an unusable list.
 * UseMenuConfig installs the result in one process-wide object that Current hands out. The URL
 * builders check the host again, because SetCurrent accepts a config that never went through the
 * reader.
 */
#include "menu/MenuConfig.h"

#include <sys/stat.h>

#include <cctype>
#include <utility>

#include "platform/assets/AssetJson.h"
#include "platform/base/Log.h"

namespace gpr {

namespace {

constexpr off_t kMaxFileBytes = 64 * 1024;

MenuConfig& Installed() {
    // Built on the first call with empty fields, so until a config is installed no web page
    // address can be made.
    static MenuConfig config;
    return config;
}

// The file parsed, or nothing (reported) when it is missing, too large or malformed.
bool ReadTop(const std::string& path, AssetJson& out, const std::string& consequence) {
    struct stat st {};
    // The size is tested before the file is read, so an oversized one is never parsed; exactly
    // 65536 bytes still passes. When stat fails, the read below goes ahead and reports the error
    // itself.
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxFileBytes) {
        Log::Error(path + ": the file is larger than 64 KiB; " + consequence);
        return false;
    }
    Result<AssetJson> json = ReadAssetJson(path);
    if (!json) {
        Log::Error(json.error() + "; " + consequence);
        return false;
    }
    out = std::move(json).value();
    return true;
}

// A text member of obj checked by problem(); empty (reported) when missing or bad.
std::string ReadText(const std::string& path, const AssetJson& obj, const char* object,
                     const char* name, const char* (*problem)(std::string_view),
                     const char* consequence) {
    std::string where = path + ": " + object + "." + name + ": ";
    auto v = obj.find(name);
    if (v == obj.end()) {
        Log::Error(where + "missing; " + consequence);
        return {};
    }
    if (!v->is_string()) {
        Log::Error(where + "expected a string, found " + Found(*v) + "; " + consequence);
        return {};
    }
    std::string text = v->get<std::string>();
    // The checker returns null for good text, so a non-null pointer is both the verdict and the
    // words for the log.
    if (const char* p = problem(text)) {
        Log::Error(where + p + "; " + consequence);
        return {};
    }
    return text;
}

// All or nothing: entries gather in a local list that is moved to out after the last one passes,
// so a failure at any index leaves out as it was.
bool ReadItems(const std::string& path, const AssetJson& top, const char* kind, size_t count,
               ShopItems& out) {
    const std::string consequence = "; these items show no price and cannot be bought";
    auto fail = [&](const std::string& field, const std::string& problem) {
        Log::Error(path + ": " + field + ": " + problem + consequence);
        return false;
    };
    auto obj = top.find(kind);
    if (obj == top.end() || !obj->is_object())
        return fail(kind,
                    obj == top.end() ? "missing" : "expected an object, found " + Found(*obj));
    const std::string prices = std::string(kind) + ".prices";
    const std::string icons = std::string(kind) + ".icons";
    auto p = obj->find("prices");
    auto i = obj->find("icons");
    if (p == obj->end() || !p->is_array())
        return fail(prices, p == obj->end() ? "missing" : "expected an array, found " + Found(*p));
    if (i == obj->end() || !i->is_array())
        return fail(icons, i == obj->end() ? "missing" : "expected an array, found " + Found(*i));
    // Both arrays must hold exactly count entries before the loop starts, which is what keeps its
    // indexing by k within range.
    if (p->size() != count)
        return fail(prices, "holds " + std::to_string(p->size()) + " entries, expected " +
                                std::to_string(count) + " (one per item)");
    if (i->size() != p->size())
        return fail(icons, "holds " + std::to_string(i->size()) + " entries, but " + prices +
                               " holds " + std::to_string(p->size()));
    ShopItems items;
    for (size_t k = 0; k < count; ++k) {
        const AssetJson& price = (*p)[k];
        std::string field = ElementPath(prices, k);
        if (!price.is_number_integer())
            return fail(field, "expected a whole number, found " + Found(price));
        // Read as unsigned when it is, so a number past the signed range is not taken as negative.
        const bool inRange =
            price.is_number_unsigned()
                ? price.get<unsigned long long>() <= kMaxShopPrice
                : price.get<long long>() >= 0 && price.get<long long>() <= kMaxShopPrice;
        if (!inRange)
            return fail(field,
                        "must be 0 … " + std::to_string(kMaxShopPrice) + ", found " + price.dump());
        // The range test has held the price to 1000000000 at most, which fits an int, so the
        // narrowing loses nothing.
        items.prices.push_back(static_cast<int>(price.get<long long>()));
        const AssetJson& icon = (*i)[k];
        // An icon name is 1 to 32 bytes long; whether a picture of that name exists is not checked
        // here.
        if (!icon.is_string() || icon.get<std::string>().empty() ||
            icon.get<std::string>().size() > 32)
            return fail(ElementPath(icons, k), "expected an icon name, found " + Found(icon));
        items.icons.push_back(icon.get<std::string>());
    }
    out = std::move(items);
    return true;
}

}  // namespace

// SetCurrent assigns into this same object, so a kept reference sees the new values, while a view
// into one of the old strings may no longer be valid.
const MenuConfig& MenuConfig::Current() {
    return Installed();
}

void MenuConfig::SetCurrent(MenuConfig config) {
    Installed() = std::move(config);
}

const char* HostProblem(std::string_view host) {
    if (host.empty())
        return "is empty";
    if (host.size() > 253)
        return "is longer than 253 characters";
    size_t label = 0;
    // Runs one step past the end and reads a dot there, so the last label gets the same checks as
    // the others. label counts the characters since the previous dot.
    for (size_t k = 0; k <= host.size(); ++k) {
        char c = k < host.size() ? host[k] : '.';
        if (c == '.') {
            if (label == 0)
                return "has an empty label (a dot at the start, the end or twice)";
            // The label spans k - label to k - 1: in "ab-.c" the dot at k = 3 finds '-' at index
            // 2. The empty-label test must come first, or a leading dot would read before the
            // string.
            if (host[k - 1] == '-' || host[k - label] == '-')
                return "has a label that starts or ends with '-'";
            if (label > 63)
                return "has a label longer than 63 characters";
            label = 0;
            continue;
        }
        // The cast matters because isalnum is undefined for negative values. A scheme, port or
        // path is refused here too, since ':' and '/' are not allowed.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return "holds a character other than letters, digits, '-' and '.'";
        ++label;
    }
    return nullptr;
}

const char* PackageNameProblem(std::string_view name) {
    if (name.empty())
        return "is empty";
    if (name.size() > 255)
        return "is longer than 255 characters";
    size_t parts = 0;
    size_t start = 0;
    // The extra step at the end closes the last part. "com.example" closes parts at k = 3 and k =
    // 11, which makes the two that are required.
    for (size_t k = 0; k <= name.size(); ++k) {
        if (k < name.size() && name[k] != '.') {
            char c = name[k];
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                return "holds a character other than letters, digits, '_' and '.'";
            continue;
        }
        // Must precede the first-letter test: after a trailing dot, start equals the name's size
        // and there is no character to look at.
        if (k == start)
            return "has an empty part (a dot at the start, the end or twice)";
        if (!std::isalpha(static_cast<unsigned char>(name[start])))
            return "has a part that does not start with a letter";
        ++parts;
        start = k + 1;
    }
    if (parts < 2)
        return "needs at least two parts separated by '.'";
    return nullptr;
}

MenuConfig ReadMenuConfig(const std::string& path) {
    MenuConfig config;
    AssetJson top;
    if (!ReadTop(path, top, "the privacy and store pages are not opened"))
        return config;
    auto menu = top.find("menu");
    if (menu == top.end() || !menu->is_object()) {
        Log::Error(path + ": menu: " +
                   (menu == top.end() ? "missing" : "expected an object, found " + Found(*menu)) +
                   "; the privacy and store pages are not opened");
        return config;
    }
    // Each field is read on its own, so a bad publisher host costs the privacy page but leaves the
    // store page working.
    config.publisherHost = ReadText(path, *menu, "menu", "publisherHost", HostProblem,
                                    "the privacy page is not opened");
    config.storeHost =
        ReadText(path, *menu, "menu", "storeHost", HostProblem, "the store page is not opened");
    config.packageName = ReadText(path, *menu, "menu", "packageName", PackageNameProblem,
                                  "the store page is not opened");
    return config;
}

void UseMenuConfig(const std::string& path) {
    // Replaces the whole config: a field that fails to read becomes empty even if the previous
    // config had it.
    MenuConfig::SetCurrent(ReadMenuConfig(path));
}

std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Works on bytes, not characters: a space becomes %20, and a two-byte UTF-8 letter becomes
        // two %XX groups. Unsigned, so that c >> 4 stays within 0 to 15 as an index into hex.
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string PrivacyPolicyUrl(const MenuConfig& config) {
    if (HostProblem(config.publisherHost) != nullptr)
        return {};
    return "https://" + config.publisherHost + "/GravelPeakRally/privacy_policy.html";
}

std::string StorePageUrl(const MenuConfig& config, std::string_view packageName) {
    // The name comes from the caller, not from config.packageName, and just its length is tested;
    // encoding then keeps a character such as '&' inside the id value.
    if (HostProblem(config.storeHost) != nullptr || packageName.empty() || packageName.size() > 255)
        return {};
    return "https://" + config.storeHost + "/store/apps/details?id=" + PercentEncode(packageName);
}

ShopData ReadShopData(const std::string& path, int carCount, int levelCount) {
    ShopData data;
    AssetJson top;
    if (!ReadTop(path, top, "no shop item can be bought"))
        return data;
    // A negative count is taken as 0, since the cast to size_t would turn it into a huge one. Cars
    // and levels are judged separately, so one kind can sell while the other is unusable.
    data.carsUsable =
        ReadItems(path, top, "cars", static_cast<size_t>(carCount < 0 ? 0 : carCount), data.cars);
    // One entry more than there are levels, because index 0 has its own: 20 levels need 21
    // entries.
    data.levelsUsable = ReadItems(
        path, top, "levels", static_cast<size_t>(levelCount < 0 ? 1 : levelCount + 1), data.levels);
    return data;
}

}  // namespace gpr
