// The level authoring tool.
//   levelgen write OUT [N ...]        lays out the designed levels (all ten, or those named) into
//                                     OUT/levelN and reads each back with the game's reader
//   levelgen drive DIR N [CAR [SEED]] plays level N from DIR/levelN with the autopilot (or,
//                                     with LEVELGEN_DRIVER=throttle, the gas held; from a stop
//                                     at LEVELGEN_START=X) and prints its flight: jumps,
//                                     landings, the end
//   levelgen check DIR [N ...]        the rules every level keeps: the autopilot finishes with
//                                     every car and a few seeds (LEVELGEN_SEEDS, default
//                                     "1 2 3"); the throttle-only driver finishes none from
//                                     level 3 on and crashes or stalls from level 4 on; from a
//                                     stop at any x (every LEVELGEN_STOP_STEP units, default 4)
//                                     there is a way on
//   levelgen flips DIR [N ...]        every car off every main kicker with the flip input
//   levelgen stop DIR N CAR X         the ways on from a stop at x = X of level N
//   levelgen economy DIR              the coins each level pays the autopilot and the
//                                     throttle-only driver, and the levels it takes to afford
//                                     each item of the shop
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/content/MenuScene.h"
#include "app/content/TerrainContent.h"
#include "app/formats/CarFile.h"
#include "app/formats/LevelFile.h"
#include "app/harness/LevelAutopilot.h"
#include "app/harness/LevelRun.h"
#include "menu/MenuConfig.h"
#include "platform/math/Math.h"
#include "platform/math/NumberChars.h"
#include "platform/scene/Engine.h"
#include "tools/levelgen/Designs.h"
#include "tools/levelgen/Scenery.h"
#include "tools/levelgen/Trials.h"
#include "vehicle/CarController.h"

