// Authoring aid for the shipped levels: a course is laid out left to right from features
// (flats, hills, climbs, jumps, water gaps, car piles) as a ground function y(x) made of cubic
// pieces between knots, each knot with the slope coming in and the slope going out. Every piece
// becomes one Bezier curve whose handles sit at a third of its width, so the curve's x runs
// evenly with its parameter and the ground never folds back. Pickups, slow-motion zones, water
// and obstacle cars are placed along the way.
#pragma once

#include <string>
#include <vector>

#include "app/formats/LevelFile.h"
#include "platform/base/Result.h"

namespace gpr::levelgen {

struct Knot {
    float x = 0.0f;
    float y = 0.0f;
    float mIn = 0.0f;   // slope dy/dx arriving
    float mOut = 0.0f;  // slope leaving
};

// A pickup: x and height above the ground.
struct Pickup {
    float x = 0.0f;
    float offset = 1.0f;
};

// A jump as laid: where its kicker starts to rise, its lip, where the landing slope ends, and
// whether it is one of the level's main kickers (the ones laid out for flips).
struct Kicker {
    float foot = 0.0f;
    float lip = 0.0f;
    float landed = 0.0f;
    bool main = false;
};

// Look of the ground, and the level's theme ("grass", "desert", "snow", "night"; empty
// writes none, so the level takes its number's).
struct Ground {
    std::string top = "TerrainGrass";
    std::string front = "TerrainDirt";
    std::string cap = "TerrainGrassEdge";
    std::string theme;
};

class Course {
  public:
    Course();

    float x() const { return knots_.back().x; }
    float y() const { return knots_.back().y; }
    float HeightAt(float x) const;

    // Level ground ------------------------------------------------------------------------
    void Flat(float dx);
    // Up or down by dy over dx, level at both ends.
    void Slope(float dx, float dy);
    // n hills (and the dips between them) of the given width and height.
    void Hills(int n, float width, float height);
    // Small bumps close together: a rough stretch.
    void Bumps(int n, float width, float height);
    // An edge: the ground falls `height` over `wall` units into the foot of a slope rising at
    // `angle` degrees for `run` units, level at its top. A truck driven over the edge pitches
    // nose down and meets the rise nose first unless it is tilted back in the air.
    void Drop(float height, float angle, float run, float wall = 1.5f);

    // Jumps --------------------------------------------------------------------------------
    // A kicker of `run` rising `height` to a lip at `angle` degrees (its last `lipRun` units
    // straight); then a gap of `gap` units
    // whose floor lies `depth` below the course's level before the kicker; then a landing
    // slope that starts `landingDrop` below the lip and runs down over `landingRun` to the
    // level before the kicker plus `rise`. With water, the gap's floor is flooded up to
    // `waterBelow` under the course level. Returns the lip's x.
    struct Jump {
        float run = 12.0f;
        float height = 2.0f;
        float angle = 20.0f;
        float lipRun = 3.0f;  // straight run at the lip's angle before it
        float gap = 10.0f;
        float depth = 4.0f;
        float landingDrop = 1.0f;
        float landingAngle = 18.0f;
        float landingRun = 18.0f;
        float rise = 0.0f;
        bool water = false;
        float waterBelow = 1.0f;
        bool slow = false;       // a slow-motion zone over the flight
        int coinArc = 0;         // coins along the flight path
        float arcSpeed = 13.0f;  // speed the coin arc is laid out for
        int cars = 0;            // obstacle cars parked in the gap (no water)
        bool main = false;       // one of the level's main kickers
        // A launch ramp: the lip curls up by this many degrees more over curlRun units, and
        // the truck leaves it spinning backwards (it needs a push forward to land, or it is
        // the start of a back flip).
        float curl = 0.0f;
        float curlRun = 3.0f;
    };
    float AddJump(const Jump& j);

    // Pickups and objects --------------------------------------------------------------------
    void Coins(float from, int n, float spacing, float offset = 1.2f);
    void CoinsOverHill(float from, float to, int n);
    void Fuel(float x, float offset = 1.2f);
    void Car(float x);
    void SlowZone(float from, float to);

    // The finish stands `finishIn` units past the current end; `runOut` more units of ground
    // follow it.
    void Finish(float finishIn = 15.0f, float runOut = 60.0f);

    // Decorations (visual only): a clone of the template at x, offset above the ground, at
    // depth z and scale; written after the pickups, one template after another.
    void Decorate(const std::string& templ, float x, float offset, float z, float scale = 1.0f);

    // Writes level.json, terrain.json, spline.json and prefabs.json into folder.
    Status Write(const std::string& folder, int level, const Ground& ground) const;

    float levelLength() const { return levelLength_; }
    const std::vector<Kicker>& kickers() const { return kickers_; }
    float startX = 6.0f;
    // What the course holds so far, for the passes that dress it.
    const std::vector<float>& kickerLips() const { return lips_; }
    const std::vector<LevelWater>& water() const { return water_; }
    const std::vector<LevelSpan>& slowZones() const { return slow_; }
    const std::vector<float>& cars() const { return cars_; }
    const std::vector<Knot>& knots() const { return knots_; }

  private:
    void Add(const Knot& k);
    void Corner(float mOut);  // the next piece leaves the last knot at another slope

    std::vector<Knot> knots_;
    std::vector<Pickup> coins_;
    std::vector<Pickup> fuel_;
    std::vector<float> cars_;
    std::vector<LevelSpan> slow_;
    std::vector<LevelWater> water_;
    std::vector<Kicker> kickers_;
    std::vector<float> lips_;
    struct Decoration {
        std::string templ;
        float x, offset, z, scale;
    };
    std::vector<Decoration> decorations_;
    float levelLength_ = 0.0f;
};

}  // namespace gpr::levelgen
