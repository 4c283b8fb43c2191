// Object templates: named factories that build a scene-object tree (cars, pickups, players).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace gpr {

class SceneObject;
class Transform;

struct ObjectTemplate {
    std::string name;
    // Adds components and children to the fresh root object; OnCreate runs after it returns.
    std::function<void(SceneObject& root)> build;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

// Builds an instance named template name + "(Clone)" at the given world pose, optionally under
// a parent (pose then given in world space as well).
SceneObject* Instantiate(const ObjectTemplate& tmpl, const Vector3& position = {},
                         const Quaternion& rotation = Quaternion::identity(),
                         Transform* parent = nullptr);

}  // namespace gpr
