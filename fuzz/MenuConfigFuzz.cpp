// The menu's configuration file, read by both its readers (the menu's pages and the games
// service's identifiers). Whatever it holds, every problem is reported naming the file, every
// setting that is left unset has a report saying why, and every setting kept passes its check.
#include <set>
#include <string>

#include "FuzzInput.h"
#include "menu/MenuConfig.h"
#include "platform/base/Log.h"
#include "services/GamesConfig.h"

namespace {

// Every message is an error naming the file; returns how many mention field.
int Reports(const gpr::LogCapture& log, const std::string& path, const std::string& field) {
    int n = 0;
    for (const auto& e : log.entries()) {
        if (e.message.rfind(path + ":", 0) != 0)
            gpr::fuzz::Broken("a report that does not start with the file", e.message);
        if (e.level != gpr::LogLevel::Error)
            gpr::fuzz::Broken("a report that is not an error", e.message);
        if (e.message.find(field) != std::string::npos)
            ++n;
    }
    return n;
}

// An unset setting: a report names it, or one says the whole file or object was unusable.
void CheckUnset(const gpr::LogCapture& log, const std::string& path, const std::string& object,
                const std::string& field) {
    if (Reports(log, path, ": " + object + "." + field + ":") > 0)
        return;
    // Reports about one field start "FILE: OBJECT.FIELD:"; any other is about the whole.
    for (const auto& e : log.entries())
        if (e.message.rfind(path + ": " + object + ".", 0) != 0)
            return;
    gpr::fuzz::Broken("a setting left unset without a report", object + "." + field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const std::string path = fuzz::WriteInput("config.json", data, size);

    {
        LogCapture log;
        const MenuConfig config = ReadMenuConfig(path);
        Reports(log, path, "");
        const struct {
            const char* name;
            const std::string& value;
            const char* (*problem)(std::string_view);
        } fields[] = {{"publisherHost", config.publisherHost, HostProblem},
                      {"storeHost", config.storeHost, HostProblem},
                      {"packageName", config.packageName, PackageNameProblem}};
        for (const auto& f : fields) {
            if (f.value.empty())
                CheckUnset(log, path, "menu", f.name);
            else if (const char* p = f.problem(f.value))
                fuzz::Broken("a kept setting fails its check", std::string(f.name) + " " + p);
        }
        if (!config.publisherHost.empty() &&
            PrivacyPolicyUrl(config).rfind("https://" + config.publisherHost + "/", 0) != 0)
            fuzz::Broken("a usable publisher host gives no privacy page", config.publisherHost);
        if (!config.storeHost.empty() && !config.packageName.empty()) {
            const std::string url = StorePageUrl(config, config.packageName);
            if (url !=
                "https://" + config.storeHost + "/store/apps/details?id=" + config.packageName)
                fuzz::Broken("a usable store host and package give another store page", url);
        }
    }

    {
        LogCapture log;
        const GamesIdentifiers ids = ReadGamesIdentifiers(path);
        Reports(log, path, "");
        const struct {
            const char* name;
            const std::string& value;
        } fields[] = {{"leaderboard_race_master", ids.leaderboard_race_master},
                      {"leaderboard_stunt_master", ids.leaderboard_stunt_master},
                      {"achievement_newbie", ids.achievement_newbie},
                      {"achievement_rookie", ids.achievement_rookie},
                      {"achievement_beginner", ids.achievement_beginner},
                      {"achievement_talented", ids.achievement_talented},
                      {"achievement_expert", ids.achievement_expert}};
        std::set<std::string> seen;
        for (const auto& f : fields) {
            if (f.value.empty()) {
                CheckUnset(log, path, "games", f.name);
                continue;
            }
            if (f.value.size() > kMaxGamesIdentifierLength)
                fuzz::Broken("a kept identifier over the length limit", f.name);
            for (char c : f.value)
                if (c < 0x21 || c > 0x7e)
                    fuzz::Broken("a kept identifier with a space or unprintable byte", f.name);
            if (!seen.insert(f.value).second)
                fuzz::Broken("two settings kept with one identifier", f.name);
        }
    }
    return 0;
}
