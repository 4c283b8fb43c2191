/*
 * Builds the scene behind the menu: a camera with sky and light in the grass theme, a flat ground
 * with a collider and three meshes, and a row of props. Terrain content is registered before
 * materials and templates are looked up, and that order should be kept. The objects are created
 * directly in the scene, and nothing is recorded in the MenuParts.
 */
#include "app/content/menu/MenuViews.h"

#include "app/content/ContentMeshes.h"
#include "app/content/TerrainContent.h"
#include "app/content/ThemeScenery.h"
#include "level/Tags.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/scene/Engine.h"
#include "terrain/runtime/TerrainMaterials.h"
#include "vehicle/CameraShake.h"
#include "vehicle/SmoothFollow2D.h"

namespace gpr::menu_views {

void BuildWorld(MenuParts& parts) {
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = kMainCameraTag;
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 40.0f;
    DressSky(*cameraObject->AddComponent<SkyBackdrop>(), LevelTheme::Grass);
    ApplyThemeLight(LevelTheme::Grass);
    cameraObject->transform().SetPosition({0, 0.6f, -11});
    cameraObject->AddComponent<CameraShake>();

    // Upright phones see as much of the meadow as a wide screen does.
    camera->minAspect = 16.0f / 9.0f;

    // A meadow: the ground's slab (its front and top faces in the terrain's own materials) with
    // trees, a fence and a sign behind the truck.
    Engine& engine = Engine::Current();
    RegisterTerrainContent(engine);
    const TerrainMaterials& table = TerrainMaterials::Current();
    SceneObject* ground = SceneObject::Create("Ground");
    ground->tag = kGroundTag;
    // The collider is a flat line at y 0, the same height as the visible top of the grass, so a
    // truck resting on it appears to stand on the meadow.
    ground->AddComponent<EdgeCollider2D>()->SetPoints({{-40, 0}, {40, 0}});
    // The grass band covers y -0.25 to 0 and the soil begins at -0.25, so the two front faces meet
    // without a gap or an overlap.
    AddMeshChild(*ground, "Grass", RectMesh(-40, -0.25f, 40, 0, 0.2f),
                 {table.FindMaterial(AssetRef{"TerrainGrassEdge"})});
    AddMeshChild(*ground, "Soil", RectMesh(-40, -40, 40, -0.25f, 0.2f),
                 {table.FindMaterial(AssetRef{"TerrainDirt"})});
    auto top = std::make_shared<Mesh>();
    top->SetVertices({{-40, 0, 0.2f}, {40, 0, 0.2f}, {40, 0, 4}, {-40, 0, 4}});
    // Each of the two triangles is listed twice with opposite winding, for example 0, 3, 2 and 0,
    // 2, 3, so the face is drawn from either side even with back-face culling.
    top->SetTriangles({0, 3, 2, 0, 2, 1, 0, 1, 2, 0, 2, 3});
    top->SetNormals(std::vector<Vector3>(4, Vector3::up()));
    AddMeshChild(*ground, "Meadow", top, {table.FindMaterial(AssetRef{"TerrainGrass"})});
    struct Piece {
        const char* templ;
        float x;
        float z;
    };
    for (const Piece& p :
         {Piece{"Tree", -6.4f, 2.4f}, Piece{"Pine", -4.3f, 3.0f}, Piece{"Bush", -2.6f, 1.4f},
          Piece{"Sign", 3.0f, 2.2f}, Piece{"Rock", 3.9f, 1.2f}, Piece{"Fence", 5.8f, 1.8f},
          Piece{"Tree", 7.6f, 2.8f}, Piece{"Bush", 9.0f, 1.5f}}) {
        // A template that is not found is skipped and the others are still placed. The props sit
        // 0.05 below the ground line, which hides a gap under their bases.
        if (TemplateRef t = engine.FindTemplate(p.templ))
            Instantiate(*t, {p.x, -0.05f, p.z});
    }
    (void)parts;
}

}  // namespace gpr::menu_views
