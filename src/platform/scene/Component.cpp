/*
 * Applies the enabled switch, with its OnEnable and OnDisable calls, and owns the coroutine frames
 * a component has started, which are destroyed along with it.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace gpr {

Component::~Component() {
    for (auto h : sequences_)
        h.destroy();
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed() && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value)
        return;
    enabled_ = value;
    // The hook lists follow the flag even before Awake; the hook calls below also need an awoken
    // component on an active object.
    if (!destroyed())
        Engine::Current().SyncHookLists(*this);
    if (!awoken_ || destroyed() || !gameObject_->activeInHierarchy())
        return;
    // enableCalled_ pairs the two hooks, so OnDisable runs after a delivered OnEnable and neither
    // repeats.
    if (value && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
    } else if (!value && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Component::StartCoroutine(Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h)
        return;
    if (h.done()) {
        h.destroy();
        return;
    }
    // The engine drops owners that hold no sequences, so the first one registers the component
    // again.
    if (sequences_.empty())
        Engine::Current().RegisterSequenceOwner(this);
    sequences_.push_back(h);
}

}  // namespace gpr
