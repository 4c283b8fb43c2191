// Kill-trial writer and checker. "gpr_killtrial write KIND DIR" writes KIND's files in DIR
// until it is killed; "gpr_killtrial check KIND DIR" checks them afterwards. KIND is:
//   prefs   the preference store: single writes of every kind under the registered keys, and
//           level 1 played by the autopilot on the file store (its end-of-run writes, which
//           are all there after a kill or none are);
//   assets  the files both terrain generators save (spline, prefab pool; noise, endless pool);
//   games   the local games service's file (a run's scores reported to two boards, both or
//           neither);
//   shop    purchases in the shop (the car carousel's Buy) on the preference store file: the
//           car and its price, both or neither;
//   bestrun the best-run file of a level (a recorded run saved over the last one).
// The writer appends to DIR/KIND.log, with one write(2) per line, "b KEY KIND VALUE" before a
// write and "c KEY KIND VALUE" once it has returned. The checker holds every key to its last
// committed value, or to the value being written when the writer died; kind "int+" marks a
// value that only grows (totals the level run adds to), held to at least its committed value.
// Before each level run "p KEY before|after VALUE" lines give what the run's keys hold and
// what they will hold (from the same run played first on a copy of the store in memory).
// "gpr_killtrial cut KIND DIR N" (prefs, shop, games) makes one level run, one purchase or one
// run's posts and kills itself right after its N-th write, at each cut point in turn (the
// trials script runs N = 1, 2, … until one ends by itself); "check" follows as after a kill.
// Exit status: 0 sound, 1 a value lost or a file unreadable, 2 usage.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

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

#include "app/harness/LevelRun.h"
#include "app/replay/ReplayRun.h"
#include "app/replay/RunFile.h"
#include "menu/ItemSelect.h"
#include "platform/base/Log.h"
#include "platform/games/LocalGamesService.h"
#include "platform/prefs/Prefs.h"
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

// What the latest level run's keys held before it and hold after it ("p" lines).
struct RunValues {
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after;
    bool mismatched = false;  // a run did not come out as its dry run ("x" line)
};

class TrialLog {
  public:
    explicit TrialLog(const std::string& path) : path_(path) {}

