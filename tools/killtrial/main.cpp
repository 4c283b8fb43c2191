// Kill-trial writer and checker. "gpr_killtrial write KIND DIR" writes KIND's files in DIR
// until it is killed; "gpr_killtrial check KIND DIR" checks them afterwards. KIND is:
//   prefs   the preference store: single writes of every kind under the registered keys, and
//           level 1 played by the autopilot on the file store (its end-of-run writes);
//   assets  the files both terrain generators save (spline, prefab pool; noise, endless pool);
//   games   the local games service's file (scores reported to a board);
//   shop    purchases in the shop (the car carousel's Buy) on the preference store file;
//   bestrun the best-run file of a level (a recorded run saved over the last one).
// The writer appends to DIR/KIND.log, with one write(2) per line, "b KEY KIND VALUE" before a
// write and "c KEY KIND VALUE" once it has returned. The checker holds every key to its last
// committed value, or to the value being written when the writer died; kind "int+" marks a
// value that only grows (totals the level run adds to), held to at least its committed value.
// Exit status: 0 sound, 1 a value lost or a file unreadable, 2 usage.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/content/LevelRun.h"
#include "app/replay/RunFile.h"
#include "menu/ItemSelect.h"
#include "platform/app/Log.h"
#include "platform/games/LocalGamesService.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "save/PrefKeys.h"
#include "terrain/geometry/EndlessPrefabPoolData.h"
#include "terrain/geometry/NoiseData.h"
#include "terrain/geometry/PrefabPoolData.h"
#include "terrain/geometry/SplineData.h"
#include "terrain/geometry/TerrainAssetFiles.h"

namespace fs = std::filesystem;
using namespace gpr;

namespace {

struct Entry {
    std::string kind;
    std::string value;
};
// What the log says of one key: its last committed value, and the writes begun after it. Any
// of those may have landed: a trial can be killed after a write returned but before its line,
// and the next trial then begins another.
struct KeyState {
    bool committed = false;
    Entry last;
    bool inFlight = false;
    Entry begun;               // the latest write begun
    std::vector<Entry> since;  // every write begun since the last commit
    bool Landed(const std::function<std::string(const std::string& kind)>& read) const {
        for (const Entry& e : since) {
            if (read(e.kind) == e.value)
                return true;
        }
        return false;
    }
};

class TrialLog {
  public:
    explicit TrialLog(const std::string& path) : path_(path) {}

    // Reads the log; returns the number of writes begun so far (the next write's number).
    long Read(std::map<std::string, KeyState>& keys) const {
        std::ifstream in(path_);
        std::string line;
        long begun = 0;
        while (std::getline(in, line)) {
            if (in.eof())
                break;  // no newline: a line the kill cut short is not a record
            std::istringstream s(line);
            std::string tag, key;
            Entry e;
            if (!(s >> tag >> key >> e.kind >> e.value))
                continue;
            KeyState& k = keys[key];
            if (tag == "b") {
                k.inFlight = true;
                k.begun = e;
                k.since.push_back(e);
                ++begun;
            } else if (tag == "c") {
                k.committed = true;
                k.last = e;
                k.inFlight = false;
                k.since.clear();
            }
        }
        return begun;
    }

    void Open() {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd_ < 0) {
            std::perror(path_.c_str());
            std::exit(2);
        }
    }
    void Line(char tag, const std::string& key, const std::string& kind, const std::string& value) {
        std::string line = std::string(1, tag) + " " + key + " " + kind + " " + value + "\n";
        if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::exit(2);
    }

  private:
    std::string path_;
    int fd_ = -1;
};

// Files a store moved aside as unreadable: its name with a suffix after a dot (SQLite's own
// journal files end in "-journal", "-wal" or "-shm").
size_t MovedAside(const std::string& dir, const std::string& name) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().rfind(name + ".", 0) == 0)
            ++n;
    }
    return n;
}

int failures = 0;
void Fail(const std::string& what) {
    std::fprintf(stderr, "LOST: %s\n", what.c_str());
    ++failures;
}

// ---- preferences ----------------------------------------------------------------------------

// Keys the level entry and its end of run write themselves.
bool WrittenByTheLevel(const std::string& name) {
    static const std::set<std::string> own = {
        "FirstRun", "SfxVolume", "MusicVolume", "EngineVolume", "ShowDistance", "CoinAudio",
        "Loaded",   "Coins",     "StuntPoint",  "RaceScore",    "ControlsHint"};
    return own.count(name) > 0 || name.rfind("HighScore", 0) == 0 || name.rfind("Level_", 0) == 0;
}

