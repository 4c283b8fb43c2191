// Car object templates built from the car files under data/cars/: body, two wheels on wheel
// joints, a driver of rigid bodies on hinge joints with a crash sensor, dust and exhaust
// particles, and an engine sound.
#pragma once

#include <optional>
#include <vector>

#include "app/formats/CarFile.h"
#include "platform/scene/ObjectTemplate.h"

namespace gpr {

// What the truck's crash sensor answers to: the level's rules (a crash or the finish), in the
// sandbox just breaking the truck, or the menu's display truck (CarInMenu, no controller: it
// breaks apart with a camera shake and its driver sounds without one).
enum class CrashRules { Sandbox, Level, Menu };

// The object template of a car: an empty root holding the body (tagged "Player", with the
// controller), wheels, driver and particles as children. Both kinds carry the water, slow-
// motion and driver-sound components and a pickup collider tagged "CoinTrigger".
TemplateRef MakeCarTemplate(const CarSpec& car, CrashRules rules = CrashRules::Sandbox);
// One template per car number, null where the car list has a hole (StartPoint's `cars`).
std::vector<TemplateRef> MakeCarTemplates(const std::vector<std::optional<CarSpec>>& cars,
                                          CrashRules rules = CrashRules::Sandbox);

}  // namespace gpr
