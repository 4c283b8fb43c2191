// A loaded scene: its objects in creation order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gpr {

class SceneObject;

class Scene {
  public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Position in the build list, or -1 for scenes outside it (demo scenes, persistent scene).
    int buildIndex() const { return buildIndex_; }
    std::vector<SceneObject*> RootObjects() const;
    // Every live object of the scene, in creation order.
    std::vector<SceneObject*> objects() const;
    int objectCount() const { return static_cast<int>(objects_.size() - holes_); }

  private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;

    SceneObject* Adopt(std::unique_ptr<SceneObject> go);
    std::unique_ptr<SceneObject> Release(SceneObject* go);
    // Moves an object and its descendants into another scene.
    void MoveSubtreeTo(SceneObject& go, Scene& target);

    std::string name_;
    int buildIndex_;
    uint64_t order_;  // load order: the scene's place among the loaded scenes
    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; null where one left
    size_t holes_ = 0;                                   // nulls in objects_
};

}  // namespace gpr