namespace {

using namespace gpr;

int Usage() {
    std::fprintf(stderr,
                 "usage: levelgen write OUT [N ...] | drive DIR N [CAR [SEED]] | check DIR "
                 "[N ...] | flips DIR [N ...] | stop DIR N CAR X | economy DIR\n");
    return 2;
}

// A whole decimal number within [lo, hi], or nothing (with a message naming what it is).
std::optional<long> Number(const std::string& text, long lo, long hi, const char* what) {
    std::optional<long long> v = ParseWholeNumber(text, lo, hi);
    if (!v) {
        std::fprintf(stderr, "levelgen: %s '%s' is not a whole number in %ld ... %ld\n", what,
                     text.c_str(), lo, hi);
        return std::nullopt;
    }
    return static_cast<long>(*v);
}

bool Levels(int argc, char** argv, int from, std::vector<int>& out) {
    for (int i = from; i < argc; ++i) {
        auto n = Number(argv[i], 1, 10, "level");
        if (!n)
            return false;
        out.push_back(static_cast<int>(*n));
    }
    // No level named means all ten. Named ones keep their order and their repeats.
    if (out.empty()) {
        for (int n = 1; n <= 10; ++n)
            out.push_back(n);
    }
    return true;
}

// The seeds check plays: LEVELGEN_SEEDS="1 2 3" by default (at most 32 of them).
std::optional<std::vector<uint32_t>> Seeds() {
    const char* env = std::getenv("LEVELGEN_SEEDS");
    // A variable that is set but empty doesn't fall back to the default: it yields no words and
    // ends in the error after the loop.
    std::istringstream words(env != nullptr ? env : "1 2 3");
    std::vector<uint32_t> out;
    std::string word;
    while (words >> word) {
        auto v = Number(word, 0, 4294967295L, "LEVELGEN_SEEDS entry");
        if (!v)
            return std::nullopt;
        // Tested before the push, so 32 seeds pass and a 33rd is refused.
        if (out.size() == 32) {
            std::fprintf(stderr, "levelgen: LEVELGEN_SEEDS holds more than 32 seeds\n");
            return std::nullopt;
        }
        // Number has held the value to the range of uint32_t, so the cast loses nothing.
        out.push_back(static_cast<uint32_t>(*v));
    }
    if (out.empty()) {
        std::fprintf(stderr, "levelgen: LEVELGEN_SEEDS holds no seed\n");
        return std::nullopt;
    }
    return out;
}

int Write(const std::string& out, const std::vector<int>& levels) {
    int failed = 0;
    for (int n : levels) {
        levelgen::Design d = levelgen::MakeLevel(n);
        levelgen::DressLevel(d, n);
        std::string folder = out + "/level" + std::to_string(n);
        if (Status s = d.course.Write(folder, n, d.ground); !s) {
            std::fprintf(stderr, "levelgen: level %d: %s\n", n, s.error().c_str());
            ++failed;
            continue;
        }
        auto back = LoadLevel(folder, n);
        if (!back) {
            std::fprintf(stderr, "levelgen: level %d does not read back: %s\n", n,
                         back.error().c_str());
            ++failed;
            continue;
        }
        std::printf("level %d: length %.0f, %zu slow zones, %zu water, %zu cars\n", n,
                    back.value().levelLength, back.value().slowZones.size(),
                    back.value().water.size(), back.value().obstacleCars.size());
    }
    return failed == 0 ? 0 : 1;
}

LevelRunResult Drive(const std::string& dir, int level, int car, uint32_t seed, bool trace,
                     std::optional<long> traceFrom = std::nullopt) {
    LevelRunOptions o;
    o.level = level;
    o.car = car;
    o.seed = seed;
    o.levelDir = dir + "/level" + std::to_string(level);
    o.maxFrames = 60L * 60 * 6;
    // LEVELGEN_START=X puts the truck down at rest at x = X instead of the level's start.
    if (const char* start = std::getenv("LEVELGEN_START")) {
        if (auto x = Number(start, 0, 100000, "LEVELGEN_START"))
            o.startX = static_cast<float>(*x);
    }
    // LEVELGEN_DRIVER=throttle drives with the gas held and nothing else.
    if (const char* driver = std::getenv("LEVELGEN_DRIVER");
        driver != nullptr && std::string(driver) == "throttle") {
        o.autopilot = false;
        o.throttleOnly = true;
    }
    bool wasAir = false;
    float airFrom = 0;
    if (trace) {
        o.onFrame = [&](Engine& engine, long frame) {
            auto* cc = engine.FindSingle<CarController>();
            if (cc == nullptr || !cc->Body)
                return;
            Vector2 p = cc->Body->position();
            float angle = std::remainder(cc->Body->rotation(), 360.0f);
            auto* pilot = engine.FindSingle<LevelAutopilot>();
            bool air = pilot != nullptr && pilot->airborne();
            if (air && !wasAir) {
                airFrom = p.x;
                std::printf("  takeoff %.1f v %.1f angle %.0f spin %.0f\n", p.x,
                            cc->Body->velocity().magnitude(), angle, cc->Body->angularVelocity());
            }
            if (!air && wasAir && p.x - airFrom > 3.0f) {
                std::printf("  jump %.1f -> %.1f (%.1f), lands at %.0f deg, v %.1f\n", airFrom, p.x,
                            p.x - airFrom, angle, cc->Body->velocity().magnitude());
            }
            wasAir = air;
            const float from = traceFrom ? static_cast<float>(*traceFrom) : 0.0f;
            bool near = traceFrom && p.x > from && p.x < from + 30.0f && frame % 5 == 0;
            if (frame % 120 == 0 || near) {
                std::printf("  t %.2f x %.1f y %.1f angle %.0f spin %.0f v %.1f%s%s%s\n",
                            frame / 60.0, p.x, p.y, angle, cc->Body->angularVelocity(),
                            cc->Body->velocity().magnitude(), air ? " air" : "",
                            pilot == nullptr        ? ""
                            : pilot->tiltHeld() > 0 ? " TL"
                            : pilot->tiltHeld() < 0 ? " TR"
                                                    : "",
                            cc->engineBroke ? " BROKEN" : "");
            }
        };
    }
    return RunLevelHeadless(o);
}

// The cars of the data folder (a car whose file does not load still counts, and is reported).
int CarCount() {
    return static_cast<int>(LoadCarSpecs(DataFolder() + "/cars").size());
}

// A positive number of world units from the environment, or the default.
std::optional<float> StepFromEnvironment(const char* name, float fallback) {
    const char* env = std::getenv(name);
    if (env == nullptr)
        return fallback;
    auto v = Number(env, 1, 1000, name);
    if (!v)
        return std::nullopt;
    return static_cast<float>(*v);
}

int Check(const std::string& dir, const std::vector<int>& levels,
          const std::vector<uint32_t>& seeds, float stopStep) {
    int failed = 0;
    const int cars = CarCount();
    for (int n : levels) {
        for (int car = 0; car < cars; ++car) {
            for (uint32_t seed : seeds) {
                levelgen::Trial t;
                t.dir = dir;
                t.level = n;
                t.car = car;
                t.seed = seed;
                levelgen::TrialResult r = levelgen::Play(t);
                const bool ok = r.outcome == levelgen::TrialOutcome::Finished;
                std::printf(
                    "level %d car %d seed %u: autopilot %-8s score %5d time %6.2f x %7.1f "
                    "coins %6d%s\n",
                    n, car, seed, levelgen::TrialOutcomeName(r.outcome), r.run.score, r.run.time,
                    r.run.truckX, r.run.coins, ok ? "" : "   FAILS: must finish");
                std::fflush(stdout);
                failed += ok ? 0 : 1;
            }
        }
        for (int car = 0; car < cars; ++car) {
            levelgen::Trial t;
            t.dir = dir;
            t.level = n;
            t.car = car;
            t.driver = levelgen::Driver::ThrottleOnly;
            levelgen::TrialResult r = levelgen::Play(t);
            // Holding the gas is enough for the first two levels at most; from the fourth on it
            // ends in a crash or a stall.
            const char* rule = nullptr;
            using levelgen::TrialOutcome;
            if (n >= 3 && r.outcome == TrialOutcome::Finished)
                rule = "must not finish";
            else if (n >= 4 && r.outcome != TrialOutcome::Crashed &&
                     r.outcome != TrialOutcome::Stalled)
                rule = "must crash or stall";
            std::printf("level %d car %d: throttle only %-8s at x %7.1f time %6.2f coins %6d%s%s\n",
                        n, car, levelgen::TrialOutcomeName(r.outcome), r.run.truckX, r.run.time,
                        r.run.coins, rule != nullptr ? "   FAILS: " : "",
                        rule != nullptr ? rule : "");
            std::fflush(stdout);
            failed += rule != nullptr ? 1 : 0;
        }
        for (int car = 0; car < cars; ++car) {
            std::vector<levelgen::Stop> stops = levelgen::CheckStops(dir, n, car, stopStep);
            int stuck = 0;
            int ended = 0;
            for (const levelgen::Stop& s : stops) {
                if (s.free)
                    continue;
                ended += s.ended ? 1 : 0;
                stuck += s.ended ? 0 : 1;
                std::printf("level %d car %d: stop at x %.1f: %s (%s)%s\n", n, car, s.x,
                            s.ended ? "no way on, the run ends" : "the truck is held",
                            s.how.c_str(), s.ended ? "" : "   FAILS");
            }
            std::printf(
                "level %d car %d: %zu stops every %.0f units: %d held, %d end the run, "
                "the rest have a way on\n",
                n, car, stops.size(), stopStep, stuck, ended);
            std::fflush(stdout);
            failed += stuck;
        }
    }
    return failed == 0 ? 0 : 1;
}

int Flips(const std::string& dir, const std::vector<int>& levels) {
    int failed = 0;
    const int cars = CarCount();
    for (int n : levels) {
        levelgen::Design d = levelgen::MakeLevel(n);
        auto def = LoadLevel(dir + "/level" + std::to_string(n), n);
        if (!def) {
            std::fprintf(stderr, "levelgen: level %d: %s\n", n, def.error().c_str());
            return 1;
        }
        const auto& kickers = d.course.kickers();
        for (size_t i = 0; i < kickers.size(); ++i) {
            if (!kickers[i].main && std::getenv("LEVELGEN_ALL_KICKERS") == nullptr)
                continue;
            const float from = levelgen::RunUpFrom(kickers, i, def.value());
            for (int car = 0; car < cars; ++car) {
                levelgen::FlipResult f = levelgen::FlipOffKicker(dir, n, car, kickers[i], from);
                const bool ok = f.landed && f.backFlips >= 1;
                std::printf(
                    "level %d kicker at %.0f (run-up from %.0f) car %d: %s, air %.2f s, "
                    "turned %.0f deg, back flips %d%s\n",
                    n, kickers[i].lip, from, car,
                    !f.landed   ? "no flight"
                    : f.crashed ? "came down on its helmet"
                                : "landed",
                    f.airSeconds, f.turned, f.backFlips, ok ? "" : "   FAILS");
                std::fflush(stdout);
                failed += ok ? 0 : 1;
            }
        }
    }
    return failed == 0 ? 0 : 1;
}

// A level that does not read plays as an empty scene: say so instead of reporting its run.
bool LevelReads(const std::string& dir, int n) {
    auto level = LoadLevel(dir + "/level" + std::to_string(n), n);
    if (!level)
        std::fprintf(stderr, "levelgen: level %d does not read: %s\n", n, level.error().c_str());
    return static_cast<bool>(level);
}

// Coins of one run of each level; the shop's items and the level runs it takes to afford them.
int Economy(const std::string& dir) {
    struct Level {
        int autopilot = 0;
        int throttle = 0;
        levelgen::TrialOutcome throttleOutcome = levelgen::TrialOutcome::Running;
    };
    bool allRead = true;
    for (int n = 1; n <= 10; ++n)
        allRead = LevelReads(dir, n) && allRead;
    if (!allRead)
        return 1;
    std::vector<Level> paid(11);
    int unfinished = 0;
    std::printf("coins credited by one run of each level (car 0, seed 1)\n");
    std::printf("level  autopilot  throttle only\n");
    for (int n = 1; n <= 10; ++n) {
        levelgen::Trial t;
        t.dir = dir;
        t.level = n;
        levelgen::TrialResult a = levelgen::Play(t);
        t.driver = levelgen::Driver::ThrottleOnly;
        levelgen::TrialResult th = levelgen::Play(t);
        paid[static_cast<size_t>(n)] = {a.run.coins, th.run.coins, th.outcome};
        if (a.outcome != levelgen::TrialOutcome::Finished) {
            std::fprintf(stderr,
                         "levelgen: the autopilot did not finish level %d of %s (%s): the "
                         "economy needs every level finished\n",
                         n, dir.c_str(), levelgen::TrialOutcomeName(a.outcome));
            ++unfinished;
        }
        std::printf("%5d  %9s  %13s (%s)\n", n, Math::FormatN0(a.run.coins).c_str(),
                    Math::FormatN0(th.run.coins).c_str(), levelgen::TrialOutcomeName(th.outcome));
    }
    // Figures from a level the autopilot cannot finish (or cannot even read) would make the
    // shop look cheaper than it is.
    if (unfinished > 0)
        return 1;
    long pass = 0;
    for (int n = 1; n <= 10; ++n)
        pass += paid[static_cast<size_t>(n)].autopilot;
    std::printf("one pass of the ten levels: %s coins\n", Math::FormatN0(pass).c_str());

    const ShopData shop = ReadShopData(ShopDataPath(DataFolder()), CarCount(), 10);
    if (!shop.carsUsable || !shop.levelsUsable) {
        std::fprintf(stderr, "levelgen: %s does not read\n", ShopDataPath(DataFolder()).c_str());
        return 1;
    }
    // Level runs a player needs for `coins`: the autopilot plays the ten levels in order and
    // again from level 1; the player who only holds the gas replays the levels it opens (the
    // ones it finishes and the one after).
    int opened = 1;
    while (opened < 10 &&
           paid[static_cast<size_t>(opened)].throttleOutcome == levelgen::TrialOutcome::Finished)
        ++opened;
    auto runsFor = [&](long coins, bool throttle) {
        long have = 0;
        for (int runs = 0; runs < 100000; ++runs) {
            if (have >= coins)
                return runs;
            const Level& l = paid[static_cast<size_t>(runs % (throttle ? opened : 10) + 1)];
            have += throttle ? l.throttle : l.autopilot;
        }
        return -1;
    };
    std::printf(
        "\nlevel runs to afford each item, alone and after the cars before it; holding "
        "the gas, levels 1 to %d are open\n",
        opened);
    std::printf("item          price  autopilot alone  in order  gas only alone  in order\n");
    long spent = 0;
    for (size_t i = 1; i < shop.cars.prices.size(); ++i) {
        spent += shop.cars.prices[i];
        std::printf("car %-6zu %9s  %15d  %8d  %14d  %8d\n", i,
                    Math::FormatN0(shop.cars.prices[i]).c_str(),
                    runsFor(shop.cars.prices[i], false), runsFor(spent, false),
                    runsFor(shop.cars.prices[i], true), runsFor(spent, true));
    }
    long levelsTotal = 0;
    for (size_t n = 2; n < shop.levels.prices.size(); ++n) {
        levelsTotal += shop.levels.prices[n];
        std::printf("level %-4zu %9s  %15d            %14d\n", n,
                    Math::FormatN0(shop.levels.prices[n]).c_str(),
                    runsFor(shop.levels.prices[n], false), runsFor(shop.levels.prices[n], true));
    }
    std::printf(
        "every car: %s coins, %d runs (%.1f passes); every level as well: %s coins, %d "
        "runs (%.1f passes)\n",
        Math::FormatN0(spent).c_str(), runsFor(spent, false),
        pass > 0 ? static_cast<double>(spent) / pass : 0.0,
        Math::FormatN0(spent + levelsTotal).c_str(), runsFor(spent + levelsTotal, false),
        pass > 0 ? static_cast<double>(spent + levelsTotal) / pass : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    std::string cmd = argv[1];
    std::string dir = argv[2];
    if (cmd == "write") {
        std::vector<int> levels;
        if (!Levels(argc, argv, 3, levels))
            return 2;
        return Write(dir, levels);
    }
    if (cmd == "drive") {
        if (argc < 4)
            return Usage();
        auto level = Number(argv[3], 1, 10, "level");
        auto car = argc > 4 ? Number(argv[4], 0, CarCount() - 1, "car") : std::optional<long>(0);
        auto seed = argc > 5 ? Number(argv[5], 0, 4294967295L, "seed") : std::optional<long>(1);
        // TRACE_FROM=X prints the flight every 5 frames over the 30 units from x = X.
        std::optional<long> traceFrom;
        if (const char* from = std::getenv("TRACE_FROM")) {
            traceFrom = Number(from, 0, 100000, "TRACE_FROM");
            if (!traceFrom)
                return 2;
        }
        if (!level || !car || !seed)
            return 2;
        if (!LevelReads(dir, static_cast<int>(*level)))
            return 1;
        LevelRunResult r = Drive(dir, static_cast<int>(*level), static_cast<int>(*car),
                                 static_cast<uint32_t>(*seed), true, traceFrom);
        std::printf("level %ld car %ld seed %ld: %s score %d time %.2f x %.1f flips %d/%d\n",
                    *level, *car, *seed, RunOutcomeName(r.outcome), r.score, r.time, r.truckX,
                    r.backFlips, r.frontFlips);
        return r.outcome == RunOutcome::Finished ? 0 : 1;
    }
    if (cmd == "check") {
        std::vector<int> levels;
        if (!Levels(argc, argv, 3, levels))
            return 2;
        auto seeds = Seeds();
        auto step = StepFromEnvironment("LEVELGEN_STOP_STEP", 4.0f);
        if (!seeds || !step)
            return 2;
        return Check(dir, levels, *seeds, *step);
    }
    if (cmd == "flips") {
        std::vector<int> levels;
        if (!Levels(argc, argv, 3, levels))
            return 2;
        return Flips(dir, levels);
    }
    if (cmd == "stop") {
        if (argc < 6)
            return Usage();
        auto level = Number(argv[3], 1, 10, "level");
        auto car = Number(argv[4], 0, CarCount() - 1, "car");
        auto x = Number(argv[5], 0, 100000, "x");
        if (!level || !car || !x)
            return 2;
        if (!LevelReads(dir, static_cast<int>(*level)))
            return 1;
        levelgen::Stop s = levelgen::CheckStop(dir, static_cast<int>(*level),
                                               static_cast<int>(*car), static_cast<float>(*x));
        std::printf("level %ld car %ld: stop at x %ld: %s (%s)\n", *level, *car, *x,
                    s.free    ? "a way on"
                    : s.ended ? "the run ends"
                              : "the truck is held",
                    s.how.c_str());
        return s.free || s.ended ? 0 : 1;
    }
    if (cmd == "economy")
        return Economy(dir);
    return Usage();
}
