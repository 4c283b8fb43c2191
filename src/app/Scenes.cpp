#include "app/Scenes.h"

#include "platform/scene/Engine.h"

namespace gpr {

void RegisterScenes(Engine& engine, const CommandLine& /*options*/) {
    // An empty world: the frame loop, time and nothing else.
    engine.RegisterScene("Empty", -1, [](Scene&) {});
}

const char* DefaultSceneName() {
    return "Empty";
}

}  // namespace gpr
