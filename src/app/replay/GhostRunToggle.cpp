/*
 * Keeps an On/Off text in step with the stored ghost setting. A click flips the stored value and
 * rewrites the text, and enabling the component reads the store again, so a change made in another
 * view shows up.
 */
#include "app/replay/GhostRunToggle.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "save/PrefKeys.h"

namespace gpr {

bool GhostRunToggle::GhostShown() {
    return save::keys::GhostRun.Get() != save::kGhostRunHidden;
}

void GhostRunToggle::Toggle() {
    save::keys::GhostRun.Set(GhostShown() ? save::kGhostRunHidden : save::kGhostRunShown);
    Show();
}

void GhostRunToggle::OnEnable() {
    Show();
}

void GhostRunToggle::Show() {
    if (state)
        state->text = GhostShown() ? "On" : "Off";
}

GhostRunToggle* MakeGhostRunToggle(Button& button, Text& stateText) {
    auto* toggle = button.sceneObject().AddComponent<GhostRunToggle>();
    toggle->state = &stateText;
    stateText.text = GhostRunToggle::GhostShown() ? "On" : "Off";
    // The listener tests a Ref, so a click that finds the component gone does nothing.
    Ref<GhostRunToggle> ref(toggle);
    button.onClick.AddListener([ref] {
        if (GhostRunToggle* t = ref.get())
            t->Toggle();
    });
    return toggle;
}

}  // namespace gpr
