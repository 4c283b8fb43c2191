#include "app/content/TerrainContent.h"

#include "level/ScoreItem.h"

#include "platform/app/Log.h"
#include "platform/assets/DataPath.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/physics3d/PhysicMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiSprites.h"
#include "terrain/geometry/TerrainAssetFiles.h"
#include "terrain/runtime/TerrainMaterials.h"

namespace gpr {

namespace {

// References (rule files) may reach anywhere in the data folder, nowhere else.
template <typename T>
std::shared_ptr<T> LoadAsset(const std::string& path) {
    auto loaded = TerrainAssetFiles::Load<T>(path, DataFolder());
    if (!loaded) {
        Log::Error(loaded.error());
        return nullptr;
    }
    return loaded.value();
}

// A pickup with a trigger the truck's pickup collider meets, drawn as a sprite on a child: once
// collected, the picture floats up while the trigger stays where the item was. One that pops
// swells as it fades and throws a few sparks of its colour.
std::shared_ptr<ObjectTemplate> Pickup(const char* name, UiIcon icon, Color tint, ScoreType type,
                                       bool pops = false) {
    auto t = std::make_shared<ObjectTemplate>();
    t->name = name;
    t->build = [icon, tint, type, pops](GameObject& root) {
        GameObject* picture = GameObject::Create("Sprite");
        picture->transform().SetParent(&root.transform(), false);
        auto* sr = picture->AddComponent<SpriteRenderer>();
        sr->sprite = UiSprites::Icon(icon, 64);
        sr->color = tint;
        root.transform().SetLocalScale({0.6f, 0.6f, 0.6f});
        auto* c = root.AddComponent<CircleCollider2D>();
        c->SetRadius(0.5f);
        c->SetIsTrigger(true);
        auto* item = root.AddComponent<ScoreItem>();
        item->type = type;
        item->Score = 100;
        if (!pops)
            return;
        item->popScale = 2.2f;
        GameObject* sparks = GameObject::Create("PickupSparks");
        sparks->transform().SetParent(&root.transform(), false);
        auto* ps = sparks->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.playOnAwake = false;
        ps->main.duration = 0.08f;
        ps->main.startLifetime = {0.25f, 0.45f};
        ps->main.startSpeed = {2.0f, 4.5f};
        ps->main.startSize = {0.12f, 0.28f};
        ps->main.startColor = tint;
        ps->main.drag = 2.0f;
        ps->emission.rateOverTime = 250.0f;
        ps->shape.angle = 180.0f;
        ps->overLifetime.endColor = {1, 1, 1, 0};
        item->pickupBurst = ps;
    };
    return t;
}

}  // namespace

std::string DataFolder() {
    return DataDirectory::Path();
}

void RegisterTerrainContent(Engine& engine) {
    TerrainMaterials& table = TerrainMaterials::Current();
    if (table.FindMaterial(AssetRef{"TerrainGrass"}) == nullptr) {
        table.Register(
            Material::Create("TerrainDirt", Color::white(), ProceduralTextures::Dirt(), 0.25f));
        table.Register(
            Material::Create("TerrainGrass", Color::white(), ProceduralTextures::Grass(), 0.25f));
        table.Register(Material::Create("TerrainGrassEdge", Color::white(),
                                        ProceduralTextures::CapBand(), 0.5f));
        table.Register(
            Material::Create("TerrainRock", Color::white(), ProceduralTextures::Rock(), 0.25f));
        auto grip = std::make_shared<PhysicsMaterial2D>();
        grip->name = "GroundGrip";
        grip->friction = 0.9f;
        table.Register(grip);
        auto grip3D = std::make_shared<PhysicMaterial>();
        grip3D->name = "GroundGrip3D";
        table.Register(grip3D);
    }
    if (!engine.FindTemplate("Coin")) {
        engine.RegisterTemplate(
            Pickup("Coin", UiIcon::Coin, Color{1.0f, 0.85f, 0.2f}, ScoreType::Coin));
    }
    if (!engine.FindTemplate("Fuel")) {
        engine.RegisterTemplate(
            Pickup("Fuel", UiIcon::Dot, Color{0.9f, 0.2f, 0.15f}, ScoreType::Fuel, true));
    }
}

EndlessTerrainAssets LoadEndlessTerrainAssets(const std::string& folder) {
    return {LoadAsset<TerrainDataCea>(folder + "/terrain.json"),
            LoadAsset<NoiseData>(folder + "/noise.json"),
            LoadAsset<EndlessPrefabPoolData>(folder + "/prefabs.json")};
}

}  // namespace gpr
