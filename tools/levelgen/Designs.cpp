#include "tools/levelgen/Designs.h"

#include <algorithm>

namespace gpr::levelgen {

namespace {

using Jump = Course::Jump;

// Jump sizes. Gaps are measured from the lip to the top of the landing slope and sized for the
// slowest truck's flight; the landing slopes are long enough for the fastest one's. Fields
// left out keep Jump's defaults.
Jump Small() {
    return {.run = 10,
            .height = 1.8f,
            .angle = 16,
            .gap = 7,
            .depth = 2,
            .landingDrop = 0.5f,
            .landingAngle = 14,
            .landingRun = 20,
            .coinArc = 4};
}

Jump Medium() {
    return {.run = 14,
            .height = 3,
            .angle = 22,
            .gap = 9,
            .depth = 2.5f,
            .landingDrop = 0.8f,
            .landingAngle = 15,
            .landingRun = 26,
            .coinArc = 5};
}

Jump Large() {
    return {.run = 20,
            .height = 4.5f,
            .angle = 27,
            .gap = 11,
            .depth = 3,
            .landingDrop = 1.5f,
            .landingAngle = 15,
            .landingRun = 34,
            .slow = true,
            .coinArc = 6};
}

Jump Huge() {
    return {.run = 25,
            .height = 6,
            .angle = 30,
            .gap = 13,
            .depth = 3.5f,
            .landingDrop = 3,
            .landingAngle = 16,
            .landingRun = 46,
            .slow = true,
            .coinArc = 8};
}

// A jump over water: fall short and the truck sinks. The water is wider than the longest
// truck, so none can bridge it with a wheel on each side.
Jump Wet(Jump j, float gapFraction = 0.85f) {
    j.water = true;
    j.depth = std::max(j.depth, 3.5f);
    j.waterBelow = 1.2f;
    j.gap = std::max(j.gap * gapFraction, 11.0f);
    return j;
}

// A jump over a pit with cars parked in it.
Jump OverCars(Jump j, int cars) {
    j.depth = 0.6f;
    j.cars = cars;
    j.gap = std::max(j.gap, 4.6f * static_cast<float>(cars) + 18.0f);
    return j;
}

// A row of obstacle cars on level ground, nose to tail.
void CarPile(Course& c, int cars, float before = 12, float after = 18) {
    c.Flat(before);
    // The cars are set ahead of the cursor, on ground that the Flat below then lays. Two cars with
    // the default margins stand 14.5 and 19 units from the start, and the stretch takes 12 + 9 +
    // 18 = 39.
    for (int i = 0; i < cars; ++i)
        c.Car(c.x() + 2.5f + 4.5f * static_cast<float>(i));
    c.Flat(4.5f * static_cast<float>(cars) + after);
}

// Coins along the stretch of ground laid by fn.
template <typename Fn>
void WithCoins(Course& c, int coins, Fn fn) {
    // Has to be read before fn moves the cursor. Coins keep 2 units clear of both ends, so fn
    // should lay more than 4. The first hills of level 1 run from 30 to 120 and get 12 coins from
    // 32 to 118, about 7.8 apart.
    float from = c.x();
    fn();
    c.CoinsOverHill(from + 2, c.x() - 2, coins);
}

// One of the level's main kickers: laid out for flips (a slow-motion zone over the flight and
// coins high along it), and the truck must be set right in the air to land it.
Jump Main(Jump j, int coins = 8) {
    j.main = true;
    j.slow = true;
    j.coinArc = coins;
    return j;
}

// A kicker a little bigger than a medium one: the first levels' main kicker.
Jump Launch() {
    Jump j = Large();
    j.run = 18;
    j.height = 3.8f;
    j.angle = 25;
    j.gap = 10;
    j.landingDrop = 1.5f;
    j.landingRun = 30;
    return j;
}

// Whoops: steep hills close together, taken flat out they throw the truck off each crest; it
// lands on its wheels only when tilted to the next slope in the air. Level ground follows.
void Whoops(Course& c, int n, float width, float height, int coins) {
    WithCoins(c, coins, [&] { c.Hills(n, width, height); });
    // Room to land off the last crest and settle before what comes next.
    c.Flat(15);
}

// Rough ground: bumps close together and tall enough to throw a truck flat out off its wheels
// unless it is eased and tilted over them.
void Rough(Course& c, int n, float width, float height, int coins) {
    WithCoins(c, coins, [&] { c.Bumps(n, width, height); });
}

// Level 1: rolling meadow, a small jump, and the first big kicker in slow motion.
Design Level1() {
    Design d;
    Course& c = d.course;
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    WithCoins(c, 12, [&] { c.Hills(3, 30, 2.5f); });
    c.Slope(40, 6);
    c.Flat(20);
    c.Fuel(c.x() - 10);
    c.AddJump(Small());
    c.Flat(20);
    WithCoins(c, 12, [&] { c.Hills(4, 24, 2.0f); });
    c.Slope(40, -6);
    c.Flat(20);
    c.AddJump(Main(Launch(), 7));
    c.Flat(30);
    c.Fuel(c.x() - 15);
    WithCoins(c, 8, [&] { c.Hills(2, 40, 3.0f); });
    c.Finish();
    return d;
}

// Level 2: higher hills, a first obstacle car, two jumps and a big kicker.
Design Level2() {
    Design d;
    Course& c = d.course;
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    WithCoins(c, 14, [&] { c.Hills(3, 34, 3.5f); });
    c.AddJump(Small());
    c.Flat(15);
    CarPile(c, 1);
    c.Fuel(c.x() - 6);
    WithCoins(c, 10, [&] { c.Slope(45, 9); });
    c.Flat(15);
    c.AddJump(Medium());
    c.Flat(20);
    WithCoins(c, 12, [&] { c.Hills(4, 26, 2.5f); });
    c.Slope(40, -8);
    c.Flat(20);
    c.AddJump(Main(Launch(), 8));
    c.Flat(20);
    CarPile(c, 1);
    WithCoins(c, 10, [&] { c.Hills(2, 40, 4.0f); });
    c.Fuel(c.x() - 10);
    c.Finish();
    return d;
}

// Level 3: the first water, the first whoops (flat out they throw the truck over), a pile of
// two cars, and a big kicker before the finish.
Design Level3() {
    Design d;
    Course& c = d.course;
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    WithCoins(c, 12, [&] { c.Hills(3, 30, 3.0f); });
    c.AddJump(Small());
    c.Flat(20);
    c.AddJump(Wet(Medium()));
    c.Flat(20);
    c.Fuel(c.x() - 8);
    Rough(c, 16, 7, 1.6f, 16);
    c.Flat(10);
    Rough(c, 16, 5, 1.2f, 12);
    c.Flat(10);
    CarPile(c, 2);
    WithCoins(c, 10, [&] { c.Slope(50, 10); });
    c.Flat(15);
    c.AddJump(Medium());
    c.Flat(15);
    Whoops(c, 3, 24, 5.5f, 12);
    c.Flat(15);
    c.AddJump(Wet(Medium()));
    c.Flat(20);
    c.Fuel(c.x() - 8);
    Rough(c, 16, 8, 1.8f, 14);
    c.Flat(10);
    c.AddJump(Main(Large()));
    c.Flat(25);
    c.Finish();
    return d;
}

// Level 4: whoops early, steeper hills that lift the nose, two water gaps, cars.
Design Level4() {
    Design d;
    Course& c = d.course;
    d.ground.top = "TerrainGrass";
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    WithCoins(c, 14, [&] { c.Hills(3, 26, 4.5f); });
    c.AddJump(Medium());
    c.Flat(15);
    CarPile(c, 2);
    Whoops(c, 4, 20, 5.0f, 12);
    c.Flat(12);
    WithCoins(c, 10, [&] { c.Slope(40, 12); });
    c.Flat(10);
    c.AddJump(Wet(Medium()));
    c.Flat(20);
    c.Fuel(c.x() - 8);
    Rough(c, 16, 7, 1.6f, 16);
    c.Flat(10);
    Rough(c, 16, 5, 1.2f, 12);
    c.Slope(40, -12);
    c.Flat(15);
    c.AddJump(Main(Large()));
    c.Flat(20);
    Rough(c, 16, 7, 1.6f, 16);
    c.Flat(10);
    CarPile(c, 1);
    c.AddJump(Wet(Medium()));
    c.Flat(20);
    c.Fuel(c.x() - 8);
    WithCoins(c, 10, [&] { c.Slope(45, 14); });
    c.Flat(12);
    c.AddJump(Medium());
    c.Flat(10);
    WithCoins(c, 10, [&] { c.Slope(45, -14); });
    c.Flat(20);
    c.Finish();
    return d;
}

// Level 5: a big slow-motion jump, a jump over a pit of cars, whoops and rough ground.
Design Level5() {
    Design d;
    Course& c = d.course;
    d.ground.top = "TerrainGrass";
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    Whoops(c, 3, 24, 5.5f, 20);
    c.Flat(10);
    c.AddJump(Medium());
    c.Flat(15);
    c.AddJump(OverCars(Medium(), 1));
    c.Flat(20);
    Rough(c, 16, 7, 1.6f, 18);
    c.Flat(10);
    Rough(c, 16, 5, 1.2f, 12);
    c.Fuel(c.x() - 8);
    WithCoins(c, 10, [&] { c.Slope(50, 16); });
    c.Flat(12);
    c.AddJump(Main(Huge(), 10));
    c.Flat(25);
    CarPile(c, 2);
    c.AddJump(Wet(Medium()));
    c.Flat(20);
    Whoops(c, 4, 20, 5.0f, 22);
    c.Fuel(c.x() - 8);
    c.Flat(10);
    c.AddJump(OverCars(Large(), 2));
    c.Flat(20);
    WithCoins(c, 10, [&] { c.Slope(45, -16); });
    c.Flat(15);
    c.AddJump(Main(Wet(Large())));
    c.Flat(20);
    Rough(c, 16, 7, 1.6f, 14);
    c.Flat(10);
    c.Finish();
    return d;
}

// Level 6: onto the rocks: long climbs, steep drops, whoops and three water gaps.
Design Level6() {
    Design d;
    Course& c = d.course;
    d.ground.top = "TerrainRock";
    d.ground.front = "TerrainRock";
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    WithCoins(c, 18, [&] { c.Slope(60, 18); });
    c.Flat(10);
    c.AddJump(Wet(Medium()));
    c.Flat(15);
    Whoops(c, 3, 24, 5.5f, 14);
    c.Slope(30, -14);
    c.Flat(12);
    CarPile(c, 2);
    c.Fuel(c.x() - 6);
    c.AddJump(Main(Large()));
    c.Flat(20);
    Rough(c, 16, 7, 1.6f, 18);
    c.Flat(10);
    Rough(c, 16, 5, 1.2f, 12);
    WithCoins(c, 10, [&] { c.Slope(50, 16); });
    c.Flat(12);
    c.AddJump(Wet(Large()));
    c.Flat(20);
    c.Fuel(c.x() - 8);
    Whoops(c, 4, 22, 5.0f, 14);
    c.AddJump(OverCars(Medium(), 1));
    c.Flat(15);
    c.Slope(35, -16);
    c.Flat(12);
    c.AddJump(Wet(Medium()));
    c.Flat(20);
    WithCoins(c, 10, [&] { c.Slope(45, 12); });
    c.Flat(10);
    c.AddJump(Main(Huge(), 10));
    c.Flat(25);
    WithCoins(c, 12, [&] { c.Hills(3, 30, 4.0f); });
    c.Finish();
    return d;
}

// Level 7: a rhythm of jumps one after another, piles of three cars, two slow-motion leaps.
Design Level7() {
    Design d;
    Course& c = d.course;
    d.ground.top = "TerrainGrass";
    d.ground.front = "TerrainRock";
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    for (int i = 0; i < 3; ++i) {
        c.AddJump(Small());
        c.Flat(8);
    }
    CarPile(c, 3);
    c.Flat(15);
    Whoops(c, 3, 24, 5.5f, 14);
    c.Fuel(c.x() - 8);
    c.Flat(10);
    c.AddJump(Main(Large()));
    c.Flat(12);
    c.AddJump(Wet(Medium()));
    c.Flat(12);
    c.AddJump(Medium());
    c.Flat(20);
    Rough(c, 16, 7, 1.6f, 16);
    c.Flat(10);
    Rough(c, 16, 7, 1.6f, 18);
    c.Flat(10);
    Rough(c, 16, 5, 1.2f, 12);
    WithCoins(c, 10, [&] { c.Slope(50, 18); });
    c.Flat(12);
    c.AddJump(OverCars(Large(), 2));
    c.Flat(15);
    CarPile(c, 3);
    c.Fuel(c.x() - 6);
    for (int i = 0; i < 3; ++i) {
        c.AddJump(Medium());
        c.Flat(10);
    }
    c.AddJump(Wet(Large()));
    c.Flat(20);
    WithCoins(c, 10, [&] { c.Slope(40, -14); });
    c.Flat(12);
    c.AddJump(Main(Huge(), 10));
    c.Flat(25);
    Whoops(c, 3, 26, 6.0f, 12);
    c.Finish();
    return d;
}

// Level 8: deep drops and a wide water gap among steep hills.
Design Level8() {
    Design d;
    Course& c = d.course;
    d.ground.top = "TerrainRock";
    d.ground.front = "TerrainRock";
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    Whoops(c, 3, 24, 5.5f, 14);
    WithCoins(c, 18, [&] { c.Slope(50, 20); });
    c.Flat(10);
    c.AddJump(Main(Large()));
    c.Flat(12);
    c.Slope(30, -18);
    c.Flat(12);
    c.AddJump(Wet(Large()));
    c.Flat(15);
    CarPile(c, 3);
    c.Fuel(c.x() - 6);
    Rough(c, 16, 7, 1.6f, 20);
    c.Flat(10);
    Rough(c, 16, 5, 1.2f, 12);
    c.AddJump(OverCars(Large(), 2));
    c.Flat(15);
    WithCoins(c, 14, [&] { c.Slope(45, 18); });
    c.Flat(10);
    c.AddJump(Main(Wet(Huge(), 0.85f), 10));
    c.Flat(25);
    Rough(c, 16, 7, 1.6f, 16);
    c.Fuel(c.x() - 8);
    c.Slope(30, -16);
    c.Flat(10);
    for (int i = 0; i < 2; ++i) {
        c.AddJump(Wet(Medium()));
        c.Flat(12);
    }
    CarPile(c, 2);
    WithCoins(c, 18, [&] { c.Slope(50, 20); });
    c.Flat(10);
    c.AddJump(Main(Huge(), 10));
    c.Flat(25);
    Rough(c, 16, 7, 1.6f, 14);
    c.Finish();
    return d;
}

// Level 9: everything at once and little rest between.
Design Level9() {
    Design d;
    Course& c = d.course;
    d.ground.top = "TerrainRock";
    d.ground.front = "TerrainRock";
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    c.AddJump(Medium());
    c.Flat(8);
    c.AddJump(Wet(Medium()));
    c.Flat(10);
    Whoops(c, 3, 22, 5.5f, 14);
    CarPile(c, 3, 10, 12);
    c.AddJump(Main(Large()));
    c.Flat(10);
    c.Fuel(c.x() - 5);
    Rough(c, 16, 7, 1.6f, 20);
    c.Flat(10);
    Rough(c, 16, 5, 1.2f, 12);
    WithCoins(c, 18, [&] { c.Slope(45, 20); });
    c.Flat(10);
    c.AddJump(Main(Wet(Huge(), 0.85f), 10));
    c.Flat(20);
    c.AddJump(OverCars(Large(), 2));
    c.Flat(12);
    c.Slope(30, -18);
    c.Flat(10);
    for (int i = 0; i < 3; ++i) {
        c.AddJump(i == 1 ? Wet(Medium()) : Medium());
        c.Flat(8);
    }
    CarPile(c, 3, 8, 12);
    c.Fuel(c.x() - 6);
    Whoops(c, 4, 22, 5.5f, 14);
    c.AddJump(Wet(Large()));
    c.Flat(12);
    WithCoins(c, 18, [&] { c.Slope(50, 22); });
    c.Flat(10);
    c.AddJump(Main(Huge(), 10));
    c.Flat(20);
    c.AddJump(OverCars(Medium(), 1));
    c.Flat(12);
    WithCoins(c, 12, [&] { c.Slope(40, -16); });
    c.Flat(10);
    c.AddJump(Wet(Large()));
    c.Flat(20);
    c.Finish();
    return d;
}

// Level 10: the climb to the peak, and the long leap down from it.
Design Level10() {
    Design d;
    Course& c = d.course;
    d.ground.top = "TerrainRock";
    d.ground.front = "TerrainRock";
    c.Flat(30);
    c.Coins(18, 5, 2.5f);
    Whoops(c, 3, 24, 5.5f, 14);
    c.AddJump(Wet(Medium()));
    c.Flat(10);
    CarPile(c, 3, 10, 12);
    WithCoins(c, 18, [&] { c.Slope(50, 22); });
    c.Flat(10);
    c.AddJump(Main(Large()));
    c.Flat(10);
    Rough(c, 18, 7, 1.6f, 22);
    c.Flat(10);
    Rough(c, 16, 5, 1.2f, 12);
    c.Fuel(c.x() - 5);
    c.AddJump(Wet(Large()));
    c.Flat(12);
    WithCoins(c, 16, [&] { c.Slope(50, 24); });
    c.Flat(10);
    c.AddJump(OverCars(Large(), 2));
    c.Flat(12);
    for (int i = 0; i < 3; ++i) {
        c.AddJump(i == 2 ? Wet(Medium()) : Medium());
        c.Flat(8);
    }
    Whoops(c, 4, 22, 5.5f, 14);
    c.Fuel(c.x() - 8);
    CarPile(c, 3, 8, 12);
    WithCoins(c, 16, [&] { c.Slope(50, 24); });
    c.Flat(10);
    c.AddJump(Main(Wet(Huge(), 0.85f), 10));
    c.Flat(15);
    c.AddJump(OverCars(Large(), 2));
    c.Flat(10);
    WithCoins(c, 10, [&] { c.Slope(50, 26); });
    c.Flat(12);
    c.Fuel(c.x() - 6);
    // The peak, and the leap down from it.
    Jump top = Huge();
    top.landingDrop = 8;
    top.landingRun = 60;
    c.AddJump(Main(top, 12));
    c.Flat(15);
    CarPile(c, 2, 8, 12);
    c.AddJump(Wet(Large()));
    c.Flat(20);
    Rough(c, 16, 7, 1.6f, 16);
    c.Finish();
    return d;
}

}  // namespace

// Any n outside 1 to 9 gives level 10, so a caller has to check the range first, as the tool's
// main does through Number. Each call builds its design anew.
Design MakeLevel(int n) {
    switch (n) {
        case 1:
            return Level1();
        case 2:
            return Level2();
        case 3:
            return Level3();
        case 4:
            return Level4();
        case 5:
            return Level5();
        case 6:
            return Level6();
        case 7:
            return Level7();
        case 8:
            return Level8();
        case 9:
            return Level9();
        default:
            return Level10();
    }
}

}  // namespace gpr::levelgen