    // Reads the log; returns the number of writes begun so far (the next write's number).
    long Read(std::map<std::string, KeyState>& keys, RunValues* run = nullptr) const {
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
            if (tag == "p" || tag == "x") {
                if (run != nullptr && tag == "x")
                    run->mismatched = true;
                else if (run != nullptr)
                    (e.kind == "before" ? run->before : run->after)[key] = e.value;
                continue;
            }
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

// Cut mode: the writer kills itself right after this many writes of its one unit of work.
long cutAfter = 0;

[[noreturn]] void KillSelf() {
    ::kill(::getpid(), SIGKILL);
    std::abort();
}

// Writes that set a trial up are not cut points.
struct CutsPaused {
    long saved = cutAfter;
    CutsPaused() { cutAfter = 0; }
    ~CutsPaused() { cutAfter = saved; }
    CutsPaused(const CutsPaused&) = delete;
    CutsPaused& operator=(const CutsPaused&) = delete;
};

// The store file, killing the process right after its cutAfter-th write (made, nothing after
// it): the cut points of the end of a run or of a purchase.
class CuttingStore final : public PrefsStore {
  public:
    explicit CuttingStore(std::unique_ptr<PrefsStore> inner) : inner_(std::move(inner)) {}
    int GetInt(std::string_view key) const override { return inner_->GetInt(key); }
    float GetFloat(std::string_view key) const override { return inner_->GetFloat(key); }
    std::string GetString(std::string_view key) const override { return inner_->GetString(key); }
    bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
    void SetInt(std::string_view key, int v) override {
        inner_->SetInt(key, v);
        Count();
    }
    void SetFloat(std::string_view key, float v) override {
        inner_->SetFloat(key, v);
        Count();
    }
    void SetString(std::string_view key, std::string_view v) override {
        inner_->SetString(key, v);
        Count();
    }
    void BeginBatch() override { inner_->BeginBatch(); }
    void CommitBatch() override { inner_->CommitBatch(); }

  private:
    void Count() {
        if (cutAfter > 0 && ++writes_ == cutAfter)
            KillSelf();
    }
    std::unique_ptr<PrefsStore> inner_;
    long writes_ = 0;
};

// Installs the store file at path, cutting in cut mode.
void UseStore(const std::string& path) {
    Prefs::UseFile(path);
    if (cutAfter > 0) {
        auto opened = OpenSqlitePrefsStore(path);
        if (!opened) {
            std::fprintf(stderr, "%s\n", opened.error().c_str());
            std::exit(2);
        }
        Prefs::SetStore(std::make_unique<CuttingStore>(std::move(opened).value()));
    }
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

// The keys the end of a level 1 run writes.
const char* const kRunKeys[] = {"Coins",      "StuntPoint", "RaceScore",
                                "HighScore1", "Level_1",    "Level_2"};

std::string IntOrAbsent(const PrefsStore& store, const std::string& key) {
    return store.HasKey(key) ? std::to_string(store.GetInt(key)) : "(absent)";
}

[[noreturn]] void WritePrefs(const std::string& dir, TrialLog& log, long next) {
    const std::string path = dir + "/prefs.sqlite";
    std::vector<save::RegisteredKey> keys;
    for (auto& k : save::RegisteredKeys()) {
        if (!WrittenByTheLevel(k.name))
            keys.push_back(k);
    }
    Prefs::UseFile(path);
    for (long i = next;; ++i) {
        if (i % 40 == 39 || cutAfter > 0) {
            // A whole run on the file store: entry defaults, then the end-of-run totals. The
            // same run on a copy of the store in memory first says what they will be.
            LevelRunOptions o;
            o.level = 1;
            o.seed = static_cast<uint32_t>(i);
            std::map<std::string, std::string> after;
            std::unique_ptr<PrefsStore> copy = CopyOfStore(Prefs::store());
            o.fillStore = [&copy] { Prefs::SetStore(std::move(copy)); };
            o.onFrame = [&after](Engine&, long) {
                for (const char* key : kRunKeys)
                    after[key] = IntOrAbsent(Prefs::store(), key);
            };
            RunLevelHeadless(o);
            Prefs::UseFile(path);
            for (const char* key : kRunKeys) {
                log.Line('p', key, "before", IntOrAbsent(Prefs::store(), key));
                log.Line('p', key, "after", after[key]);
            }
            log.Line('b', "run", "run", std::to_string(i));
            Prefs::SetStore(nullptr);
            o.fillStore = [&path] { UseStore(path); };
            o.onFrame = nullptr;
            RunLevelHeadless(o);
            Prefs::UseFile(path);
            for (const char* key : kRunKeys) {
                if (IntOrAbsent(Prefs::store(), key) != after[key])
                    log.Line('x', key, "differs", IntOrAbsent(Prefs::store(), key));
                log.Line('c', key, "int+", std::to_string(Prefs::GetInt(key)));
            }
            log.Line('c', "run", "run", std::to_string(i));
            if (cutAfter > 0)
                std::exit(0);  // every cut point of the run is behind
            continue;
        }
        const std::string& key = keys[static_cast<size_t>(i) % keys.size()].name;
        switch (i % 3) {
            case 0: {
                std::string v = std::to_string(i);
                log.Line('b', key, "int", v);
                Prefs::SetInt(key, static_cast<int>(i));
                log.Line('c', key, "int", v);
                break;
            }
            case 1: {
                float f = static_cast<float>(i) + 0.5f;
                log.Line('b', key, "float", FloatText(f));
                Prefs::SetFloat(key, f);
                log.Line('c', key, "float", FloatText(f));
                break;
            }
            default: {
                std::string v = "t" + std::to_string(i);
                log.Line('b', key, "text", v);
                Prefs::SetString(key, v);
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

void CheckPrefs(const std::string& dir, const std::map<std::string, KeyState>& keys,
                const RunValues& run) {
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
    if (run.mismatched)
        Fail("a level run did not end as the same run played on a copy of the store");
    // Killed during a run: its end-of-run values are all there or none is.
    auto inRun = keys.find("run");
    if (inRun != keys.end() && inRun->second.inFlight) {
        bool allBefore = true;
        bool allAfter = true;
        std::string seen;
        for (const char* key : kRunKeys) {
            const std::string got = IntOrAbsent(store, key);
            auto before = run.before.find(key);
            auto after = run.after.find(key);
            allBefore = allBefore && before != run.before.end() && got == before->second;
            allAfter = allAfter && after != run.after.end() && got == after->second;
            seen += std::string(" ") + key + "=" + got;
        }
        if (!allBefore && !allAfter)
            Fail("the run begun at write " + inRun->second.begun.value +
                 " left part of its values:" + seen);
    }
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
    c.boards.push_back({"GPR-LB-TRIAL-2", "Trial 2"});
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
        // A run posts to both boards at once, as the end of a level does.
        int ok = 0;
        long reports = 0;
        service->BeginBatch();
        for (const char* board : {"GPR-LB-TRIAL", "GPR-LB-TRIAL-2"}) {
            service->ReportScore(i, board, [&ok](bool done) { ok += done ? 1 : 0; });
            if (++reports == cutAfter)
                KillSelf();
        }
        service->EndBatch();
        service->DeliverCallbacks();
        if (ok != 2) {
            std::fprintf(stderr, "report refused\n");
            std::exit(2);
        }
        log.Line('c', "best", "score", v);
        if (cutAfter > 0)
            std::exit(0);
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
    const std::string other = boards.at(1).best ? std::to_string(*boards.at(1).best) : "(none)";
    if (got != other)
        Fail("one run's posts landed apart: best scores " + got + " and " + other);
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
    UseStore(dir + "/prefs.sqlite");
    if (!save::keys::Coins.Exists()) {
        log.Line('b', "Coins", "int", std::to_string(kStartCoins));
        const CutsPaused paused;
        save::keys::Coins.Set(kStartCoins);
        log.Line('c', "Coins", "int", std::to_string(kStartCoins));
    }
    Engine engine;
    SceneObject* go = SceneObject::Create("CarShop");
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
            {
                const CutsPaused paused;
                save::keys::CarOwned(car).Set(0);
            }
            log.Line('c', key, "int", "0");
        }
        const int coins = save::keys::Coins.Get();
        log.Line('b', "buy", key, std::to_string(coins));
        shop->id = car;
        shop->Buy();
        log.Line('c', "buy", key, std::to_string(coins));
        if (cutAfter > 0)
            std::exit(0);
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
        // Killed inside a purchase: before it or after it, never between its two writes.
        const int before = std::stoi(k.begun.value);
        const bool owned = store.GetInt(k.begun.kind) == save::kOwned;
        if (coins == before - kPrice && !owned)
            Fail("the purchase of " + k.begun.kind + " took the coins without the car");
        else if (coins == before && owned)
            Fail("the purchase of " + k.begun.kind + " gave the car without its price");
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
    run.outcome = RunOutcome::Finished;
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
    const KeyState& k = it->second;
    std::error_code ec;
    // A kill during the very first save leaves no file, and nothing was committed to lose.
    if (!k.committed && !std::filesystem::exists(path, ec))
        return;
    auto run = LoadRun(path);
    if (!run) {
        Fail(path + " is unreadable: " + run.error());
        return;
    }
    const std::string got = std::to_string(run.value().score);
    if (k.Landed([&](const std::string&) { return got; }))
        return;
    if (k.committed && got != k.last.value)
        Fail("best run " + got + ", committed " + k.last.value);
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: gpr_killtrial write|check prefs|assets|games|shop|bestrun DIR\n"
        "       gpr_killtrial cut prefs|games|shop DIR N\n";
    if (argc < 4) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const std::string mode = argv[1], kind = argv[2], dir = argv[3];
    const std::set<std::string> kinds = {"prefs", "assets", "games", "shop", "bestrun"};
    const bool cut =
        mode == "cut" && argc == 5 && (kind == "prefs" || kind == "games" || kind == "shop");
    if (cut) {
        char* end = nullptr;
        cutAfter = std::strtol(argv[4], &end, 10);
        if (*end != '\0' || cutAfter < 1 || cutAfter > 1000) {
            std::fprintf(stderr, "N must be a whole number 1 to 1000\n");
            return 2;
        }
    } else if ((mode != "write" && mode != "check") || argc != 4 || kinds.count(kind) == 0) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    fs::create_directories(dir);
    Log::SetMinLevel(LogLevel::Error);
    TrialLog log(dir + "/" + kind + ".log");
    std::map<std::string, KeyState> keys;
    RunValues run;
    const long next = log.Read(keys, &run);
    if (mode == "write" || cut) {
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
        CheckPrefs(dir, keys, run);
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
