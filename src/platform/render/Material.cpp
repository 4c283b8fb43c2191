#include "platform/render/Material.h"

namespace gpr {

namespace {
// Light from above, slightly from the left and from the camera's side, so a terrain slab's
// top face reads brighter than its front face.
constexpr Vector3 kSunDirection{0.35f, -0.85f, 0.4f};
constexpr Color kSunColor{0.55f, 0.53f, 0.5f, 1.0f};
constexpr Color kAmbient{0.55f, 0.57f, 0.62f, 1.0f};
}  // namespace

Vector3 RenderSettings::sunDirection = kSunDirection;
Color RenderSettings::sunColor = kSunColor;
Color RenderSettings::ambientLight = kAmbient;
Color RenderSettings::worldTint = Color::white();

void RenderSettings::Reset() {
    sunDirection = kSunDirection;
    sunColor = kSunColor;
    ambientLight = kAmbient;
    worldTint = Color::white();
}

std::shared_ptr<Material> Material::Create(std::string name, const Color& color,
                                           std::shared_ptr<Texture> texture, float repeatsPerUnit) {
    auto m = std::make_shared<Material>(std::move(name));
    m->color = color;
    m->mainTexture = std::move(texture);
    m->mainTextureScale = {repeatsPerUnit, repeatsPerUnit};
    return m;
}

}  // namespace gpr
