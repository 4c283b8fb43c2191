/*
 * Collects the active objects below a root by a depth-first walk, and destroys them from that
 * list.
 */
#include "terrain/runtime/ChildrenUtils.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace gpr {

namespace {
void Collect(SceneObject& go, const std::string& rootName, std::vector<SceneObject*>& out) {
    if (!go.activeSelf())
        return;
    // A name match leaves out only the object itself; its children are still visited.
    if (go.name != rootName)
        out.push_back(&go);
    for (Transform* child : go.transform().children())
        Collect(child->sceneObject(), rootName, out);
}
}  // namespace

std::vector<SceneObject*> ChildrenUtils::GetChildren(SceneObject& root) {
    std::vector<SceneObject*> out;
    if (root.activeInHierarchy())
        Collect(root, root.name, out);
    return out;
}

void ChildrenUtils::DestroyChildren(SceneObject& root) {
    // Destroying a parent takes its children along, so later entries are held as Refs rather than
    // raw pointers.
    std::vector<Ref<SceneObject>> targets;
    for (SceneObject* go : GetChildren(root))
        targets.emplace_back(go);
    for (auto& t : targets)
        DestroyNow(t.get());
}

}  // namespace gpr
