/*
 * Sets a level's ground from its theme, then decorates a course whose kickers, water and cars must
 * already be in place. DressLevel hands the course to a Dresser, which puts up the banner, gate,
 * flags and signs, then walks the road choosing kinds by weight. Signs and roadside pieces must
 * pass Clear, which reads the course as it stands. One random sequence, seeded by the level,
 * serves the whole walk, so changing one spot can alter everything beyond it.
 */
#include "tools/levelgen/Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/content/ThemeScenery.h"
#include "app/formats/LevelTheme.h"

namespace gpr::levelgen {

namespace {

// Deterministic draws (xorshift32), the same on every machine.
class Draw {
  public:
    // The + 1 gives seed 0 a non-zero state; xorshift started from zero would return zero for
    // ever.
    explicit Draw(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
        return static_cast<float>(state_ & 0xffffffu) / static_cast<float>(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Unit(); }

  private:
    uint32_t state_;
};

struct Weighted {
    const char* templ;
    float weight;
    float maxSlope;  // |dy/dx| it may stand on
};

std::vector<Weighted> KindsOf(LevelTheme theme) {
    switch (theme) {
        case LevelTheme::Grass:
            return {{"Tree", 0.35f, 0.45f},
                    {"Bush", 0.3f, 0.6f},
                    {"Rock", 0.15f, 0.8f},
                    {"Pine", 0.1f, 0.45f},
                    {"Fence", 0.1f, 0.15f}};
        case LevelTheme::Desert:
            return {{"Cactus", 0.45f, 0.5f},
                    {"Rock", 0.35f, 0.8f},
                    {"Bush", 0.1f, 0.6f},
                    {"Fence", 0.1f, 0.15f}};
        case LevelTheme::Snow:
            return {{"SnowPine", 0.5f, 0.5f},
                    {"Pine", 0.15f, 0.5f},
                    {"Rock", 0.25f, 0.8f},
                    {"Fence", 0.1f, 0.15f}};
        case LevelTheme::Night:
            return {{"Pine", 0.35f, 0.5f},
                    {"Tree", 0.3f, 0.45f},
                    {"Bush", 0.2f, 0.6f},
                    {"Rock", 0.15f, 0.8f}};
    }
    return {};
}

class Dresser {
  public:
    Dresser(Course& c, LevelTheme theme, int level) : c_(c), theme_(theme), draw_(level * 7919u) {}

    void Run() {
        const float start = c_.startX;
        const float finish = c_.levelLength();
        c_.Decorate("StartBanner", start + 4.0f, -0.05f, 1.3f);
        c_.Decorate("FinishGate", finish, -0.05f, 1.1f);
        for (float lip : c_.kickerLips()) {
            c_.Decorate("KickerFlag", lip - 0.3f, -0.05f, 0.35f);
            if (Clear(lip - 16.0f, 1.5f, 0.3f))
                c_.Decorate("Sign", lip - 16.0f, -0.05f, 1.4f);
        }
        const std::vector<Weighted> kinds = KindsOf(theme_);
        // Scaling the pick by this sum means a theme's weights need not add up to 1.
        float total = 0.0f;
        for (const Weighted& k : kinds)
            total += k.weight;
        for (float x = start + 12.0f; x < finish + 40.0f; x += draw_.Range(5.0f, 14.0f)) {
            if (std::fabs(x - finish) < 6.0f)
                continue;
            float pick = draw_.Unit() * total;
            const Weighted* kind = &kinds.back();
            // Each weight passed is taken off the pick. On grass, 0.7 less Tree 0.35 and Bush 0.3
            // leaves 0.05, below 0.15, so Rock. The last kind stands if rounding leaves the pick
            // too large.
            for (const Weighted& k : kinds) {
                if (pick < k.weight) {
                    kind = &k;
                    break;
                }
                pick -= k.weight;
            }
            const std::string name = kind->templ;
            if (name == "Fence") {
                // A run of two or three sections on level ground, end to end.
                const int sections = draw_.Unit() < 0.5f ? 2 : 3;
                const float length = 3.0f * static_cast<float>(sections);
                // Two sections cover x to x + 6, so the test is centred on x + 3 with reach 4, a
                // unit to spare at both ends.
                if (!Clear(x + length / 2.0f, length / 2.0f + 1.0f, kind->maxSlope))
                    continue;
                for (int s = 0; s < sections; ++s)
                    c_.Decorate(name, x + 1.5f + 3.0f * static_cast<float>(s), -0.05f, 1.05f);
                // The loop's own step is added to this, so the next gap counts from the fence's
                // end.
                x += length;
                continue;
            }
            // One to three of a kind close together.
            const int group = 1 + static_cast<int>(draw_.Unit() * 2.6f);
            for (int g = 0; g < group; ++g) {
                // Offsets count from x, not from the neighbour: the second stands 1.2 to 2.4
                // along, the third 2.4 to 4.8.
                const float gx = x + static_cast<float>(g) * draw_.Range(1.2f, 2.4f);
                if (!Clear(gx, 1.0f, kind->maxSlope))
                    continue;
                c_.Decorate(name, gx, -0.08f, draw_.Range(1.15f, 1.9f), draw_.Range(0.8f, 1.2f));
            }
        }
    }

  private:
    // Nothing the truck meets or jumps over near x (within reach), and ground no steeper there
    // than maxSlope.
    bool Clear(float x, float reach, float maxSlope) const {
        if (x < c_.startX + 2.0f)
            return false;
        for (float lip : c_.kickerLips()) {
            // The approach is kept clear further than the far side: with the lip at 100 and reach
            // 1, x between 93 and 105 is refused.
            if (x > lip - 6.0f - reach && x < lip + 4.0f + reach)
                return false;
        }
        for (const LevelWater& w : c_.water()) {
            if (x > w.from - 3.0f - reach && x < w.to + 3.0f + reach)
                return false;
        }
        for (float car : c_.cars()) {
            if (std::fabs(x - car) < 4.0f + reach)
                return false;
        }
        // Slope is sampled at both ends and the middle only, as the height change across half a
        // unit; a bump between the samples goes unnoticed.
        for (float dx : {-reach, 0.0f, reach}) {
            const float slope = (c_.HeightAt(x + dx + 0.25f) - c_.HeightAt(x + dx - 0.25f)) / 0.5f;
            if (std::fabs(slope) > maxSlope)
                return false;
        }
        return true;
    }

    Course& c_;
    LevelTheme theme_;
    Draw draw_;
};

}  // namespace

void DressLevel(Design& design, int level) {
    const LevelTheme theme = DefaultTheme(level);
    const ThemeGround ground = GroundOf(theme);
    design.ground = {ground.top, ground.front, ground.cap, ThemeName(theme)};
    Dresser(design.course, theme, level).Run();
}

}  // namespace gpr::levelgen
