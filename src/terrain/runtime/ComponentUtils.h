// Component helpers the chunks need beyond the engine's API. The engine destroys components
// only at the end of the frame; a component on its way out is disabled at once and no longer
// counts as the object's component of its type.
#pragma once

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

// The object's first enabled component of type T (one not being destroyed), or null.
template <typename T>
T* LiveComponent(const SceneObject& go) {
    for (T* c : go.GetComponents<T>()) {
        if (c->enabled())
            return c;
    }
    return nullptr;
}

// Takes the component out of play now (disabled, so the systems drop it) and destroys it at
// the end of the frame. Null is ignored.
inline void DestroyComponentNow(Component* c) {
    if (c == nullptr)
        return;
    c->SetEnabled(false);
    Destroy(c);
}

}  // namespace gpr
