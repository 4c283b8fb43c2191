// Level rules of a run. Declared here with the flags the vehicle layer reads; the rules of a
// crash and a finish are completed by the level-play work.
#pragma once

#include "platform/scene/Component.h"

namespace gpr {

class GameManager : public Component {
  public:
    bool isDead = false;      // a crash has been reported
    bool isFinish = false;    // the finish has been reached
    bool isDeadFish = false;  // the truck fell into water
};

}  // namespace gpr
