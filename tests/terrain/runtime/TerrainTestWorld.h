// A small world for the terrain runtime tests: an engine, a generator object at the origin,
// terrain settings whose faces carry distinct registered materials, a few object templates
// and an orthographic camera whose view can be placed on any x range.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "terrain/geometry/TerrainDataCea.h"
#include "terrain/runtime/TerrainMaterials.h"

namespace gpr::test {

// Points from x0 to x1 (inclusive) every step, at height y(x).
template <typename F>
std::vector<Vector3> Ground(float x0, float x1, float step, F y) {
    std::vector<Vector3> out;
    int n = static_cast<int>(std::lround((x1 - x0) / step));
    for (int i = 0; i <= n; ++i) {
        float x = x0 + step * static_cast<float>(i);
        out.push_back({x, y(x), 0.0f});
    }
    return out;
}
inline std::vector<Vector3> Flat(float x0, float x1, float step = 1.0f, float y = 0.0f) {
    return Ground(x0, x1, step, [y](float) { return y; });
}

class TerrainTestWorld : public ::testing::Test {
  protected:
    TerrainTestWorld() {
        Screen::SetSize(1000, 1000);
        root = SceneObject::Create("Terrain");
        data = std::make_shared<TerrainDataCea>();
        const char* faces[] = {"Front", "Back", "Left", "Right", "Top", "Bottom", "Cap"};
        for (const char* f : faces)
            TerrainMaterials::Current().Register(std::make_shared<Material>(f));
        data->front = {true, AssetRef("Front"), {}};
        data->top = {true, AssetRef("Top"), {}};
        data->left = {true, AssetRef("Left"), {}};
        data->right = {true, AssetRef("Right"), {}};
        data->collider = TerrainDataCea::Collider::TwoD;
        data->width = 4.0f;
        rock = RegisterTemplate("Rock", Vector3::one());
        bush = RegisterTemplate("Bush", {2.0f, 2.0f, 2.0f});
    }

    TemplateRef RegisterTemplate(const std::string& name, Vector3 scale) {
        auto t = std::make_shared<ObjectTemplate>();
        t->name = name;
        t->build = [scale](SceneObject& go) { go.transform().SetLocalScale(scale); };
        engine.RegisterTemplate(t);
        return engine.FindTemplate(name);
    }

    // An orthographic camera on the negative z side looking along +z.
    Camera* MakeCamera() {
        SceneObject* go = SceneObject::Create("Camera");
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        go->transform().SetPosition({0.0f, 0.0f, -10.0f});
        return cam;
    }
    // Places the camera so its view runs from x left to x right (aspect 1).
    static void ShowRange(Camera& cam, float left, float right) {
        cam.orthographicSize = (right - left) * 0.5f;
        cam.transform().SetPosition({(left + right) * 0.5f, 0.0f, -10.0f});
    }

    // Names of the materials of a chunk object's renderer, in sub-mesh order.
    static std::vector<std::string> MaterialNames(const SceneObject& chunkObject) {
        std::vector<std::string> names;
        auto* r = chunkObject.GetComponent<MeshRenderer>();
        for (const auto& m : r->sharedMaterials)
            names.push_back(m ? m->name : std::string());
        return names;
    }
    static bool HasMaterial(const SceneObject& chunkObject, const std::string& name) {
        auto names = MaterialNames(chunkObject);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    Engine engine;
    SceneObject* root = nullptr;
    std::shared_ptr<TerrainDataCea> data;
    TemplateRef rock;
    TemplateRef bush;
};

}  // namespace gpr::test
