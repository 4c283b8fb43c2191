/*
 * Switches components on and off and takes over their sequences, keeping the engine's hook lists
 * in step. Sequences still held when a component is freed are destroyed with it.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

Component::~Component() {
    for (auto h : sequences_)
        h.destroy();
}

Transform& Component::transform() const {
    return sceneObject_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed() && sceneObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value)
        return;
    enabled_ = value;
    if (!destroyed())
        Engine::Current().SyncHookLists(*this);
    if (!created_ || destroyed() || !sceneObject_->activeInHierarchy())
        return;
    // enableCalled_ pairs the hooks: OnDisable follows only an OnEnable that was delivered.
    if (value && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
    } else if (!value && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Component::RunSequence(Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h)
        return;
    if (h.done()) {
        h.destroy();
        return;
    }
    // The engine drops an owner whose sequences_ is empty, so the first one registers it again.
    if (sequences_.empty())
        Engine::Current().RegisterSequenceOwner(this);
    sequences_.push_back(h);
}

}  // namespace gpr
