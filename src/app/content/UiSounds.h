// The sound of the interface: every button of a canvas clicks when pressed, at the effects
// volume, also in the pause menu (where the listener is paused) and when the click leaves the
// scene (the sound lives on across the load until it has played).
#pragma once

#include <string_view>
#include <vector>

namespace gpr {

class Button;
class SceneObject;

// Gives one button the click.
void AddClickSound(Button& button);
// Gives every button under root, active or not, the click; buttons whose object name ends
// with one of skip (those that play a sound of their own) stay as they are.
void AddClickSounds(SceneObject& root, const std::vector<std::string_view>& skip = {});

}  // namespace gpr
