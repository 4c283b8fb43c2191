#include "vehicle/CarInMenu.h"
#include "vehicle/StartPoint.h"
#include "vehicle/UpgradeLoader.h"

#include <algorithm>
#include <string>

#include "platform/base/Log.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/scene/Engine.h"
#include "save/PrefKeys.h"
#include "vehicle/CameraShake.h"
#include "vehicle/CarController.h"
#include "vehicle/SmoothFollow2D.h"

namespace gpr {

void StartPoint::Start() {
    if (cars.empty())
        return;
    const bool fromCommandLine = overrideCarID >= 0;
    const int asked = fromCommandLine ? overrideCarID : save::keys::CarID.Get();
    const int last = static_cast<int>(cars.size()) - 1;
    int i = asked;
    std::string why;
    if (i < 0 || i > last) {
        why = " (cars 0 to " + std::to_string(last) + ")";
        // A stored number is held inside the list, as the menu's car chooser holds it, so the
        // car shown there is the car driven; a mistyped option drives the first car.
        i = fromCommandLine ? 0 : std::clamp(i, 0, last);
    }
    // Only a car the player owns is driven from the store; the command line drives any car.
    if (!fromCommandLine && !save::IsCarOwned(i))
        i = 0;
    if (!cars[static_cast<size_t>(i)]) {
        // A car file that did not load: the first car rather than nothing.
        why += why.empty() ? " (its file did not load)"
                           : ", and car " + std::to_string(i) + " did not load";
        i = 0;
    }
    if (!why.empty()) {
        std::string which = fromCommandLine
                                ? "Car " + std::to_string(asked) + " from the command line"
                                : "Stored car " + std::to_string(asked);
        std::string instead = cars[static_cast<size_t>(i)]
                                  ? "; using car " + std::to_string(i) + "."
                                  : "; car 0 is missing too, no car is created.";
        // Both builds of a level entry get here; the player is told once.
        Log::WarningOnce(which + " is not in the car list" + why + instead);
    }
    if (!cars[static_cast<size_t>(i)])
        return;
    spawned_ =
        Instantiate(*cars[static_cast<size_t>(i)], transform().position(), transform().rotation());
    spawnedCar_ = i;
}

void UpgradeLoader::OnCreate() {
    if (carID != 1 || !carController)
        return;
    if (engineUpgrade.empty() || speedUpgrade.empty() || suspensionUpgrade.empty() ||
        rotateUpgrade.empty()) {
        Log::Warning("Car 1 has incomplete upgrade values; its template values stay.");
        return;
    }
    carController->motorPower = engineUpgrade[0];
    carController->maxSpeed = speedUpgrade[0];
    carController->Suspension = suspensionUpgrade[0];
    carController->RotateForce = rotateUpgrade[0];
}

void CarInMenu::Start() {
    camShake = FindSingle<CameraShake>();
}

void CarInMenu::Breakeuy() {
    hingeJoint.clear();
    for (HingeJoint2D* j : sceneObject().GetComponents<HingeJoint2D>())
        hingeJoint.emplace_back(j);
    for (auto& j : hingeJoint) {
        if (j)
            j->SetEnabled(false);
        if (camShake)
            camShake->shakeDuration = 0.1f;
    }
}

}  // namespace gpr
