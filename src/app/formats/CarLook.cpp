/*
 * Chooses how a truck looks from its car number and turns the names used in car files into enum
 * values. Both jobs share the same three name tables: DerivedLook picks a row by position, while
 * StyleNamed, DecalNamed and TreadNamed search by text through Named. Nothing here keeps state, so
 * the same number and colours give the same look each time.
 */
#include "app/formats/CarLook.h"

#include <array>
#include <utility>

namespace gpr {

namespace {

// Colours that read well on a truck and against every theme's sky and ground.
const std::array<Color, 8> kPalette = {{
    {0.86f, 0.2f, 0.15f, 1.0f},   // red
    {0.95f, 0.62f, 0.1f, 1.0f},   // orange
    {0.97f, 0.85f, 0.2f, 1.0f},   // yellow
    {0.2f, 0.62f, 0.28f, 1.0f},   // green
    {0.15f, 0.55f, 0.85f, 1.0f},  // blue
    {0.55f, 0.3f, 0.8f, 1.0f},    // purple
    {0.95f, 0.95f, 0.95f, 1.0f},  // white
    {0.15f, 0.15f, 0.17f, 1.0f},  // black
}};

// The match is exact, capitals included, and out stays as it was when no row fits, so a default
// set beforehand survives.
template <typename E, size_t N>
bool Named(const std::array<std::pair<const char*, E>, N>& table, const std::string& name, E& out) {
    for (const auto& [n, e] : table) {
        if (name == n) {
            out = e;
            return true;
        }
    }
    return false;
}

// DerivedLook takes rows by index, so reordering or adding rows in these tables changes the look
// of existing cars.
const std::array<std::pair<const char*, TruckStyle>, 6> kStyles = {{
    {"pickup", TruckStyle::Pickup},
    {"buggy", TruckStyle::Buggy},
    {"jeep", TruckStyle::Jeep},
    {"van", TruckStyle::Van},
    {"muscle", TruckStyle::Muscle},
    {"rally", TruckStyle::Rally},
}};
const std::array<std::pair<const char*, TruckDecal>, 6> kDecals = {{
    {"none", TruckDecal::None},
    {"stripes", TruckDecal::Stripes},
    {"flames", TruckDecal::Flames},
    {"number", TruckDecal::Number},
    {"checker", TruckDecal::Checker},
    {"stars", TruckDecal::Stars},
}};
const std::array<std::pair<const char*, TruckTread>, 3> kTreads = {{
    {"blocks", TruckTread::Blocks},
    {"chevron", TruckTread::Chevron},
    {"paddles", TruckTread::Paddles},
}};

}  // namespace

CarLook DerivedLook(int carID, const Color& body, const Color& trim, const Color& wheels,
                    const Color& driver) {
    // Steps that share no factor with the table sizes, so neighbouring numbers differ in
    // every part and the combinations repeat only after many cars.
    const int n = carID < 0 ? 0 : carID;
    // Car 1, for example, gets Buggy, Chevron, accent entry 5 (purple) and helmet entry 3 (green).
    // Glass and rim keep the defaults of CarLook.
    CarLook look;
    look.style = kStyles[static_cast<size_t>(n) % kStyles.size()].second;
    look.decal = kDecals[static_cast<size_t>(n * 5 + 1) % kDecals.size()].second;
    // Car 1 lands on entry (5 + 1) % 6 = 0, which is None; a derived look shows a number there
    // instead of a bare door.
    if (look.decal == TruckDecal::None)
        look.decal = TruckDecal::Number;
    look.tread = kTreads[static_cast<size_t>(n) % kTreads.size()].second;
    look.paint = body;
    look.trim = trim;
    look.tyre = wheels;
    look.suit = driver;
    look.accent = kPalette[static_cast<size_t>(n * 3 + 2) % kPalette.size()];
    look.helmet = kPalette[static_cast<size_t>(n * 5 + 6) % kPalette.size()];
    // Keeps the number in 0 … 99: car 0 shows 1, car 98 shows 99 and car 99 shows 0.
    look.number = (n + 1) % 100;
    look.roofLights = n % 2 == 0;
    look.stacks = n % 3 != 1;
    return look;
}

bool StyleNamed(const std::string& name, TruckStyle& out) {
    return Named(kStyles, name, out);
}

bool DecalNamed(const std::string& name, TruckDecal& out) {
    return Named(kDecals, name, out);
}

bool TreadNamed(const std::string& name, TruckTread& out) {
    return Named(kTreads, name, out);
}

}  // namespace gpr
