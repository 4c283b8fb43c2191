// The pictures of the world atlas, drawn as coloured shapes in world units and painted into
// the atlas layout (app/content/WorldAtlas.h): trees, bushes, rocks, fences, signs, the start
// banner, the finish gate, kicker flags, the turning coin, the fuel can and the pieces of a
// pickup's pop.
#pragma once

#include <memory>

#include "app/content/ArtMesh.h"
#include "app/content/WorldAtlas.h"
#include "platform/render/Texture.h"

namespace gpr::artgen {

// One sprite's picture, in world units, its pivot at the origin.
ArtMesh DrawSprite(WorldSprite sprite);
// The whole atlas, every sprite in its rectangle; around each picture the colour of its edge
// is carried outwards under zero alpha, so filtering never darkens an edge.
std::shared_ptr<Texture> PaintWorldAtlas();

}  // namespace gpr::artgen
