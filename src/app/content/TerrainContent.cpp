#include "app/content/TerrainContent.h"

#include <filesystem>

#include "app/content/ContentSounds.h"
#include "app/content/Decorations.h"
#include "app/content/ThemeScenery.h"
#include "app/content/WorldAtlas.h"
#include "level/LevelEffects.h"
#include "level/ScoreItem.h"

#include "platform/assets/DataPath.h"
#include "platform/base/Log.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/physics3d/PhysicsMaterial3D.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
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

// Pickups are drawn at this scale of their object (the trigger's radius is half a unit of it).
constexpr float kPickupScale = 0.6f;

// A sprite of the atlas sized to appear `across` world units wide on a pickup's scaled object.
std::shared_ptr<Sprite> PickupSprite(WorldSprite s, float across) {
    const WorldSpriteInfo& info = SpriteInfo(s);
    const Rect r = AtlasRect(s);
    return Sprite::Create(WorldAtlasTexture(), r, info.pivot, r.width / (across / kPickupScale));
}

// The pieces of the "+100" pop, '+' first, then the digits 0 to 9.
std::vector<std::shared_ptr<Sprite>> PopGlyphs() {
    std::vector<std::shared_ptr<Sprite>> glyphs{WorldSpriteOf(WorldSprite::Plus)};
    for (int d = 0; d <= 9; ++d)
        glyphs.push_back(
            WorldSpriteOf(static_cast<WorldSprite>(static_cast<int>(WorldSprite::Digit0) + d)));
    return glyphs;
}

// A pickup drawn from the atlas on a child, with a trigger the truck's pickup collider meets:
// the coin turns and sparkles, the fuel can glints; once taken the picture floats up while the
// trigger stays where the item was, and both pop, the can swelling and throwing sparks of its
// colour.
std::shared_ptr<ObjectTemplate> Pickup(const char* name, ScoreType type) {
    auto t = std::make_shared<ObjectTemplate>();
    t->name = name;
    std::vector<std::shared_ptr<Sprite>> frames;
    if (type == ScoreType::Coin) {
        for (int f = 0; f < kCoinFrames; ++f)
            frames.push_back(PickupSprite(
                static_cast<WorldSprite>(static_cast<int>(WorldSprite::Coin0) + f), 0.55f));
    } else {
        frames.push_back(PickupSprite(WorldSprite::FuelCan, 0.62f));
    }
    auto sparkle = PickupSprite(WorldSprite::Sparkle, 0.35f);
    auto ring = WorldSpriteOf(WorldSprite::Ring);
    auto glyphs = PopGlyphs();
    t->build = [type, frames, sparkle, ring, glyphs](SceneObject& root) {
        SceneObject* picture = SceneObject::Create("Sprite");
        picture->transform().SetParent(&root.transform(), false);
        auto* sr = picture->AddComponent<SpriteRenderer>();
        sr->sprite = frames.front();
        root.transform().SetLocalScale({kPickupScale, kPickupScale, kPickupScale});
        auto* c = root.AddComponent<CircleCollider2D>();
        c->SetRadius(0.5f);
        c->SetIsTrigger(true);
        auto* item = root.AddComponent<ScoreItem>();
        item->type = type;
        item->Score = 100;
        // The glint: a little star in front of the pickup that comes and goes.
        SceneObject* glint = SceneObject::Create("Sparkle");
        glint->transform().SetParent(&picture->transform(), false);
        glint->transform().SetLocalPosition({0.22f, 0.25f, -0.01f});
        glint->AddComponent<SpriteRenderer>()->sprite = sparkle;
        auto* look = root.AddComponent<PickupLook>();
        look->picture = sr;
        look->frames = frames;
        look->glint = glint;
        auto* feedback = root.AddComponent<PickupFeedback>();
        feedback->ring = ring;
        if (type == ScoreType::Coin) {
            feedback->glyphs = glyphs;
            return;
        }
        feedback->burst = false;
        item->popScale = 2.2f;
        SceneObject* sparks = SceneObject::Create("PickupSparks");
        sparks->transform().SetParent(&root.transform(), false);
        auto* ps = sparks->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.playOnCreate = false;
        ps->main.duration = 0.08f;
        ps->main.startLifetime = {0.25f, 0.45f};
        ps->main.startSpeed = {2.0f, 4.5f};
        ps->main.startSize = {0.12f, 0.28f};
        ps->main.startColor = Color{0.9f, 0.2f, 0.15f};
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
        // Ground laid along the surface, with rock where the ground is steep: grey stone under
        // grass and snow, darker sandstone in the desert.
        auto rock = ProceduralTextures::Rock();
        auto redRock = ThemeTextures::Sandstone(128, 38);
        auto ground = [&](const char* name, std::shared_ptr<Texture> tex, float repeats,
                          std::shared_ptr<Texture> cliff) {
            auto m = Material::Create(name, Color::white(), std::move(tex), repeats);
            m->shading = Shading::Terrain;
            m->secondaryTexture = std::move(cliff);
            table.Register(m);
        };
        ground("TerrainDirt", ProceduralTextures::Dirt(), 0.25f, rock);
        ground("TerrainGrass", ProceduralTextures::Grass(), 0.25f, rock);
        ground("TerrainGrassEdge", ProceduralTextures::CapBand(), 0.5f, rock);
        ground("TerrainRock", rock, 0.25f, rock);
        ground("TerrainSand", ThemeTextures::Sand(), 0.25f, redRock);
        ground("TerrainSandEdge", ThemeTextures::SandEdge(), 0.5f, redRock);
        ground("TerrainSandstone", ThemeTextures::Sandstone(), 0.25f, redRock);
        ground("TerrainSnow", ThemeTextures::Snow(), 0.25f, rock);
        ground("TerrainSnowEdge", ThemeTextures::SnowEdge(), 0.5f, rock);
        ground("TerrainFrozenEarth", ThemeTextures::FrozenEarth(), 0.25f, rock);
        auto grip = std::make_shared<PhysicsMaterial2D>();
        grip->name = "GroundGrip";
        grip->friction = 0.9f;
        table.Register(grip);
        auto grip3D = std::make_shared<PhysicsMaterial3D>();
        grip3D->name = "GroundGrip3D";
        table.Register(grip3D);
    }
    if (!engine.FindTemplate("Coin"))
        engine.RegisterTemplate(Pickup("Coin", ScoreType::Coin));
    if (!engine.FindTemplate("Fuel"))
        engine.RegisterTemplate(Pickup("Fuel", ScoreType::Fuel));
    RegisterDecorations(engine);
}

EndlessTerrainAssets LoadEndlessTerrainAssets(const std::string& folder) {
    const std::string scenery = folder + "/scenery.json";
    return {LoadAsset<TerrainDataCea>(folder + "/terrain.json"),
            LoadAsset<NoiseData>(folder + "/noise.json"),
            LoadAsset<EndlessPrefabPoolData>(folder + "/prefabs.json"),
            std::filesystem::exists(scenery) ? LoadAsset<EndlessPrefabPoolData>(scenery) : nullptr};
}

}  // namespace gpr
