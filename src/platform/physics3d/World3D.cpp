/*
 * Keeps the registered colliders and answers rays against them, and in each fixed step rolls the
 * wheels and then looks for new trigger overlaps. Overlaps are remembered as pairs of serials, so
 * an event goes out only when a pair was absent from the previous step's set. Finding pairs and
 * delivering events are separate passes, because handlers may add or remove colliders.
 */
#include "platform/physics3d/World3D.h"

#include <algorithm>

#include "platform/math/Math.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/WheelCollider.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr::detail {

World3D& World3D::Current() {
    return Engine::Current().GetOrAddSystem<World3D>();
}

const Component* MoverOf(const Collider& c) {
    // The search takes in parents, so colliders on child objects share the body's mover.
    Rigidbody2D* rb = c.sceneObject().GetComponentInParent<Rigidbody2D>();
    return rb != nullptr && rb->simulated() ? rb : nullptr;
}

void World3D::Add(Collider& c) {
    // A new serial at each joining makes a collider that returns count as a new one. It must be
    // set before WheelCenter below, which casts its ray only when inWorld() is true.
    c.serial_ = nextSerial_++;
    colliders_.push_back(&c);
    // A wheel rolls from where it joined.
    if (auto* wheel = dynamic_cast<WheelCollider*>(&c)) {
        wheel->lastCenter_ = wheel->WheelCenter();
        wheel->hasLast_ = true;
    }
}

void World3D::Remove(Collider& c) {
    // Saved before clearing, since the overlap pairs are keyed by it.
    uint64_t serial = c.serial_;
    c.serial_ = 0;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    // Leaving ends its overlaps without an event.
    for (auto it = overlapping_.begin(); it != overlapping_.end();) {
        if (it->first == serial || it->second == serial)
            it = overlapping_.erase(it);
        else
            ++it;
    }
}

void World3D::FixedStep(float /*dt*/) {
    RollWheels();
    FindOverlaps();
}

void World3D::RollWheels() {
    for (Collider* c : colliders_) {
        auto* wheel = dynamic_cast<WheelCollider*>(c);
        if (wheel == nullptr)
            continue;
        Vector3 center = wheel->WheelCenter();
        if (wheel->hasLast_ && wheel->radius > 0.0f) {
            // Only movement along the forward axis rolls the wheel; sideways slip adds nothing and
            // reversing subtracts. Moving 0.5 with radius 0.5 is 1 radian, about 57.3 degrees.
            float along = Vector3::Dot(center - wheel->lastCenter_, wheel->transform().forward());
            wheel->spin_ += along / wheel->radius * Math::RadToDeg;
        }
        // Updated even when the radius is not positive, so a later valid radius does not roll
        // through the distance moved meanwhile.
        wheel->lastCenter_ = center;
        wheel->hasLast_ = true;
    }
}

namespace {

// One collider's state for a single overlap pass, so WorldSphere and MoverOf run once per collider
// and not once per pair. A sphere fills center and radius and leaves box unset; other shapes fill
// only box.
struct Entry {
    Ref<Collider> ref;
    Collider* c;
    uint64_t serial;
    const Component* mover;
    Aabb3 box;
    bool isSphere;
    Vector3 center;
    float radius;
};

// Touching counts as overlapping. Distances are compared squared, which needs no square root.
bool Overlap(const Entry& a, const Entry& b) {
    if (a.isSphere && b.isSphere) {
        float r = a.radius + b.radius;
        return (a.center - b.center).sqrMagnitude() <= r * r;
    }
    if (a.isSphere)
        return b.box.SqrDistance(a.center) <= a.radius * a.radius;
    if (b.isSphere)
        return a.box.SqrDistance(b.center) <= b.radius * b.radius;
    return a.box.Overlaps(b.box);
}

}  // namespace

