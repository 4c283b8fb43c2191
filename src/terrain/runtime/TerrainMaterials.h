// The engine objects terrain data assets refer to by name: render materials and the 2D and 3D
// physics materials. Scene builders register them; chunks resolve names through the current
// engine's table. A name that is empty or not registered resolves to none.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/physics3d/PhysicsMaterial3D.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"

namespace gpr {

class TerrainMaterials : public EngineSystem {
  public:
    // The current engine's table, created on first use.
    static TerrainMaterials& Current();

    // Registers under the object's own name (replacing an earlier one of that name).
    void Register(std::shared_ptr<Material> material);
    void Register(std::shared_ptr<PhysicsMaterial2D> material);
    void Register(std::shared_ptr<PhysicsMaterial3D> material);

    std::shared_ptr<Material> FindMaterial(const AssetRef& ref) const;
    std::shared_ptr<PhysicsMaterial2D> FindPhysicsMaterial2D(const AssetRef& ref) const;
    std::shared_ptr<PhysicsMaterial3D> FindPhysicMaterial(const AssetRef& ref) const;

  private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<PhysicsMaterial2D>, std::less<>> materials2D_;
    std::map<std::string, std::shared_ptr<PhysicsMaterial3D>, std::less<>> materials3D_;
};

}  // namespace gpr
