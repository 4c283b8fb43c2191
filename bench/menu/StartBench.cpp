// The start a player waits for, as whole processes: the game to the main menu's first frame,
// headless and in a window, each paired in turn with its floor, a bare program run the same way
// (headless: one that builds and steps a Box2D world; windowed: a bare SDL + OpenGL window);
// and a minute of the sandbox against the same minute of that bare Box2D program.
// Each run is a fresh process on a store of its own in a temporary folder, after one warm-up
// run that makes the store, as a player's second start finds it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProcessCost {
    bool ok = false;
    double cpuMs = 0.0;
    double wallMs = 0.0;
};

double Ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Runs the command with HOME and XDG_DATA_HOME in `home`, its output thrown away.
ProcessCost Run(const std::vector<std::string>& command, const std::string& home) {
    std::vector<std::string> env{"HOME=" + home, "XDG_DATA_HOME=" + home};
    for (char** e = environ; *e != nullptr; ++e) {
        std::string v(*e);
        if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_DATA_HOME=", 0) != 0)
            env.push_back(v);
    }
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    ProcessCost cost;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            cost.wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            cost.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
            cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    return cost;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Runs game and floor in turn, state.iterations() pairs, and reports the medians and the median
// of the pairs' ratios.
void Paired(benchmark::State& state, std::vector<std::string> game,
            const std::vector<std::string>& floor) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gpr-start-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string home = tmpl;
    game.push_back("--prefs");
    game.push_back(home + "/prefs.sqlite");
    if (!Run(game, home).ok || !Run(floor, home).ok) {
        state.SkipWithError("the game or the floor program did not run cleanly");
        std::filesystem::remove_all(home);
        return;
    }
    std::vector<double> gameCpu, floorCpu, gameWall, floorWall, cpuRatio, wallRatio;
    for (auto _ : state) {
        ProcessCost a = Run(game, home);
        ProcessCost b = Run(floor, home);
        if (!a.ok || !b.ok) {
            state.SkipWithError("a run failed");
            break;
        }
        gameCpu.push_back(a.cpuMs);
        floorCpu.push_back(b.cpuMs);
        gameWall.push_back(a.wallMs);
        floorWall.push_back(b.wallMs);
        cpuRatio.push_back(b.cpuMs > 0 ? a.cpuMs / b.cpuMs : 0.0);
        wallRatio.push_back(b.wallMs > 0 ? a.wallMs / b.wallMs : 0.0);
    }
    std::filesystem::remove_all(home);
    state.counters["game_cpu_ms"] = Median(gameCpu);
    state.counters["floor_cpu_ms"] = Median(floorCpu);
    state.counters["x_floor_cpu"] = Median(cpuRatio);
    state.counters["game_wall_ms"] = Median(gameWall);
    state.counters["floor_wall_ms"] = Median(floorWall);
    state.counters["x_floor_wall"] = Median(wallRatio);
}

// Headless: the game's menu to its first frame against a bare program that builds and steps a
// Box2D world (goal: at most 1.5 times its CPU time).
void BM_HeadlessMenuStart(benchmark::State& state) {
    Paired(state, {GPR_GAME_BINARY, "--headless", "--frames", "1"}, {GPR_BARE_BOX2D});
}
BENCHMARK(BM_HeadlessMenuStart)->Iterations(40)->Unit(benchmark::kMillisecond);

// In a window (run under xvfb-run -a): the game's menu to its first presented frame against a
// bare SDL + OpenGL window (goal: at most 1.3 times its time).
void BM_WindowedMenuStart(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    Paired(state, {GPR_GAME_BINARY, "--frames", "1"}, {GPR_BARE_WINDOW});
}
BENCHMARK(BM_WindowedMenuStart)->Iterations(15)->Unit(benchmark::kMillisecond);

// A minute of the headless sandbox with the autopilot against a minute of the plain rig, as
// whole processes (goal: at most 1.8 times its CPU time).
void BM_SandboxMinuteProcess(benchmark::State& state) {
    Paired(state,
           {GPR_GAME_BINARY, "--headless", "--scene", "DriveDemo", "--autopilot", "--frames",
            "3600", "--seed", "1"},
           {GPR_BARE_BOX2D, "60"});
}
BENCHMARK(BM_SandboxMinuteProcess)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
