// The 3D layer of one engine: its colliders, trigger overlaps and wheel rolling, run in the
// engine's fixed steps. Engine-internal.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics3d/Collider.h"
#include "platform/physics3d/Physics.h"
#include "platform/physics3d/Shapes3D.h"
#include "platform/scene/Engine.h"

namespace gpr::detail {

class World3D final : public EngineSystem {
  public:
    // The current engine's layer, created on first use.
    static World3D& Current();

    void Add(Collider& c);
    void Remove(Collider& c);
    void FixedStep(float dt) override;

    // Nearest hit among non-trigger colliders that pass the filter.
    bool Raycast(const Ray3& ray, float maxDistance, RaycastHit& hit,
                 const std::function<bool(const Collider&)>& accept) const;

  private:
    void RollWheels();
    void FindOverlaps();
    void Deliver(Collider* a, uint64_t serialA, Collider* b, uint64_t serialB);

    std::vector<Collider*> colliders_;  // in joining order
    std::set<std::pair<uint64_t, uint64_t>> overlapping_;
    uint64_t nextSerial_ = 1;
};

// The Rigidbody2D the collider moves with (active and simulated), or null.
const Component* MoverOf(const Collider& c);

}  // namespace gpr::detail
