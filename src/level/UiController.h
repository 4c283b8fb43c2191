// The level's display. Declared here with the stunt-award hand-off the truck uses; distance,
// timer and scoring are completed by the level-play work.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

#include <string>

namespace gpr {

class CarController;

class UiController : public Component {
  public:
    Ref<GameObject> StuntAward;  // the stunt award pop-up
    bool BFlip = false;          // the next award announces a back flip
    bool FFlip = false;          // the next award announces a front flip

    // Shows the stunt award for 5 s of scaled time. Earlier close sequences are not cancelled.
    void ShowStuntAward();
    void Start() override;

    // What the last award announced, for the display and tests: "BACKFLIP +" or "FRONTFLIP +".
    const std::string& stuntType() const { return stuntType_; }
    int stuntScore() const { return stuntScore_; }
    int awardsShown() const { return awardsShown_; }

  private:
    Sequence CloseAward();
    Ref<CarController> CC;
    std::string stuntType_;
    int stuntScore_ = 0;
    int awardsShown_ = 0;
};

}  // namespace gpr
