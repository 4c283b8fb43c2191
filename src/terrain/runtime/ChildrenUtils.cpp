/*
 * Walks a scene subtree depth first to list its active objects, and destroys what such a walk
 * found.
 */
#include "terrain/runtime/ChildrenUtils.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace gpr {

namespace {
void Collect(GameObject& go, const std::string& rootName, std::vector<GameObject*>& out) {
    if (!go.activeSelf())
        return;
    // This name test is what leaves out the root. A descendant sharing the name is skipped too,
    // but its children are still visited.
    if (go.name != rootName)
        out.push_back(&go);
    for (Transform* child : go.transform().children())
        Collect(child->gameObject(), rootName, out);
}
}  // namespace

std::vector<GameObject*> ChildrenUtils::GetChildren(GameObject& root) {
    std::vector<GameObject*> out;
    if (root.activeInHierarchy())
        Collect(root, root.name, out);
    return out;
}

void ChildrenUtils::DestroyChildren(GameObject& root) {
    // Refs, because destroying a parent takes its listed children along and plain pointers would
    // dangle.
    std::vector<Ref<GameObject>> targets;
    for (GameObject* go : GetChildren(root))
        targets.emplace_back(go);
    for (auto& t : targets)
        DestroyImmediate(t.get());
}

}  // namespace gpr
