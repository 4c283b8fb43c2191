// The menu's configuration file, read for the games service's identifiers and for the menu's
// web pages: any file yields identifiers that are empty or usable (printable, bounded, no two
// alike), the local service's catalogue made from them, and page addresses that are empty or
// https addresses of plain URL characters.
#include <string_view>

#include "FuzzInput.h"
#include "menu/MenuConfig.h"
#include "platform/app/Log.h"
#include "services/GamesConfig.h"

namespace {

void CheckUrl(const std::string& url) {
    if (url.empty())
        return;
    if (url.rfind("https://", 0) != 0)
        gpr::fuzz::Broken("a page address that is not https", url);
    for (char c : url) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string_view("-._~:/?=&%").find(c) != std::string_view::npos;
        if (!plain)
            gpr::fuzz::Broken("a page address with a character outside URLs", url);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const std::string path = fuzz::WriteInput("config.json", data, size);
    // Every message names the file it is about.
    Log::SetSink([&path](LogLevel, std::string_view message) {
        if (message.substr(0, path.size()) != path)
            fuzz::Broken("a message that does not name the file", std::string(message));
    });
    GamesIdentifiers ids = ReadGamesIdentifiers(path);
    MenuConfig menu = ReadMenuConfig(path);
    Log::SetSink(nullptr);
    CheckUrl(PrivacyPolicyUrl(menu));
    CheckUrl(StorePageUrl(menu, menu.packageName));
    const std::string* all[] = {&ids.leaderboard_race_master, &ids.leaderboard_stunt_master,
                                &ids.achievement_newbie,      &ids.achievement_rookie,
                                &ids.achievement_beginner,    &ids.achievement_talented,
                                &ids.achievement_expert};
    for (const std::string* id : all) {
        if (id->size() > kMaxGamesIdentifierLength)
            fuzz::Broken("identifier too long", *id);
        for (char c : *id) {
            if (c < 0x21 || c > 0x7e)
                fuzz::Broken("identifier not printable", *id);
        }
        for (const std::string* other : all) {
            if (other != id && !id->empty() && *other == *id)
                fuzz::Broken("two identifiers alike", *id);
        }
    }
    LocalGamesCatalogue catalogue = MakeLocalGamesCatalogue(ids);
    if (catalogue.boards.size() != 2 || catalogue.achievements.size() != 5)
        fuzz::Broken("catalogue", "two boards and five achievements");
    return 0;
}
