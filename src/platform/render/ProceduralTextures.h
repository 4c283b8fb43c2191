// Textures generated in code, so the game needs no outside art. Every generator is
// deterministic for its seed and tiles seamlessly (wrap mode Repeat).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/render/Texture.h"

namespace gpr {

struct ProceduralTextures {
    // Grass seen from above: green with blade streaks. For the top face of a terrain slab.
    static std::shared_ptr<Texture> Grass(int size = 128, uint32_t seed = 1);
    // Brown earth with pebbles and faint strata. For the front face of a terrain slab.
    static std::shared_ptr<Texture> Dirt(int size = 128, uint32_t seed = 2);
    // Grey stone with cracks. For rock faces and flat bases.
    static std::shared_ptr<Texture> Rock(int size = 128, uint32_t seed = 3);
    // Dense dark-green turf, uniform in v so it reads well on a band that follows a sloped
    // ground line (its texture coordinates are world x and y).
    static std::shared_ptr<Texture> CapBand(int size = 64, uint32_t seed = 4);
    // White disc fading to transparent at the rim: the default particle and dust puff.
    static std::shared_ptr<Texture> SoftCircle(int size = 64);
    // Soft white clouds on transparent, tiling horizontally; for the sky backdrop.
    static std::shared_ptr<Texture> Clouds(int width = 512, int height = 128, uint32_t seed = 5);
    // A range of hills: opaque white below a noisy ridge line, transparent above; tinted by the
    // sky backdrop's layers. roughness 0..1 sets how jagged the ridge is.
    static std::shared_ptr<Texture> HillSilhouette(int width = 512, int height = 128,
                                                   uint32_t seed = 6, float roughness = 0.4f);

    // Tileable value noise in [0, 1] on a period x period lattice, sampled at (x, y) in lattice
    // units; the building block of the generators above.
    static float TileableNoise(float x, float y, int period, uint32_t seed);
    // The same with separate periods along x and y.
    static float TileableNoise(float x, float y, int periodX, int periodY, uint32_t seed);
};

}  // namespace gpr
