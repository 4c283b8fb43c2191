// The decorations placed along the road: templates of pictures only (a sprite of the world
// atlas on an object, no collider, no trigger, no component that runs), so they never touch the
// physics or the rules and all draw in one batch. The terrains place clones of them: the
// editable levels by hand (levelgen's scenery pass, the terrain editor), the endless terrain by
// its placement rules.
#pragma once

#include <string>
#include <vector>

namespace gpr {

class Engine;

// The template names, in a fixed order: "Tree", "Pine", "SnowPine", "Cactus", "Bush", "Rock",
// "Fence", "Sign", "StartBanner", "FinishGate", "KickerFlag".
const std::vector<std::string>& DecorationNames();
// Registers every decoration template with the engine (idempotent).
void RegisterDecorations(Engine& engine);

}  // namespace gpr
