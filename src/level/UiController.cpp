#include "level/UiController.h"

#include "platform/scene/Engine.h"
#include "vehicle/CarController.h"

namespace gpr {

void UiController::Start() {
    CC = FindObjectOfType<CarController>();
}

void UiController::ShowStuntAward() {
    if (StuntAward)
        StuntAward->SetActive(true);
    if (!CC)
        CC = FindObjectOfType<CarController>();
    if (BFlip) {
        stuntScore_ = CC ? CC->backFlipTemp : 0;
        stuntType_ = "BACKFLIP +";
    }
    if (FFlip) {
        stuntScore_ = CC ? CC->frontFlipTemp : 0;
        stuntType_ = "FRONTFLIP +";
    }
    ++awardsShown_;
    StartCoroutine(CloseAward());
}

Sequence UiController::CloseAward() {
    co_await WaitForSeconds{5.0f};
    if (StuntAward)
        StuntAward->SetActive(false);
}

}  // namespace gpr
