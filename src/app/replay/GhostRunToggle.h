// The "GhostRun" switch of a settings view: a button that turns the ghost of the best run on
// and off, and a text that shows "On" or "Off". The level's settings panel and the main menu's
// settings view each add one with MakeGhostRunToggle.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class Button;
class Text;

class GhostRunToggle : public Component {
  public:
    Ref<Text> state;  // "On" / "Off"

    // Flips the stored setting and the text.
    void Toggle();
    void OnEnable() override;

    // The setting as stored: true unless the ghost was switched off.
    static bool GhostShown();

  private:
    void Show();
};

// Makes button the ghost switch, with its state shown in stateText.
GhostRunToggle* MakeGhostRunToggle(Button& button, Text& stateText);

}  // namespace gpr