// The number text of a float that reads back exactly.
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

[[noreturn]] void WritePrefs(const std::string& dir, TrialLog& log, long next) {
    const std::string path = dir + "/prefs.sqlite";
    std::vector<save::RegisteredKey> keys;
    for (auto& k : save::RegisteredKeys()) {
        if (!WrittenByTheLevel(k.name))
            keys.push_back(k);
    }
    PlayerPrefs::UseFile(path);
    for (long i = next;; ++i) {
        if (i % 40 == 39) {
            // A whole run on the file store: entry defaults, then the end-of-run totals.
            log.Line('b', "run", "run", std::to_string(i));
            PlayerPrefs::SetStore(nullptr);
            LevelRunOptions o;
            o.level = 1;
            o.seed = static_cast<uint32_t>(i);
            o.fillStore = [&path] { PlayerPrefs::UseFile(path); };
            RunLevelHeadless(o);
            PlayerPrefs::UseFile(path);
            for (const char* key :
                 {"Coins", "StuntPoint", "RaceScore", "HighScore1", "Level_1", "Level_2"})
                log.Line('c', key, "int+", std::to_string(PlayerPrefs::GetInt(key)));
            log.Line('c', "run", "run", std::to_string(i));
            continue;
        }
        const std::string& key = keys[static_cast<size_t>(i) % keys.size()].name;
        switch (i % 3) {
            case 0: {
                std::string v = std::to_string(i);
                log.Line('b', key, "int", v);
                PlayerPrefs::SetInt(key, static_cast<int>(i));
                log.Line('c', key, "int", v);
                break;
            }
            case 1: {
                float f = static_cast<float>(i) + 0.5f;
                log.Line('b', key, "float", FloatText(f));
                PlayerPrefs::SetFloat(key, f);
                log.Line('c', key, "float", FloatText(f));
                break;
            }
            default: {
                std::string v = "t" + std::to_string(i);
                log.Line('b', key, "text", v);
                PlayerPrefs::SetString(key, v);
                log.Line('c', key, "text", v);
                break;
            }
        }
    }
}

std::string ReadAs(const PrefsStore& store, const std::string& key, const std::string& kind) {
    if (!store.HasKey(key))
        return "(absent)";
    if (kind == "int" || kind == "int+")
        return std::to_string(store.GetInt(key));
    if (kind == "float")
        return FloatText(store.GetFloat(key));
    return store.GetString(key);
}

void CheckPrefs(const std::string& dir, const std::map<std::string, KeyState>& keys) {
    const std::string path = dir + "/prefs.sqlite";
    const size_t asideBefore = MovedAside(dir, "prefs.sqlite");
    auto opened = OpenSqlitePrefsStore(path);
    if (!opened) {
        Fail(path + ": does not open: " + opened.error());
        return;
    }
    if (MovedAside(dir, "prefs.sqlite") != asideBefore)
        Fail(path + ": was moved aside as unreadable");
    const PrefsStore& store = *opened.value();
    for (const auto& [key, k] : keys) {
        if (key == "run")
            continue;
        if (k.committed && k.last.kind == "int+") {
            if (store.GetInt(key) < std::stol(k.last.value))
                Fail(key + " is " + std::to_string(store.GetInt(key)) + ", committed " +
                     k.last.value);
            continue;
        }
        if (k.Landed([&](const std::string& kind) { return ReadAs(store, key, kind); }))
            continue;
        if (k.committed && ReadAs(store, key, k.last.kind) != k.last.value)
            Fail(key + " reads " + ReadAs(store, key, k.last.kind) + ", committed " + k.last.value);
    }
}

// ---- terrain assets -------------------------------------------------------------------------

// The four files and the number each save stamps into it.
const char* const kAssets[] = {"editable/spline.json", "editable/prefabs.json",
                               "endless/noise.json", "endless/prefabs.json"};

int Stamp(long i) {
    return static_cast<int>(i % 60000);
}

