#include "vehicle/CarSetup.h"

#include <string>

#include "platform/app/Log.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/scene/Engine.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"
#include "vehicle/SmoothFollow2D.h"

namespace gpr {

void StartPoint::Start() {
    if (cars.empty())
        return;
    const bool fromCommandLine = overrideCarID >= 0;
    int i = fromCommandLine ? overrideCarID : save::keys::CarID.Get();
    const bool listed = i >= 0 && i < static_cast<int>(cars.size());
    if (!listed || !cars[static_cast<size_t>(i)]) {
        // An old or damaged store, a mistyped option or a car file that did not load: drive
        // the first car rather than another car or nothing.
        std::string which = fromCommandLine ? "Car " + std::to_string(i) + " from the command line"
                                            : "Stored car " + std::to_string(i);
        std::string why = listed ? " (its file did not load)"
                                 : " (cars 0 to " + std::to_string(cars.size() - 1) + ")";
        std::string instead =
            cars[0] ? "; using car 0." : "; car 0 is missing too, no car is created.";
        Log::Warning(which + " is not in the car list" + why + instead);
        i = 0;
    }
    if (!cars[static_cast<size_t>(i)])
        return;
    spawned_ =
        Instantiate(*cars[static_cast<size_t>(i)], transform().position(), transform().rotation());
}

void UpgradeLoader::Awake() {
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
    camShake = FindObjectOfType<CameraShake>();
}

void CarInMenu::Breakeuy() {
    hingeJoint.clear();
    for (HingeJoint2D* j : gameObject().GetComponents<HingeJoint2D>())
        hingeJoint.emplace_back(j);
    for (auto& j : hingeJoint) {
        if (j)
            j->SetEnabled(false);
        if (camShake)
            camShake->shakeDuration = 0.1f;
    }
}

}  // namespace gpr
