// levelgen OUT [N ...]: writes the designed levels (all ten, or the ones named) into
// OUT/levelN and reads each back with the game's level reader.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/content/LevelFile.h"
#include "tools/levelgen/Designs.h"

int main(int argc, char** argv) {
    using namespace gpr;
    if (argc < 2) {
        std::fprintf(stderr, "usage: levelgen OUTDIR [LEVEL ...]\n");
        return 2;
    }
    std::string out = argv[1];
    std::vector<int> levels;
    for (int i = 2; i < argc; ++i) {
        int n = std::atoi(argv[i]);
        if (n < 1 || n > 10) {
            std::fprintf(stderr, "levelgen: no level %s (1 ... 10)\n", argv[i]);
            return 2;
        }
        levels.push_back(n);
    }
    if (levels.empty()) {
        for (int n = 1; n <= 10; ++n)
            levels.push_back(n);
    }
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
