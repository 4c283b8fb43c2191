#include "app/Scenes.h"

#include "app/demos/RenderDemo.h"
#include "app/demos/TerrainDemo.h"
#include "platform/scene/Engine.h"

namespace gpr {

void RegisterScenes(Engine& engine, const CommandLine& /*options*/) {
    // An empty world: the frame loop, time and nothing else.
    engine.RegisterScene("Empty", -1, [](Scene&) {});
    engine.RegisterScene("RenderDemo", -1, [](Scene& s) { BuildRenderDemo(s); });
    engine.RegisterScene("TerrainDemo", -1, [](Scene& s) { BuildTerrainDemo(s); });
}

const char* DefaultSceneName() {
    return "Empty";
}

}  // namespace gpr
