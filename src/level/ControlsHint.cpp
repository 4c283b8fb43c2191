#include "level/ControlsHint.h"

#include "level/Tags.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "save/PrefKeys.h"

namespace gpr {

void ControlsHint::Start() {
    showing_ = hint && save::keys::ControlsHint.Get() != save::kHintShown;
    if (hint)
        hint->SetActive(showing_);
    if (SceneObject* p = SceneObject::FindFirstWithTag(kPlayerTag)) {
        player_ = p;
        startX_ = p->transform().position().x;
    }
}

void ControlsHint::Update() {
    if (!showing_)
        return;
    shownFor_ += Time::deltaTime();
    const bool away = player_ && player_->transform().position().x - startX_ > hideAfterX;
    if (shownFor_ >= showFor || away)
        Done();
}

void ControlsHint::Done() {
    showing_ = false;
    if (hint)
        hint->SetActive(false);
    // Stored only once seen through: the first of a level entry's two builds is gone at once.
    save::keys::ControlsHint.Set(save::kHintShown);
}

}  // namespace gpr
