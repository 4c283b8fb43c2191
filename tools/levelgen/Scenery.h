// The scenery pass over a laid-out course: the level's theme and the ground it is dressed in,
// and the decorations along the road (trees, bushes, rocks, fences, signs before the kickers,
// flags on their lips, the start banner and the finish gate). Visual only: nothing here adds
// ground, pickups, zones or anything the truck meets; decorations keep clear of water, car
// piles, kickers and steep ground.
#pragma once

#include "tools/levelgen/Designs.h"

namespace gpr::levelgen {

// Sets the design's ground and theme for level n and places its decorations.
void DressLevel(Design& design, int level);

}  // namespace gpr::levelgen
