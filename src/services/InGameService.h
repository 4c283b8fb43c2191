// The level's games-services component: posts the race and stunt totals at the end of a run
// while the player is signed in. A level never starts a sign-in.
#pragma once

#include "platform/scene/Component.h"

namespace gpr {

class InGameService : public Component {
  public:
    void OnCreate() override;
    // Activates the client unless the player is signed in already.
    void Start() override;

    // Called with the new "RaceScore": reported to the race board when signed in.
    void saveRaceScore(int score);
    // Called with the new "StuntPoint": reported to the stunt board when signed in.
    void saveStuntScore(int score);
};

}  // namespace gpr
