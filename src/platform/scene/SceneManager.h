// Scene management facade: load by name or build index, single or additive, at once or async.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Engine.h"

namespace gpr {

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

class SceneManager {
  public:
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) {
        Engine::Current().LoadScene(name, mode);
    }
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single) {
        Engine::Current().LoadScene(buildIndex, mode);
    }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) {
        return Engine::Current().LoadSceneAsync(name, mode);
    }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        int buildIndex, LoadSceneMode mode = LoadSceneMode::Single) {
        return Engine::Current().LoadSceneAsync(buildIndex, mode);
    }
    // Name and build index of the active scene ({"", -1} when none is loaded).
    static SceneInfo GetActiveScene();
    static int sceneCount() { return static_cast<int>(Engine::Current().loadedScenes().size()); }
};

}  // namespace gpr
