// The menu's configuration file, read for the games service's identifiers: any file yields
// identifiers that are empty or usable (printable, bounded, no two alike), and the local
// service's catalogue made from them.
#include "FuzzInput.h"
#include "platform/app/Log.h"
#include "services/GamesConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const std::string path = fuzz::WriteInput("config.json", data, size);
    // Every message names the file it is about.
    Log::SetSink([&path](LogLevel, std::string_view message) {
        if (message.substr(0, path.size()) != path)
            fuzz::Broken("a message that does not name the file", std::string(message));
    });
    GamesIdentifiers ids = ReadGamesIdentifiers(path);
    Log::SetSink(nullptr);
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