void Seed(const std::string& dir) {
    for (const char* sub : {"editable", "endless", "rules"}) {
        fs::create_directories(dir + "/" + sub);
        for (const auto& e : fs::directory_iterator(std::string(GPR_DATA_DIR) + "/terrain/" + sub))
            if (!fs::exists(dir + "/" + sub + "/" + e.path().filename().string()))
                fs::copy_file(e.path(), dir + "/" + sub + "/" + e.path().filename().string());
    }
}

template <typename T>
std::shared_ptr<T> LoadOrDie(const std::string& path, const std::string& root) {
    auto r = TerrainAssetFiles::Load<T>(path, root);
    if (!r) {
        std::fprintf(stderr, "%s\n", r.error().c_str());
        std::exit(2);
    }
    return r.value();
}

// Reads the stamp a file holds, or fails.
bool ReadStamp(const std::string& dir, int which, int& stamp, std::string& error) {
    const std::string path = dir + "/" + kAssets[which];
    auto fail = [&](const std::string& e) {
        error = e;
        return false;
    };
    switch (which) {
        case 0: {
            auto a = TerrainAssetFiles::Load<SplineData>(path, dir);
            if (!a)
                return fail(a.error());
            stamp = static_cast<int>(a.value()->controlPoints->at(1).y);
            return true;
        }
        case 1: {
            auto a = TerrainAssetFiles::Load<PrefabPoolData>(path, dir);
            if (!a)
                return fail(a.error());
            stamp = static_cast<int>(a.value()->prefabsData.at(0).clonesData.at(0).position.y);
            return true;
        }
        case 2: {
            auto a = TerrainAssetFiles::Load<NoiseData>(path, dir);
            if (!a)
                return fail(a.error());
            stamp = a.value()->seed;
            return true;
        }
        default: {
            auto a = TerrainAssetFiles::Load<EndlessPrefabPoolData>(path, dir);
            if (!a)
                return fail(a.error());
            stamp = static_cast<int>(a.value()->endlessPrefabsData->size()) - 1;
            return true;
        }
    }
}

[[noreturn]] void WriteAssets(const std::string& dir, TrialLog& log, long next) {
    auto spline = LoadOrDie<SplineData>(dir + "/" + kAssets[0], dir);
    auto prefabs = LoadOrDie<PrefabPoolData>(dir + "/" + kAssets[1], dir);
    auto noise = LoadOrDie<NoiseData>(dir + "/" + kAssets[2], dir);
    auto endless = LoadOrDie<EndlessPrefabPoolData>(dir + "/" + kAssets[3], dir);
    const std::vector<EndlessPrefabData> kinds = *endless->endlessPrefabsData;
    for (long i = next;; ++i) {
        const int which = static_cast<int>(i % 4);
        int stamp = Stamp(i);
        Status saved = Status::Ok();
        switch (which) {
            case 0:
                spline->controlPoints->at(1).y = static_cast<float>(stamp);
                break;
            case 1:
                prefabs->prefabsData.at(0).clonesData.at(0).position.y = static_cast<float>(stamp);
                break;
            case 2:
                noise->seed = stamp;
                break;
            default:
                // The endless pool has no number to stamp: its length carries the stamp's last
                // digit.
                stamp %= 8;
                endless->endlessPrefabsData->clear();
                for (int k = 0; k <= stamp; ++k)
                    endless->endlessPrefabsData->push_back(
                        kinds[static_cast<size_t>(k) % kinds.size()]);
                break;
        }
        log.Line('b', kAssets[which], "stamp", std::to_string(stamp));
        switch (which) {
            case 0:
                saved = TerrainAssetFiles::Save(*spline);
                break;
            case 1:
                saved = TerrainAssetFiles::Save(*prefabs);
                break;
            case 2:
                saved = TerrainAssetFiles::Save(*noise);
                break;
            default:
                saved = TerrainAssetFiles::Save(*endless);
                break;
        }
        if (!saved) {
            std::fprintf(stderr, "%s\n", saved.error().c_str());
            std::exit(2);
        }
        log.Line('c', kAssets[which], "stamp", std::to_string(stamp));
    }
}

void CheckAssets(const std::string& dir, const std::map<std::string, KeyState>& keys) {
    for (int which = 0; which < 4; ++which) {
        int stamp = 0;
        std::string error;
        if (!ReadStamp(dir, which, stamp, error)) {
            Fail(std::string(kAssets[which]) + " is unreadable: " + error);
            continue;
        }
        auto it = keys.find(kAssets[which]);
        if (it == keys.end())
            continue;
        const KeyState& k = it->second;
        const std::string got = std::to_string(stamp);
        if (k.Landed([&](const std::string&) { return got; }))
            continue;
        if (k.committed && got != k.last.value)
            Fail(std::string(kAssets[which]) + " holds save " + got + ", committed " +
                 k.last.value);
    }
}

