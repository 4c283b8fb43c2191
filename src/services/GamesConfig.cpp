/*
 * Reads leaderboard and achievement identifiers from the menu's JSON settings, installs them for
 * the whole process and sets up the games client, either local or online on top of a local one.
 * Problems are logged and cost the entry or the connection concerned, not the start of the game.
 * The identifiers must be installed before the local catalogue is built, because the catalogue is
 * made from the current set; both set-up functions keep that order.
 */
#include "services/GamesConfig.h"

#include <sys/stat.h>

#include <utility>

#include "platform/assets/AssetJson.h"
#include "platform/base/Log.h"
#include "platform/games/GamesServices.h"
#include "platform/games/OnlineGamesClient.h"

namespace gpr {

namespace {

// Far above what seven identifiers and the menu's few settings need.
constexpr off_t kMaxConfigBytes = 64 * 1024;

// One object for the whole process. SetCurrent assigns into it, so a reference obtained from
// Current stays valid and shows the new values.
GamesIdentifiers& Installed() {
    static GamesIdentifiers ids;
    return ids;
}

// Ties a JSON name to the member it fills, so one loop can read and compare all identifiers.
struct Field {
    const char* name;
    std::string GamesIdentifiers::*member;
};

// The order decides which of two equal identifiers is kept: the one listed first. The list is
// static, so its elements have fixed addresses and can be told apart by pointer.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"leaderboard_race_master", &GamesIdentifiers::leaderboard_race_master},
        {"leaderboard_stunt_master", &GamesIdentifiers::leaderboard_stunt_master},
        {"achievement_newbie", &GamesIdentifiers::achievement_newbie},
        {"achievement_rookie", &GamesIdentifiers::achievement_rookie},
        {"achievement_beginner", &GamesIdentifiers::achievement_beginner},
        {"achievement_talented", &GamesIdentifiers::achievement_talented},
        {"achievement_expert", &GamesIdentifiers::achievement_expert},
    };
    return fields;
}

// Printable, without spaces, and of a sane length: what a deployment identifier looks like.
const char* IdentifierProblem(const std::string& id) {
    // The result is null for a usable identifier, otherwise a phrase that completes the caller's
    // log line. A length of exactly kMaxGamesIdentifierLength still passes.
    if (id.empty())
        return "is empty";
    if (id.size() > kMaxGamesIdentifierLength)
        return "is longer than 128 characters";
    for (char c : id) {
        // Bytes from 0x80 up fail whether char is signed or not: they are either negative, and so
        // below 0x21, or above 0x7e.
        if (c < 0x21 || c > 0x7e)
            return "holds a space or a character that is not printable ASCII";
    }
    return nullptr;
}

}  // namespace

const GamesIdentifiers& GamesIdentifiers::Current() {
    return Installed();
}

void GamesIdentifiers::SetCurrent(GamesIdentifiers ids) {
    Installed() = std::move(ids);
}

const std::vector<AchievementThreshold>& AchievementThresholds() {
    static const std::vector<AchievementThreshold> thresholds = {
        {600, &GamesIdentifiers::achievement_newbie, "Newbie"},
        {1500, &GamesIdentifiers::achievement_rookie, "Rookie"},
        {3200, &GamesIdentifiers::achievement_beginner, "Beginner"},
        {5000, &GamesIdentifiers::achievement_talented, "Talented"},
        {8000, &GamesIdentifiers::achievement_expert, "Expert"},
    };
    return thresholds;
}

// Works in two stages: a file that cannot be used as a whole yields the default identifiers, while
// a bad entry loses only itself.
GamesIdentifiers ReadGamesIdentifiers(const std::string& path) {
    GamesIdentifiers ids;
    const std::string skipped = "; no leaderboard score or achievement is reported";
    struct stat st {};
    // The size is checked before the file is read and parsed; exactly 64 KiB passes. When stat
    // fails, the reader below gets to report the reason.
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxConfigBytes) {
        Log::Error(path + ": the file is larger than 64 KiB" + skipped);
        return ids;
    }
    Result<AssetJson> json = ReadAssetJson(path);
    if (!json) {
        Log::Error(json.error() + skipped);
        return ids;
    }
    auto games = json.value().find("games");
    if (games == json.value().end() || !games->is_object()) {
        // The missing case is handled first, because describing what was found dereferences the
        // iterator.
        Log::Error(path + ": games: " +
                   (games == json.value().end() ? "missing"
                                                : "expected an object, found " + Found(*games)) +
                   skipped);
        return ids;
    }
    for (const Field& f : Fields()) {
        std::string where = path + ": games." + f.name + ": ";
        const std::string unreported = "; reports to it are skipped";
        auto v = games->find(f.name);
        if (v == games->end()) {
            Log::Error(where + "missing" + unreported);
            continue;
        }
        if (!v->is_string()) {
            Log::Error(where + "expected a string, found " + Found(*v) + unreported);
            continue;
        }
        std::string id = v->get<std::string>();
        if (const char* problem = IdentifierProblem(id)) {
            Log::Error(where + problem + unreported);
            continue;
        }
        // Two names for one board or achievement would mix its reports.
        const Field* same = nullptr;
        // Compares with what has been accepted so far. If achievement_newbie repeats the
        // identifier of leaderboard_race_master, the leaderboard keeps it and the achievement is
        // skipped.
        for (const Field& g : Fields()) {
            if (&g != &f && ids.*g.member == id)
                same = &g;
        }
        if (same != nullptr) {
            Log::Error(where + "the same identifier as games." + same->name + unreported);
            continue;
        }
        // Stored only after every check has passed, so a rejected text never reaches the result.
        ids.*f.member = std::move(id);
    }
    return ids;
}

