// Main-thread cost of the local games service: a score report (one durable SQLite commit, made
// at the end of every run), loading the player's own score, and a menu start with sign-in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/games/GamesServices.h"
#include "platform/games/LocalGamesService.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "services/GamesConfig.h"
#include "services/PlayGameService.h"

namespace gpr {
namespace {

namespace fs = std::filesystem;

// A folder of the benchmark's own, removed afterwards.
struct TempFolder {
    explicit TempFolder(const char* name)
        : path(fs::temp_directory_path() /
               ("gpr-bench-" + std::string(name) + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string File(const char* name) const { return (path / name).string(); }
    fs::path path;
};

GamesIdentifiers BenchIdentifiers() {
    GamesIdentifiers ids;
    ids.leaderboard_race_master = "race";
    ids.leaderboard_stunt_master = "stunt";
    ids.achievement_newbie = "newbie";
    ids.achievement_rookie = "rookie";
    ids.achievement_beginner = "beginner";
    ids.achievement_talented = "talented";
    ids.achievement_expert = "expert";
    return ids;
}

std::unique_ptr<LocalGamesService> SignedIn(const std::string& file) {
    auto s = OpenLocalGamesService(file, MakeLocalGamesCatalogue(BenchIdentifiers()));
    s->ActivateDefault();
    s->SignIn(nullptr);
    s->DeliverCallbacks();
    return s;
}

void BM_LocalReportScore(benchmark::State& state) {
    TempFolder dir("report");
    auto s = SignedIn(dir.File("games.sqlite"));
    int64_t score = 0;
    for (auto _ : state) {
        s->ReportScore(++score, "race", nullptr);
        s->DeliverCallbacks();
    }
    benchmark::DoNotOptimize(s->pendingCallbacks());
}
BENCHMARK(BM_LocalReportScore)->Unit(benchmark::kMicrosecond);

void BM_LocalLoadPlayerScore(benchmark::State& state) {
    TempFolder dir("load");
    auto s = SignedIn(dir.File("games.sqlite"));
    for (int i = 0; i < 20; ++i)
        s->ReportScore(i * 100, "race", nullptr);
    s->DeliverCallbacks();
    int64_t got = 0;
    for (auto _ : state) {
        s->LoadPlayerScore("race",
                           [&](const PlayerScoreResult& r) { got = r.playerScore.value_or(-1); });
        s->DeliverCallbacks();
    }
    benchmark::DoNotOptimize(got);
}
BENCHMARK(BM_LocalLoadPlayerScore)->Unit(benchmark::kMicrosecond);

// A menu scene's first frame: PlayGameService starts, activates the client and signs in
// (the profile write). frames = 3 also runs the sign-in answer, both fetches, the achievement
// reports and both merges.
void BM_MenuStartWithSignIn(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    TempFolder dir("menu");
    const std::string file = dir.File("games.sqlite");
    Prefs::SetStore(MakeMemoryPrefsStore());
    Prefs::SetInt("RaceScore", 9000);
    GamesIdentifiers::SetCurrent(BenchIdentifiers());
    {
        auto s = SignedIn(file);
        s->ReportScore(9000, "race", nullptr);
        s->ReportScore(40, "stunt", nullptr);
    }
    Engine engine;
    engine.RegisterScene("Menu", 0, [](Scene&) {
        SceneObject::Create("GameServices")->AddComponent<PlayGameService>();
    });
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh process: the service signed out, its file already there.
        GamesServices::SetClient(
            OpenLocalGamesService(file, MakeLocalGamesCatalogue(BenchIdentifiers())));
        state.ResumeTiming();
        engine.LoadSceneNow("Menu");
        for (int f = 0; f < frames; ++f)
            engine.Frame(1.0f / 60.0f);
    }
    GamesServices::SetClient(nullptr);
    GamesIdentifiers::SetCurrent({});
    Prefs::SetStore(nullptr);
}
BENCHMARK(BM_MenuStartWithSignIn)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gpr