// ---- games service --------------------------------------------------------------------------

LocalGamesCatalogue Catalogue() {
    LocalGamesCatalogue c;
    c.boards.push_back({"GPR-LB-TRIAL", "Trial"});
    c.achievements.push_back({"GPR-AC-TRIAL", "Trial", "A trial"});
    return c;
}

[[noreturn]] void WriteGames(const std::string& dir, TrialLog& log, long next) {
    auto service = OpenLocalGamesService(dir + "/games.sqlite", Catalogue());
    bool signedIn = false;
    service->ActivateDefault();
    service->SignIn([&signedIn](bool ok) { signedIn = ok; });
    service->DeliverCallbacks();
    if (!signedIn) {
        std::fprintf(stderr, "sign-in failed\n");
        std::exit(2);
    }
    for (long i = next;; ++i) {
        const std::string v = std::to_string(i);
        log.Line('b', "best", "score", v);
        bool ok = false;
        service->ReportScore(i, "GPR-LB-TRIAL", [&ok](bool done) { ok = done; });
        service->DeliverCallbacks();
        if (!ok) {
            std::fprintf(stderr, "report refused\n");
            std::exit(2);
        }
        log.Line('c', "best", "score", v);
    }
}

void CheckGames(const std::string& dir, const std::map<std::string, KeyState>& keys) {
    const std::string path = dir + "/games.sqlite";
    const size_t asideBefore = MovedAside(dir, "games.sqlite");
    auto service = OpenLocalGamesService(path, Catalogue());
    if (!service->available() || MovedAside(dir, "games.sqlite") != asideBefore) {
        Fail(path + ": unreadable (moved aside or not opened)");
        return;
    }
    auto it = keys.find("best");
    if (it == keys.end())
        return;
    const KeyState& k = it->second;
    auto boards = service->boards();
    const std::string got = boards.at(0).best ? std::to_string(*boards.at(0).best) : "(none)";
    if (k.Landed([&](const std::string&) { return got; }))
        return;
    if (k.committed && got != k.last.value)
        Fail("best score " + got + ", committed " + k.last.value);
}

// ---- shop ---------------------------------------------------------------------------------

// Every car costs this much; the balance starts far above what the trials spend.
constexpr int kPrice = 10;
constexpr int kStartCoins = 1 << 30;

// The log names each purchase "buy Car<k> <coins before>"; the checker needs the last one
// committed and one begun after it.
[[noreturn]] void WriteShop(const std::string& dir, TrialLog& log, long next) {
    PlayerPrefs::UseFile(dir + "/prefs.sqlite");
    if (!save::keys::Coins.Exists()) {
        log.Line('b', "Coins", "int", std::to_string(kStartCoins));
        save::keys::Coins.Set(kStartCoins);
        log.Line('c', "Coins", "int", std::to_string(kStartCoins));
    }
    Engine engine;
    GameObject* go = GameObject::Create("CarShop");
    auto* shop = go->AddComponent<ItemSelect>();
    shop->itemType = ItemType::Car;
    shop->itemsPrice.assign(save::kRegisteredCars, kPrice);
    for (long i = next;; ++i) {
        // Car 0 is always owned and never bought.
        const int car = 1 + static_cast<int>(i % (save::kRegisteredCars - 1));
        const std::string key = std::string(save::keys::CarOwned(car).name());
        // Sold back first (not something the game does), so there is always a car to buy.
        if (save::keys::CarOwned(car).Get() == save::kOwned) {
            log.Line('b', key, "int", "0");
            save::keys::CarOwned(car).Set(0);
            log.Line('c', key, "int", "0");
        }
        const int coins = save::keys::Coins.Get();
        log.Line('b', "buy", key, std::to_string(coins));
        shop->id = car;
        shop->Buy();
        log.Line('c', "buy", key, std::to_string(coins));
    }
}

