// The tags the game's objects carry and its rules test. Each is set where its object is built
// (the level and menu builders, the car templates) and compared where a trigger or a look-up
// asks for it, both through these names.
#pragma once

namespace gpr {

inline constexpr const char* kGroundTag = "Ground";       // the terrain's chunks, the menu's ground
inline constexpr const char* kPlayerTag = "Player";       // the truck's body
inline constexpr const char* kObstacleCarTag = "CarCol";  // an obstacle car
inline constexpr const char* kPickupSensorTag = "CoinTrigger";  // the truck's pickup collider
inline constexpr const char* kFinishTag = "Finish";             // the finish line's trigger
inline constexpr const char* kSlowZoneTag = "Slow";             // a slow-motion zone
inline constexpr const char* kWaterTag = "Water";               // a water zone

}  // namespace gpr
