// A car file under data/cars/: the body's outline and mass, the wheels and their suspension, the
// driver, the controller's values and upgrades, the engine sound and the look. Reading checks
// every field and bounds every number; nothing here builds a car (see CarTemplates.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/formats/CarLook.h"
#include "platform/base/Result.h"
#include "platform/math/Vector3.h"
#include "platform/render/Color.h"
#include "save/PrefKeys.h"

namespace gpr {

// One car file.
struct CarSpec {
    std::string name;
    int carID = 0;
    // Body: a convex outline in the body's local space, world units, counter-clockwise.
    std::vector<Vector2> bodyShape;
    float bodyMass = 10.0f;    // kilograms
    float angularDrag = 0.0f;  // fraction of spin lost per second (steadies jumps)
    Vector2 centerOfMass;      // local point
    Color bodyColor = Color::white();
    Color trimColor = Color::white();
    // Wheels.
    float wheelRadius = 0.5f;  // world units
    float wheelMass = 1.0f;
    float wheelFriction = 1.0f;
    Vector2 backWheel;  // anchors in the body's local space
    Vector2 frontWheel;
    float maxMotorTorque = 1000.0f;
    float dampingRatio = 0.7f;
    float suspensionAngle = 90.0f;  // degrees in the body's frame
    Color wheelColor = Color::black();
    // Driver: sits at seat (body local), torso and head sizes in world units.
    Vector2 seat;
    float driverMass = 1.0f;
    Color driverColor = Color::white();
    // Controller values on the template (UpgradeLoader may override them for car 1).
    float motorPower = 1400.0f;
    float maxSpeed = 14.0f;
    float Suspension = 3.0f;
    float RotateForce = 60.0f;
    bool useSmoke = true;
    float smokeTargetSpeed = 17.0f;
    Vector2 exhaust;  // body local
    std::vector<float> engineUpgrade;
    std::vector<float> speedUpgrade;
    std::vector<float> rotateUpgrade;
    std::vector<float> suspensionUpgrade;
    std::string engineSound;  // relative to the data folder
    // How it is drawn: the file's "look" object over what its number and colours give.
    CarLook look;
};

// Reads and checks one car file; the message names the file and the field.
Result<CarSpec> LoadCarSpec(const std::string& path);
// Highest car number + 1 that a car folder may hold: the cars the store has keys for.
inline constexpr int kMaxCarCount = save::kRegisteredCars;

// The car files of a folder by car number: entry N comes from "carN.json" (N written without
// leading zeros, below kMaxCarCount). A number below the highest one whose file is missing or
// does not load stays an empty entry, so every car keeps its number; each such file is
// reported once per process, however often the folder is read (each build of a level reads
// it). Other names in the folder are not car files.
std::vector<std::optional<CarSpec>> LoadCarSpecs(const std::string& folder);

}  // namespace gpr
