// The floor of a headless start: a bare program that builds the drive benchmarks' plain rig
// and steps it for one simulated second (or the seconds given, 1 to 3600), nothing else.
#include <cstdio>
#include <cstdlib>

#include "../app/PlainRig.h"

int main(int argc, char** argv) {
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
    if (seconds < 1 || seconds > 3600) {
        std::fprintf(stderr, "usage: bench_bare_box2d [seconds 1..3600]\n");
        return 2;
    }
    gpr::bench::Rig rig;
    for (long n = 0; n < 50 * seconds; ++n)
        rig.Step(static_cast<int>(n));
    // Printed so the work cannot be left out.
    std::printf("%.3f\n", static_cast<double>(rig.world.GetBodyList()->GetPosition().x));
    return 0;
}
