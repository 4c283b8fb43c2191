// The level authoring tool.
//   levelgen write OUT [N ...]        lays out the designed levels (all ten, or those named) into
//                                     OUT/levelN and reads each back with the game's reader
//   levelgen drive DIR N [CAR [SEED]] plays level N from DIR/levelN with the autopilot and
//                                     prints its flight: jumps, landings, the end
//   levelgen check DIR [N ...]        plays each level with every car and a few seeds
//                                     (LEVELGEN_SEEDS, default "1 2 3")
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/content/LevelAutopilot.h"
#include "app/content/LevelFile.h"
#include "app/content/LevelRun.h"
#include "platform/scene/Engine.h"
#include "tools/levelgen/Designs.h"
#include "vehicle/CarController.h"

namespace {

using namespace gpr;

int Usage() {
    std::fprintf(stderr,
                 "usage: levelgen write OUT [N ...] | drive DIR N [CAR [SEED]] | check DIR "
                 "[N ...]\n");
    return 2;
}

bool Levels(int argc, char** argv, int from, std::vector<int>& out) {
    for (int i = from; i < argc; ++i) {
        int n = std::atoi(argv[i]);
        if (n < 1 || n > 10) {
            std::fprintf(stderr, "levelgen: no level %s (1 ... 10)\n", argv[i]);
            return false;
        }
        out.push_back(n);
    }
    if (out.empty()) {
        for (int n = 1; n <= 10; ++n)
            out.push_back(n);
    }
    return true;
}

// The seeds check plays: LEVELGEN_SEEDS="1 2 3" by default.
std::vector<uint32_t> Seeds() {
    const char* env = std::getenv("LEVELGEN_SEEDS");
    std::string text = env != nullptr ? env : "1 2 3";
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t used = 0;
        unsigned long v = std::stoul(text.substr(i), &used);
        out.push_back(static_cast<uint32_t>(v));
        i += used;
        while (i < text.size() && text[i] == ' ')
            ++i;
    }
    return out;
}

int Write(const std::string& out, const std::vector<int>& levels) {
    int failed = 0;
    for (int n : levels) {
        levelgen::Design d = levelgen::MakeLevel(n);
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

LevelRunResult Play(const std::string& dir, int level, int car, uint32_t seed, bool trace) {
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
            bool near = std::getenv("TRACE_FROM") != nullptr &&
                        p.x > std::atof(std::getenv("TRACE_FROM")) &&
                        p.x < std::atof(std::getenv("TRACE_FROM")) + 30.0f && frame % 5 == 0;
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
        int level = std::atoi(argv[3]);
        int car = argc > 4 ? std::atoi(argv[4]) : 0;
        uint32_t seed = argc > 5 ? static_cast<uint32_t>(std::atol(argv[5])) : 1;
        LevelRunResult r = Play(dir, level, car, seed, true);
        std::printf("level %d car %d seed %u: %s score %d time %.2f x %.1f flips %d/%d\n", level,
                    car, seed, r.outcome.c_str(), r.score, r.time, r.truckX, r.backFlips,
                    r.frontFlips);
        return r.outcome == "finished" ? 0 : 1;
    }
    if (cmd == "check") {
        std::vector<int> levels;
        if (!Levels(argc, argv, 3, levels))
            return 2;
        int failed = 0;
        for (int n : levels) {
            for (int car = 0; car <= 2; ++car) {
                for (uint32_t seed : Seeds()) {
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