void UseGamesConfig(const std::string& path) {
    GamesIdentifiers::SetCurrent(ReadGamesIdentifiers(path));
}

std::string GamesConfigPath(const std::string& dataFolder) {
    return dataFolder + "/menu/config.json";
}

LocalGamesCatalogue MakeLocalGamesCatalogue(const GamesIdentifiers& ids) {
    LocalGamesCatalogue c;
    c.boards.push_back({ids.leaderboard_race_master, "Race total"});
    c.boards.push_back({ids.leaderboard_stunt_master, "Stunt total"});
    for (const AchievementThreshold& t : AchievementThresholds()) {
        // The description is built from the threshold itself, for example "Race total above 600",
        // so the two cannot disagree.
        c.achievements.push_back(
            {ids.*t.id, t.title, "Race total above " + std::to_string(t.raceScore)});
    }
    return c;
}

void UseOfflineGamesServices(const std::string& prefsPath, const std::string& dataFolder) {
    // Must come before the catalogue is made, which would otherwise carry the previously installed
    // identifiers.
    UseGamesConfig(GamesConfigPath(dataFolder));
    GamesServices::SetClient(OpenLocalGamesService(
        LocalGamesPathBeside(prefsPath), MakeLocalGamesCatalogue(GamesIdentifiers::Current())));
}

std::string ReadGamesServiceAddress(const std::string& path) {
    struct stat st {};
    // Returns quietly, as an empty address simply means offline play. UseGamesServices goes on to
    // read the same file for its identifiers, and that read reports an oversized file.
    if (::stat(path.c_str(), &st) != 0 || st.st_size > kMaxConfigBytes)
        return {};
    Result<AssetJson> json = ReadAssetJson(path);
    if (!json)
        return {};
    auto games = json.value().find("games");
    if (games == json.value().end() || !games->is_object())
        return {};
    auto v = games->find("serviceAddress");
    if (v == games->end())
        return {};
    // Logged here because the identifier reader does not look at this entry.
    if (!v->is_string()) {
        Log::Error(path + ": games.serviceAddress: expected a string, found " + Found(*v) +
                   "; playing offline");
        return {};
    }
    return v->get<std::string>();
}

void UseGamesServices(const std::string& prefsPath, const std::string& dataFolder,
                      const std::string& address, std::unique_ptr<GamesTransport> transport) {
    const std::string config = GamesConfigPath(dataFolder);
    // An address given by the caller wins; the settings file is consulted only when there is none.
    const std::string wanted = address.empty() ? ReadGamesServiceAddress(config) : address;
    if (wanted.empty()) {
        UseOfflineGamesServices(prefsPath, dataFolder);
        return;
    }
    Result<std::string> checked = CheckServiceAddress(wanted);
    // A malformed address falls back to the local service rather than leaving the game without a
    // client.
    if (!checked) {
        Log::Error(checked.error() + "; playing offline");
        UseOfflineGamesServices(prefsPath, dataFolder);
        return;
    }
    UseGamesConfig(config);
    // The local service is opened for online play too, and is handed over to the online client
    // below.
    auto local = OpenLocalGamesService(LocalGamesPathBeside(prefsPath),
                                       MakeLocalGamesCatalogue(GamesIdentifiers::Current()));
    OnlineGamesOptions options;
    // Uses the checker's result rather than the text that was passed in.
    options.service = checked.value();
    // A caller may supply its own transport; a null one is replaced by HTTP.
    GamesServices::SetClient(MakeOnlineGamesClient(
        std::move(local), transport ? std::move(transport) : MakeHttpTransport(), options));
}

}  // namespace gpr
