/*
 * Fills a sky backdrop with a fixed set of three generated scenery layers, replacing those it had.
 */
#include "platform/render/SkyBackdrop.h"

#include "platform/render/ProceduralTextures.h"

namespace gpr {

void SkyBackdrop::UseDefaultLayers() {
    layers.clear();
    // Aerial perspective: the further the layer, the closer its tint is to the sky.
    SkyLayer farHills;
    farHills.texture = ProceduralTextures::HillSilhouette(512, 128, 21, 0.6f);
    farHills.tint = {0.58f, 0.70f, 0.86f, 1.0f};
    farHills.parallax = 0.04f;
    farHills.repeatWidth = 60.0f;
    farHills.bottom = 0.25f;
    farHills.height = 0.35f;
    SkyLayer clouds;
    clouds.texture = ProceduralTextures::Clouds(512, 128, 22);
    clouds.tint = {1.0f, 1.0f, 1.0f, 0.85f};
    clouds.parallax = 0.02f;
    clouds.repeatWidth = 70.0f;
    clouds.bottom = 0.62f;
    clouds.height = 0.32f;
    clouds.drift = 0.4f;
    // Far hills end at 0.25 + 0.35 = 0.6 and clouds start at 0.62; filling below would draw the
    // clouds' bottom row over those hills.
    clouds.fillBelow = false;
    SkyLayer nearHills;
    nearHills.texture = ProceduralTextures::HillSilhouette(512, 128, 23, 0.35f);
    nearHills.tint = {0.46f, 0.62f, 0.78f, 1.0f};
    nearHills.parallax = 0.12f;
    nearHills.repeatWidth = 45.0f;
    nearHills.bottom = 0.15f;
    nearHills.height = 0.3f;
    // Order is depth here: later layers cover earlier ones, so the near hills must stay last.
    layers = {farHills, clouds, nearHills};
}

}  // namespace gpr
