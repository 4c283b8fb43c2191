// The drawn parts of a truck, made from its car file: the body (the physics outline painted,
// with a chassis, a cab around the driver, lights, bumpers and the decal of its look), the same
// body after a crash, a treaded tyre on its rim, the driver's suit and helmet (the helmet is
// the crash sensor's circle), and the suspension's spring and arm, drawn at unit length and
// stretched between body and wheel every frame. Each part is in its own object's space.
#pragma once

#include <memory>

#include "app/content/ArtMesh.h"
#include "app/formats/CarFile.h"

namespace gpr {

// Sizes the car templates build with, shared with the art.
inline constexpr float kDriverTorsoHeight = 0.7f;  // world units
inline constexpr float kDriverTorsoWidth = 0.35f;
inline constexpr float kDriverHeadRadius = 0.2f;    // the head's body
inline constexpr float kCrashSensorRadius = 0.24f;  // the helmet drawn around it
// Height of the head's centre above the seat.
inline constexpr float kDriverHeadAbove = kDriverTorsoHeight + 0.23f;
// Depths of the parts' objects relative to the body (smaller is nearer the camera).
inline constexpr float kWheelDepth = -0.05f;
inline constexpr float kDriverDepth = 0.05f;
// The suspension between the body and the tyres, so it shows against the body's side.
inline constexpr float kSpringDepth = -0.04f;
inline constexpr float kArmDepth = -0.035f;

struct TruckArt {
    ArtMesh body;         // body space
    ArtMesh bodyDamaged;  // body space, shown once the truck has broken
    ArtMesh wheel;        // centred on the wheel
    ArtMesh torso;        // centred on the torso's body
    ArtMesh head;         // centred on the head
    ArtMesh spring;       // from (0, 0) (the wheel) to (0, 1) (the mount on the body)
    ArtMesh arm;          // from (0, 0) (the pivot on the chassis) to (1, 0) (the wheel)
};

TruckArt MakeTruckArt(const CarSpec& car);

// Where the suspension of a wheel attaches to the body, body space: the spring's upper mount
// and the arm's pivot on the chassis.
Vector2 SpringMount(const CarSpec& car, Vector2 wheelAnchor);
Vector2 ArmPivot(const CarSpec& car, Vector2 wheelAnchor);

// The whole truck at rest as a picture (shop cards, the garage): width x height pixels,
// transparent around it.
std::shared_ptr<Texture> PaintTruckPicture(const CarSpec& car, int width, int height);

}  // namespace gpr
