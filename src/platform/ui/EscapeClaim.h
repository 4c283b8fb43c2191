// Holds Esc for a screen while its object is active, so the key (and a browser's back gesture)
// reaches the screen's own buttons instead of closing the game.
#pragma once

#include "platform/app/Application.h"
#include "platform/scene/Component.h"

namespace gpr {

class EscapeClaim final : public Component {
  public:
    void OnEnable() override { Application::ClaimEscape(); }
    void OnDisable() override { Application::ReleaseEscape(); }
};

}  // namespace gpr
