// The floor of a headless start: a bare program that builds the drive benchmarks' plain rig
// and steps it for one simulated second, nothing else.
#include <cstdio>

#include "../app/PlainRig.h"

int main() {
    gpr::bench::Rig rig;
    for (int n = 0; n < 50; ++n)
        rig.Step(n);
    // Printed so the work cannot be left out.
    std::printf("%.3f\n", static_cast<double>(rig.world.GetBodyList()->GetPosition().x));
    return 0;
}
