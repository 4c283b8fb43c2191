// The drivable sandbox: endless terrain, a start point with the chosen car, the level camera
// and the on-screen controls. With autopilot the throttle is held and the run report gets
// "truckX", "topSpeed", "backFlips", "frontFlips" and "broken"; "seed" is the terrain's noise seed.
#pragma once

#include <cstdint>
#include <optional>

namespace gpr {

class Scene;

struct DriveDemoSettings {
    bool autopilot = false;
    std::optional<int> car;               // drive this car for the run without storing it
    std::optional<uint32_t> terrainSeed;  // noise seed of the ground; default: the asset's
};

void BuildDriveDemo(Scene& scene, const DriveDemoSettings& settings);

}  // namespace gpr
