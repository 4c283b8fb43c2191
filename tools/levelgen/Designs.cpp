#include "tools/levelgen/Designs.h"

namespace gpr::levelgen {

namespace {

using Jump = Course::Jump;

// Level 1: rolling meadow, two small jumps.
Design Level1() {
    Design d;
    Course& c = d.course;
    c.Flat(30);
    c.Coins(20, 5, 2.5f);
    c.Hills(3, 30, 2.5f);
    c.CoinsOverHill(c.x() - 90, c.x(), 12);
    c.Slope(40, 6);
    c.Flat(20);
    c.Fuel(c.x() - 10);
    Jump j;
    j.run = 10;
    j.height = 1.5f;
    j.angle = 15;
    j.gap = 8;
    j.depth = 2;
    j.landingDrop = 0.5f;
    j.landingRun = 16;
    j.coinArc = 5;
    c.AddJump(j);
    c.Flat(20);
    c.Hills(4, 24, 2.0f);
    c.Coins(c.x() - 90, 12, 7.0f);
    c.Slope(40, -6);
    c.Flat(15);
    Jump k = j;
    k.height = 2.5f;
    k.angle = 20;
    k.gap = 12;
    k.slow = true;
    k.landingRun = 20;
    c.AddJump(k);
    c.Flat(30);
    c.Fuel(c.x() - 15);
    c.Hills(2, 40, 3.0f);
    c.Finish();
    return d;
}

}  // namespace

Design MakeLevel(int n) {
    switch (n) {
        default:
            return Level1();
    }
}

}  // namespace gpr::levelgen