void World3D::FindOverlaps() {
    std::vector<Entry> entries;
    entries.reserve(colliders_.size());
    bool anyMover = false;
    for (Collider* c : colliders_) {
        Entry e{c, c, c->serial_, MoverOf(*c), {}, false, {}, 0.0f};
        e.isSphere = c->WorldSphere(e.center, e.radius);
        if (!e.isSphere)
            e.box = c->WorldBounds();
        anyMover = anyMover || e.mover != nullptr;
        entries.push_back(std::move(e));
    }
    std::set<std::pair<uint64_t, uint64_t>> now;
    struct Entered {
        std::pair<uint64_t, uint64_t> key;
        Ref<Collider> a;
        Ref<Collider> b;
    };
    std::vector<Entered> entered;
    // With no mover nothing can start to overlap, and the remembered pairs are dropped below.
    if (anyMover) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& m = entries[i];
            if (m.mover == nullptr)
                continue;
            // Starts at 0 and not at i + 1: a collider without a mover that stands earlier in the
            // list is skipped as m, so its pair is met only here.
            for (size_t j = 0; j < entries.size(); ++j) {
                const Entry& o = entries[j];
                // A pair of two movers is looked at once; parts of one body never trigger.
                if (j == i || (o.mover != nullptr && j < i) || o.mover == m.mover)
                    continue;
                if (!m.c->isTrigger() && !o.c->isTrigger())
                    continue;
                if (!Overlap(m, o))
                    continue;
                // The lower serial goes first, so a pair has the same key whichever of the two is
                // m.
                bool mFirst = m.serial < o.serial;
                auto key = mFirst ? std::make_pair(m.serial, o.serial)
                                  : std::make_pair(o.serial, m.serial);
                now.insert(key);
                if (overlapping_.count(key) == 0)
                    entered.push_back({key, mFirst ? m.ref : o.ref, mFirst ? o.ref : m.ref});
            }
        }
    }
    // Replaced before any event goes out, so a Remove called from a handler erases from the new
    // set. Pairs that parted are gone and can trigger again.
    overlapping_ = std::move(now);
    // Pairs were found in order of the mover's place in the list; sorting by serials makes
    // delivery follow joining order.
    std::sort(entered.begin(), entered.end(),
              [](const Entered& x, const Entered& y) { return x.key < y.key; });
    for (const Entered& e : entered)
        Deliver(e.a.get(), e.key.first, e.b.get(), e.key.second);
}

// Tells both sides of a new overlap, a first. Handlers may destroy, disable or re-enable either
// collider, so live compares the current serials with those seen when the pair was found, and a
// mismatch ends delivery.
void World3D::Deliver(Collider* a, uint64_t serialA, Collider* b, uint64_t serialB) {
    Ref<Collider> refA = a;
    Ref<Collider> refB = b;
    auto live = [&] {
        return refA && refB && refA->serial_ == serialA && refB->serial_ == serialB;
    };
    auto side = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
        if (!live())
            return;
        // The event goes to the collider's own object and also to the body that moves it, once if
        // they are the same.
        std::vector<Ref<SceneObject>> targets{&self->sceneObject()};
        if (const Component* mover = MoverOf(*self)) {
            if (&mover->sceneObject() != &self->sceneObject())
                targets.emplace_back(&mover->sceneObject());
        }
        for (const Ref<SceneObject>& target : targets) {
            SceneObject* go = target.get();
            if (go != nullptr && !go->SendToActiveComponents(
                                     Component::kTriggers3D, live,
                                     [&](Component& c) { c.OnOverlapBegin3D(*other.get()); }))
                return;
        }
    };
    side(refA, refB);
    side(refB, refA);
}

bool World3D::Raycast(const Ray3& ray, float maxDistance, RaycastHit& hit,
                      const std::function<bool(const Collider&)>& accept) const {
    float best = maxDistance;
    bool found = false;
    for (Collider* c : colliders_) {
        if (c->isTrigger() || (accept && !accept(*c)))
            continue;
        Aabb3 box = c->WorldBounds();
        float t = 0.0f;
        int axis = 0;
        float sign = 0.0f;
        // From inside the box the surface may still lie ahead, so the box test is skipped and the
        // shape decides.
        bool inside = box.SqrDistance(ray.origin) == 0.0f;
        if (!inside &&
            (!RayBox(ray.origin, ray.direction, box.min, box.max, t, axis, sign) || t > best))
            continue;
        RaycastHit h;
        // Passing best as the limit lets a shape reject farther hits itself. The result lands in h
        // first, so hit changes only on success.
        if (c->Raycast(ray, best, h) && h.distance <= best) {
            best = h.distance;
            h.collider = c;
            hit = h;
            found = true;
        }
    }
    return found;
}

}  // namespace gpr::detail
