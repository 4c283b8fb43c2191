// Surface appearance shared by renderers: colour, texture, tiling and how it is shaded.
// Meshes carry texture coordinates in their own units (one unit of length = 1.0); a
// material's mainTextureScale says how many texture repeats fall on one such unit.
#pragma once

#include <memory>
#include <string>

#include "platform/math/Vector3.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace gpr {

enum class BlendMode {
    Opaque,      // drawn first, writes depth
    AlphaBlend,  // drawn after opaque surfaces, back to front
    Additive,    // like AlphaBlend but adds light (sparks, glow)
};

// How a material's surface is worked out beyond colour × texture × vertex colour.
enum class Shading {
    Standard,
    // Ground: the texture is laid along the surface in the mesh's own space (mainTextureScale
    // repeats per unit) from whichever side a face looks to, so no face stretches it; steep
    // faces near the ground line show secondaryTexture (rock) instead. The mesh's second
    // texture coordinates carry, per vertex, the ground's steepness (0 flat .. 1 a wall) and
    // the height of the ground line above it.
    Terrain,
    // Water: vertices whose second texture coordinate x is 1 (the surface) rise and fall in
    // waves; ripples of light run through the body and foam along the surface.
    Water,
};

class Material {
  public:
    Material() = default;
    explicit Material(std::string n) : name(std::move(n)) {}
    // A material with a colour and an optional texture repeated `repeatsPerUnit` times per unit
    // of the mesh's texture coordinates.
    static std::shared_ptr<Material> Create(std::string name, const Color& color,
                                            std::shared_ptr<Texture> texture = nullptr,
                                            float repeatsPerUnit = 1.0f);

    std::string name;
    Color color = Color::white();                 // multiplied with the texture
    std::shared_ptr<Texture> mainTexture;         // null samples white
    Vector2 mainTextureScale = Vector2::one();    // repeats per mesh unit, per axis
    Vector2 mainTextureOffset = Vector2::zero();  // in repeats
    BlendMode blendMode = BlendMode::Opaque;
    bool lit = true;           // diffuse light from RenderSettings; false draws flat colour
    bool doubleSided = false;  // false culls faces seen from behind
    int renderQueue = 0;       // ties within a pass are drawn lowest first
    Shading shading = Shading::Standard;
    std::shared_ptr<Texture> secondaryTexture;  // Terrain: the rock of steep faces

    bool transparent() const { return blendMode != BlendMode::Opaque; }
};

// The scene's light: one directional sun plus ambient, used by lit materials.
struct RenderSettings {
    // Direction the sunlight travels (world space; normalised when used).
    static Vector3 sunDirection;
    static Color sunColor;
    static Color ambientLight;
    // Multiplies everything drawn in the world (meshes, sprites, particles; not the sky and
    // not the interface): white by day, a dim blue at night.
    static Color worldTint;
    // Back to the defaults (tests and scene loads).
    static void Reset();
};

}  // namespace gpr
