#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace gpr {

Scene::~Scene() {
    // Children point at parents; drop the links before freeing so order does not matter.
    for (auto& go : objects_) {
        go->transform_.parent_ = nullptr;
        go->transform_.children_.clear();
    }
    objects_.clear();
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->scene_ = this;
    objects_.push_back(std::move(go));
    return objects_.back().get();
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [go](const auto& p) { return p.get() == go; });
    if (it == objects_.end())
        return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    owned->scene_ = nullptr;
    return owned;
}

void Scene::MoveSubtreeTo(GameObject& go, Scene& target) {
    if (&target == this)
        return;
    if (auto owned = Release(&go))
        target.Adopt(std::move(owned));
    for (Transform* child : go.transform().children()) {
        if (Scene* s = child->gameObject().scene())
            s->MoveSubtreeTo(child->gameObject(), target);
    }
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_) {
        if (go->transform().parent() == nullptr && !go->destroyed())
            out.push_back(go.get());
    }
    return out;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& go : objects_) {
        if (!go->destroyed())
            out.push_back(go.get());
    }
    return out;
}

}  // namespace gpr
