/*
 * Sets up a scene in which a steadily moving camera makes the endless terrain generate itself, and
 * publishes the terrain's state as numbers. The assets are loaded first, the seed is settled next,
 * and only then does the generator get the data and the camera it works from. CameraDolly moves
 * the view in Update; TerrainDemoReport reads the generator in AfterUpdate and changes nothing in
 * it.
 */
#include "app/demos/TerrainDemo.h"

#include <memory>
#include <string>

#include "app/content/TerrainContent.h"
#include "app/content/ThemeScenery.h"
#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"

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
    void AfterUpdate() override {
        EndlessTerrainGenerator* gen = generator.get();
        // The renderer and the prefab pool are read only once the generator says it is set up;
        // until then the report has no terrain numbers.
        if (gen == nullptr || !gen->IsSetup())
            return;
        // Chunk numbers of the whole terrain, the chunks it let go of included.
        RunReport::SetInt("chunks", gen->chunksMade());
        // The renderer's window counts from the first chunk still kept, so the released ones are
        // added back: with 5 released and min at 2, the report says 7.
        RunReport::SetInt("windowMin", gen->releasedChunks() + gen->GetTerrainRenderer()->min);
        RunReport::SetInt("windowMax", gen->releasedChunks() + gen->GetTerrainRenderer()->max);
        RunReport::SetInt(
            "clones", static_cast<long long>(gen->GetPrefabPool()->GetAllPrefabClones().size()));
    }
};

}  // namespace

void BuildTerrainDemo(Scene& /*scene*/, const TerrainDemoSettings& settings) {
    RegisterTerrainContent(Engine::Current());
    std::string folder =
        settings.assetFolder.empty() ? DataFolder() + "/terrain/endless" : settings.assetFolder;
    EndlessTerrainAssets assets = LoadEndlessTerrainAssets(folder);
    if (assets.noise) {
        if (settings.terrainSeed)
            assets.noise->seed = static_cast<int32_t>(*settings.terrainSeed);
        // The setting is reported as given, before the cast to a signed seed: 3000000000 is stored
        // as -1294967296 but reported as 3000000000.
        RunReport::SetInt("seed",
                          settings.terrainSeed ? *settings.terrainSeed : assets.noise->seed);
    }

    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = kMainCameraTag;
    Camera* camera = cameraObject->AddComponent<Camera>();
    DressSky(*cameraObject->AddComponent<SkyBackdrop>(), LevelTheme::Grass);
    ApplyThemeLight(LevelTheme::Grass);
    cameraObject->transform().SetPosition({0.0f, settings.cameraHeight, -settings.cameraDistance});
    cameraObject->AddComponent<CameraDolly>()->velocity = {settings.cameraSpeed, 0.0f, 0.0f};

    SceneObject* terrain = SceneObject::Create("Endless Terrain");
    auto* gen = terrain->AddComponent<EndlessTerrainGenerator>();
    gen->terrainData = assets.terrain;
    gen->noiseData = assets.noise;
    gen->endlessPrefabPoolData = assets.prefabs;
    gen->mainCamera = camera;
    gen->offset = settings.offset;

    SceneObject::Create("Terrain Report")->AddComponent<TerrainDemoReport>()->generator = gen;
}

}  // namespace gpr
