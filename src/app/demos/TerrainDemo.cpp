#include "app/demos/TerrainDemo.h"

#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/Log.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/physics3d/PhysicMaterial.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "terrain/geometry/TerrainAssetFiles.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"
#include "terrain/runtime/TerrainMaterials.h"

namespace gpr {

namespace {

// Moves its object at a constant velocity in scaled time.
class CameraDolly : public Component {
  public:
    Vector3 velocity;
    void Update() override { transform().Translate(velocity * Time::deltaTime()); }
};

// Writes the terrain's state into the run report after every frame's updates.
class TerrainDemoReport : public Component {
  public:
    Ref<EndlessTerrainGenerator> generator;
    void LateUpdate() override {
        EndlessTerrainGenerator* gen = generator.get();
        if (gen == nullptr || !gen->IsSetup())
            return;
        RunReport::SetInt("chunks", gen->GetChunkPool()->GetChunksCount());
        RunReport::SetInt("windowMin", gen->GetTerrainRenderer()->min);
        RunReport::SetInt("windowMax", gen->GetTerrainRenderer()->max);
        RunReport::SetInt(
            "clones", static_cast<long long>(gen->GetPrefabPool()->GetAllPrefabClones().size()));
    }
};

// The materials and templates the sample assets name, made here when nothing else has.
void RegisterSampleContent(Engine& engine) {
    TerrainMaterials& table = TerrainMaterials::Current();
    auto material = [&table](const char* name, std::shared_ptr<Texture> texture, float repeats) {
        if (!table.FindMaterial(AssetRef(name)))
            table.Register(Material::Create(name, Color::white(), std::move(texture), repeats));
    };
    material("TerrainDirt", ProceduralTextures::Dirt(), 0.25f);
    material("TerrainGrass", ProceduralTextures::Grass(), 0.25f);
    material("TerrainGrassEdge", ProceduralTextures::CapBand(), 0.5f);
    if (!table.FindPhysicsMaterial2D(AssetRef("GroundGrip"))) {
        auto grip = std::make_shared<PhysicsMaterial2D>();
        grip->name = "GroundGrip";
        grip->friction = 0.9f;
        table.Register(grip);
    }
    if (!table.FindPhysicMaterial(AssetRef("GroundGrip3D"))) {
        auto grip = std::make_shared<PhysicMaterial>();
        grip->name = "GroundGrip3D";
        table.Register(grip);
    }
    for (const char* name : {"Coin", "Fuel"}) {
        if (engine.FindTemplate(name))
            continue;
        auto t = std::make_shared<ObjectTemplate>();
        t->name = name;
        engine.RegisterTemplate(t);
    }
}

template <typename T>
std::shared_ptr<T> LoadAsset(const std::string& path) {
    auto loaded = TerrainAssetFiles::Load<T>(path);
    if (!loaded) {
        Log::Error(loaded.error());
        return nullptr;
    }
    return loaded.value();
}

}  // namespace

void BuildTerrainDemo(Scene& /*scene*/, const TerrainDemoSettings& settings) {
    RegisterSampleContent(Engine::Current());
    std::string folder = settings.assetFolder.empty()
                             ? std::string(GPR_DEFAULT_DATA_DIR) + "/terrain/endless"
                             : settings.assetFolder;

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    Camera* camera = cameraObject->AddComponent<Camera>();
    cameraObject->transform().SetPosition({0.0f, settings.cameraHeight, -settings.cameraDistance});
    cameraObject->AddComponent<CameraDolly>()->velocity = {settings.cameraSpeed, 0.0f, 0.0f};

    GameObject* terrain = GameObject::Create("Endless Terrain");
    auto* gen = terrain->AddComponent<EndlessTerrainGenerator>();
    gen->terrainData = LoadAsset<TerrainDataCea>(folder + "/terrain.json");
    gen->noiseData = LoadAsset<NoiseData>(folder + "/noise.json");
    gen->endlessPrefabPoolData = LoadAsset<EndlessPrefabPoolData>(folder + "/prefabs.json");
    gen->mainCamera = camera;
    gen->offset = settings.offset;

    GameObject::Create("Terrain Report")->AddComponent<TerrainDemoReport>()->generator = gen;
}

}  // namespace gpr
