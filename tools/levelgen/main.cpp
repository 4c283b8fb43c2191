// The level authoring tool.
//   levelgen write OUT [N ...]        lays out the designed levels (all ten, or those named) into
//                                     OUT/levelN and reads each back with the game's reader
//   levelgen drive DIR N [CAR [SEED]] plays level N from DIR/levelN with the autopilot and
//                                     prints its flight: jumps, landings, the end
//   levelgen check DIR [N ...]        plays each level with every car and a few seeds
//                                     (LEVELGEN_SEEDS, default "1 2 3")
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/content/LevelAutopilot.h"
#include "app/content/LevelFile.h"
#include "app/content/LevelRun.h"
#include "platform/scene/Engine.h"
#include "tools/levelgen/Designs.h"
#include "tools/levelgen/Scenery.h"
#include "vehicle/CarController.h"

namespace {

using namespace gpr;

int Usage() {
    std::fprintf(stderr,
                 "usage: levelgen write OUT [N ...] | drive DIR N [CAR [SEED]] | check DIR "
                 "[N ...]\n");
    return 2;
}

// A whole decimal number within [lo, hi], or nothing (with a message naming what it is).
std::optional<long> Number(const std::string& text, long lo, long hi, const char* what) {
    long v = 0;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || at != end || v < lo || v > hi) {
        std::fprintf(stderr, "levelgen: %s '%s' is not a whole number in %ld ... %ld\n", what,
                     text.c_str(), lo, hi);
        return std::nullopt;
    }
    return v;
}

bool Levels(int argc, char** argv, int from, std::vector<int>& out) {
    for (int i = from; i < argc; ++i) {
        auto n = Number(argv[i], 1, 10, "level");
        if (!n)
            return false;
        out.push_back(static_cast<int>(*n));
    }
    if (out.empty()) {
        for (int n = 1; n <= 10; ++n)
            out.push_back(n);
    }
    return true;
}

// The seeds check plays: LEVELGEN_SEEDS="1 2 3" by default (at most 32 of them).
std::optional<std::vector<uint32_t>> Seeds() {
    const char* env = std::getenv("LEVELGEN_SEEDS");
    std::istringstream words(env != nullptr ? env : "1 2 3");
    std::vector<uint32_t> out;
    std::string word;
    while (words >> word) {
        auto v = Number(word, 0, 4294967295L, "LEVELGEN_SEEDS entry");
        if (!v)
            return std::nullopt;
        if (out.size() == 32) {
            std::fprintf(stderr, "levelgen: LEVELGEN_SEEDS holds more than 32 seeds\n");
            return std::nullopt;
        }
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

LevelRunResult Play(const std::string& dir, int level, int car, uint32_t seed, bool trace,
                    std::optional<long> traceFrom = std::nullopt) {
    LevelRunOptions o;
    o.level = level;
    o.car = car;
    o.seed = seed;
    o.levelDir = dir + "/level" + std::to_string(level);
    o.maxFrames = 60L * 60 * 6;
    bool wasAir = false;
    float airFrom = 0;
    if (trace) {
        o.onFrame = [&](Engine& engine, long frame) {
            auto* cc = engine.FindObjectOfType<CarController>();
            if (cc == nullptr || !cc->Body)
                return;
            Vector2 p = cc->Body->position();
            float angle = std::remainder(cc->Body->rotation(), 360.0f);
            auto* pilot = engine.FindObjectOfType<LevelAutopilot>();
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
        auto car = argc > 4 ? Number(argv[4], 0, 2, "car") : std::optional<long>(0);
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
        LevelRunResult r = Play(dir, static_cast<int>(*level), static_cast<int>(*car),
                                static_cast<uint32_t>(*seed), true, traceFrom);
        std::printf("level %ld car %ld seed %ld: %s score %d time %.2f x %.1f flips %d/%d\n",
                    *level, *car, *seed, r.outcome.c_str(), r.score, r.time, r.truckX, r.backFlips,
                    r.frontFlips);
        return r.outcome == "finished" ? 0 : 1;
    }
    if (cmd == "check") {
        std::vector<int> levels;
        if (!Levels(argc, argv, 3, levels))
            return 2;
        auto seeds = Seeds();
        if (!seeds)
            return 2;
        int failed = 0;
        for (int n : levels) {
            for (int car = 0; car <= 2; ++car) {
                for (uint32_t seed : *seeds) {
                    LevelRunResult r = Play(dir, n, car, seed, false);
                    std::printf("level %d car %d seed %u: %-8s score %5d time %6.2f x %7.1f\n", n,
                                car, seed, r.outcome.c_str(), r.score, r.time, r.truckX);
                    std::fflush(stdout);
                    if (r.outcome != "finished")
                        ++failed;
                }
            }
        }
        return failed == 0 ? 0 : 1;
    }
    return Usage();
}
