#include "app/content/TerrainContent.h"

#include "app/content/ContentSounds.h"
#include "level/LevelEffects.h"
#include "level/ScoreItem.h"

#include "platform/app/Log.h"
#include "platform/assets/DataPath.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/physics3d/PhysicMaterial.h"
#include "platform/render/Material.h"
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

// A pickup drawn as a sprite with a trigger the truck's pickup collider meets.
std::shared_ptr<ObjectTemplate> Pickup(const char* name, UiIcon icon, Color tint, ScoreType type,
                                       AudioClipRef sound = nullptr) {
    auto t = std::make_shared<ObjectTemplate>();
    t->name = name;
    t->build = [icon, tint, type, sound](GameObject& root) {
        auto* sr = root.AddComponent<SpriteRenderer>();
        sr->sprite = UiSprites::Icon(icon, 64);
        sr->color = tint;
        root.transform().SetLocalScale({0.6f, 0.6f, 0.6f});
        auto* c = root.AddComponent<CircleCollider2D>();
        c->SetRadius(0.5f);
        c->SetIsTrigger(true);
        auto* item = root.AddComponent<ScoreItem>();
        item->type = type;
        item->Score = 100;
        auto* feedback = root.AddComponent<PickupFeedback>();
        feedback->sound = sound;
        if (type == ScoreType::Fuel)
            feedback->sparkle = Color{1.0f, 0.45f, 0.3f, 1.0f};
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
        engine.RegisterTemplate(Pickup("Fuel", UiIcon::Dot, Color{0.9f, 0.2f, 0.15f},
                                       ScoreType::Fuel, LoadContentSound("sounds/fuel.wav")));
    }
}

EndlessTerrainAssets LoadEndlessTerrainAssets(const std::string& folder) {
    return {LoadAsset<TerrainDataCea>(folder + "/terrain.json"),
            LoadAsset<NoiseData>(folder + "/noise.json"),
            LoadAsset<EndlessPrefabPoolData>(folder + "/prefabs.json")};
}

}  // namespace gpr
