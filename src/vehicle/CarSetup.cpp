#include "vehicle/CarSetup.h"

#include <algorithm>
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
    int i = overrideCarID >= 0 ? overrideCarID : save::keys::CarID.Get();
    if (i < 0 || i >= static_cast<int>(cars.size())) {
        // An old or damaged store: held inside the list as the menu's chooser holds it, so the
        // car shown there is the car driven.
        const int held = std::clamp(i, 0, static_cast<int>(cars.size()) - 1);
        Log::Warning("Stored car " + std::to_string(i) + " is not in the car list; using car " +
                     std::to_string(held) + ".");
        i = held;
    }
    if (!cars[static_cast<size_t>(i)]) {
        Log::Warning("Car " + std::to_string(i) + " has no template in the car list; using car 0.");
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
