/*
 * Keeps three tables of shared objects, one for each kind of material, keyed by name. The
 * argument's type picks the table that Register fills, and the three Find methods share one lookup
 * template, so the same name can stand in several tables without a clash.
 */
#include "terrain/runtime/TerrainMaterials.h"

namespace gpr {

namespace {
template <typename T>
std::shared_ptr<T> FindIn(const std::map<std::string, std::shared_ptr<T>, std::less<>>& table,
                          const AssetRef& ref) {
    if (ref.empty())
        return nullptr;
    auto it = table.find(ref.name);
    // Returns a shared copy, so a caller keeps its material alive even after another is registered
    // under that name.
    return it != table.end() ? it->second : nullptr;
}
}  // namespace

TerrainMaterials& TerrainMaterials::Current() {
    return Engine::Current().GetOrAddSystem<TerrainMaterials>();
}

void TerrainMaterials::Register(std::shared_ptr<Material> material) {
    // A null pointer is ignored. The name is read before the assignment empties the pointer, since
    // std::move by itself moves nothing.
    if (material)
        materials_[material->name] = std::move(material);
}

void TerrainMaterials::Register(std::shared_ptr<PhysicsMaterial2D> material) {
    if (material)
        materials2D_[material->name] = std::move(material);
}

void TerrainMaterials::Register(std::shared_ptr<PhysicsMaterial3D> material) {
    if (material)
        materials3D_[material->name] = std::move(material);
}

std::shared_ptr<Material> TerrainMaterials::FindMaterial(const AssetRef& ref) const {
    return FindIn(materials_, ref);
}

std::shared_ptr<PhysicsMaterial2D> TerrainMaterials::FindPhysicsMaterial2D(
    const AssetRef& ref) const {
    return FindIn(materials2D_, ref);
}

std::shared_ptr<PhysicsMaterial3D> TerrainMaterials::FindPhysicMaterial(const AssetRef& ref) const {
    return FindIn(materials3D_, ref);
}

}  // namespace gpr