void CheckShop(const std::string& dir, const std::map<std::string, KeyState>& keys) {
    const std::string path = dir + "/prefs.sqlite";
    const size_t asideBefore = MovedAside(dir, "prefs.sqlite");
    auto opened = OpenSqlitePrefsStore(path);
    if (!opened || MovedAside(dir, "prefs.sqlite") != asideBefore) {
        Fail(path + ": unreadable");
        return;
    }
    const PrefsStore& store = *opened.value();
    auto buy = keys.find("buy");
    if (buy == keys.end())
        return;
    const int coins = store.GetInt("Coins");
    const KeyState& k = buy->second;
    if (k.inFlight) {
        // Killed inside a purchase: before it, between its writes (the car without the
        // payment), or after it; never the payment without the car.
        const int before = std::stoi(k.begun.value);
        const bool owned = store.GetInt(k.begun.kind) == save::kOwned;
        if (coins == before - kPrice && !owned)
            Fail("the purchase of " + k.begun.kind + " took the coins without the car");
        else if (coins != before && coins != before - kPrice)
            Fail("coins " + std::to_string(coins) + " after a purchase begun at " + k.begun.value);
        return;
    }
    if (k.committed) {
        const int before = std::stoi(k.last.value);
        if (store.GetInt(k.last.kind) != save::kOwned)
            Fail(k.last.kind + " was bought but is not owned");
        if (coins != before - kPrice)
            Fail("coins " + std::to_string(coins) + " after the purchase of " + k.last.kind +
                 " at " + k.last.value);
    }
}

// ---- best run -------------------------------------------------------------------------------

[[noreturn]] void WriteBestRun(const std::string& dir, TrialLog& log, long next) {
    const std::string path = BestRunPath(dir + "/prefs.sqlite", 1);
    RecordedRun run;
    run.level = 1;
    run.outcome = "finished";
    run.frames.assign(3000, RunFrame{1.0f / 60.0f, 1, 0});
    run.ghostBodies = 5;
    run.ghost.assign(5 * 1000, GhostPose{1.0f, 2.0f, 3.0f});
    for (long i = next;; ++i) {
        run.score = static_cast<int>(i);
        log.Line('b', "best", "score", std::to_string(i));
        if (Status s = SaveRun(run, path); !s) {
            std::fprintf(stderr, "%s\n", s.error().c_str());
            std::exit(2);
        }
        log.Line('c', "best", "score", std::to_string(i));
    }
}

void CheckBestRun(const std::string& dir, const std::map<std::string, KeyState>& keys) {
    const std::string path = BestRunPath(dir + "/prefs.sqlite", 1);
    auto it = keys.find("best");
    if (it == keys.end())
        return;
    auto run = LoadRun(path);
    if (!run) {
        Fail(path + " is unreadable: " + run.error());
        return;
    }
    const KeyState& k = it->second;
    const std::string got = std::to_string(run.value().score);
    if (k.Landed([&](const std::string&) { return got; }))
        return;
    if (k.committed && got != k.last.value)
        Fail("best run " + got + ", committed " + k.last.value);
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: gpr_killtrial write|check prefs|assets|games|shop|bestrun DIR\n";
    if (argc != 4) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const std::string mode = argv[1], kind = argv[2], dir = argv[3];
    const std::set<std::string> kinds = {"prefs", "assets", "games", "shop", "bestrun"};
    if ((mode != "write" && mode != "check") || kinds.count(kind) == 0) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    fs::create_directories(dir);
    Log::SetMinLevel(LogLevel::Error);
    TrialLog log(dir + "/" + kind + ".log");
    std::map<std::string, KeyState> keys;
    const long next = log.Read(keys);
    if (mode == "write") {
        log.Open();
        if (kind == "prefs")
            WritePrefs(dir, log, next);
        if (kind == "assets") {
            Seed(dir);
            WriteAssets(dir, log, next);
        }
        if (kind == "shop")
            WriteShop(dir, log, next);
        if (kind == "bestrun")
            WriteBestRun(dir, log, next);
        WriteGames(dir, log, next);
    }
    if (kind == "prefs")
        CheckPrefs(dir, keys);
    else if (kind == "assets")
        CheckAssets(dir, keys);
    else if (kind == "shop")
        CheckShop(dir, keys);
    else if (kind == "bestrun")
        CheckBestRun(dir, keys);
    else
        CheckGames(dir, keys);
    std::printf("%s: %ld writes begun, %s\n", kind.c_str(), next,
                failures == 0 ? "nothing lost" : "LOSSES");
    return failures == 0 ? 0 : 1;
}
