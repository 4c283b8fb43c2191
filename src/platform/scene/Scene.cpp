#include "platform/scene/Scene.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

namespace {
// Scenes and objects are numbered as they come, so that the engine's hook lists can be kept in
// the order of the loaded scenes and their objects.
uint64_t gNextSceneOrder = 1;
uint64_t gNextObjectOrder = 1;
// Holes are closed once they make up half the list (and at least this many): amortised O(1).
constexpr size_t kMinHolesToCompact = 64;
}  // namespace

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), order_(gNextSceneOrder++) {}

Scene::~Scene() {
    // Children point at parents; drop the links before freeing so order does not matter.
    for (auto& go : objects_) {
        if (!go)
            continue;
        go->transform_.parent_ = nullptr;
        go->transform_.children_.clear();
        go->transform_.holes_ = 0;
    }
    objects_.clear();
}

SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> go) {
    go->scene_ = this;
    go->sceneSlot_ = objects_.size();
    go->order_ = gNextObjectOrder++;
    objects_.push_back(std::move(go));
    return objects_.back().get();
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject* go) {
    const size_t slot = go->sceneSlot_;
    if (go->scene_ != this || slot >= objects_.size() || objects_[slot].get() != go)
        return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(objects_[slot]);
    ++holes_;
    while (!objects_.empty() && !objects_.back()) {
        objects_.pop_back();
        --holes_;
    }
    if (holes_ >= kMinHolesToCompact && 2 * holes_ >= objects_.size()) {
        size_t out = 0;
        for (auto& o : objects_) {
            if (!o)
                continue;
            o->sceneSlot_ = out;
            objects_[out++] = std::move(o);
        }
        objects_.resize(out);
        holes_ = 0;
    }
    owned->scene_ = nullptr;
    return owned;
}

void Scene::MoveSubtreeTo(SceneObject& go, Scene& target) {
    if (&target == this)
        return;
    if (auto owned = Release(&go)) {
        target.Adopt(std::move(owned));
        Engine::Current().HookOrderChanged();
    }
    for (Transform* child : go.transform().children()) {
        if (Scene* s = child->sceneObject().scene())
            s->MoveSubtreeTo(child->sceneObject(), target);
    }
}

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& go : objects_) {
        if (go && go->transform().parent() == nullptr && !go->destroyed())
            out.push_back(go.get());
    }
    return out;
}

std::vector<SceneObject*> Scene::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size() - holes_);
    for (const auto& go : objects_) {
        if (go && !go->destroyed())
            out.push_back(go.get());
    }
    return out;
}

}  // namespace gpr
