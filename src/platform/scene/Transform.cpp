/*
 * Keeps a local pose for each transform and works out the world pose through the chain of parents.
 * Setters only write the local pose and take a new write number; World() compares such numbers
 * when asked, so no child has to be told of a change. The rest edits the tree: a child knows its
 * slot in the parent's list, and a removed child leaves a null there until CompactChildren closes
 * the gaps. Code that needs true sibling indexes therefore compacts first.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

namespace {
// One counter serves all transforms, so equal stamps mean the very same computation, even after a
// change of parent.
std::atomic<uint64_t> memoStamps{0};
}  // namespace

const Transform::WorldMemo& Transform::World() const {
    WorldMemo& m = memo_;
    // Asking the parent first brings the whole chain up to date, so a write anywhere above arrives
    // here as a new parent stamp. A root uses 0, which no computed memo carries.
    const WorldMemo* up = parent_ != nullptr ? &parent_->World() : nullptr;
    const uint64_t parentStamp = up != nullptr ? up->stamp : 0;
    if (m.stamp != 0 && m.ownWrite == poseWrite_ && m.parent == parent_ &&
        m.parentStamp == parentStamp)
        return m;
    Matrix4 local = Matrix4::TRS(localPosition_, localRotation_, localScale_);
    m.toWorld = up != nullptr ? up->toWorld * local : local;
    m.ownWrite = poseWrite_;
    m.parent = parent_;
    m.parentStamp = parentStamp;
    m.stamp = memoStamps.fetch_add(1, std::memory_order_relaxed) + 1;
    return m;
}

const Matrix4& Transform::ToLocal() const {
    const WorldMemo& m = World();
    if (m.toLocalStamp != m.stamp) {
        // Inverted only on demand, at most once per stamp; transforms never asked for it pay
        // nothing.
        memo_.toLocal = m.toWorld.inverse();
        memo_.toLocalStamp = m.stamp;
    }
    return memo_.toLocal;
}

Vector3 Transform::position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
    Wrote();
}

Quaternion Transform::rotation() const {
    if (parent_ == nullptr)
        return localRotation_;
    // World() is called for its stamp: it changes with any write here or above, which is when the
    // product of rotations may be stale.
    const WorldMemo& m = World();
    if (m.rotationStamp != m.stamp) {
        memo_.rotation = (parent_->rotation() * localRotation_).normalized();
        memo_.rotationStamp = m.stamp;
    }
    return memo_.rotation;
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation_ = parent_ != nullptr
                         ? (Quaternion::Inverse(parent_->rotation()) * q).normalized()
                         : q.normalized();
    Wrote();
}

Vector3 Transform::lossyScale() const {
    if (parent_ == nullptr)
        return localScale_;
    return Vector3::Scale(parent_->lossyScale(), localScale_);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return World().toWorld.MultiplyPoint3x4(local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return ToLocal().MultiplyPoint3x4(world);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr)
        t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other)
            return true;
    }
    return false;
}

namespace {
// Holes are closed once they make up half the list (and at least this many): amortised O(1).
constexpr size_t kMinHolesToCompact = 16;
}  // namespace

void Transform::DetachFromParent() {
    if (parent_ == nullptr)
        return;
    hierarchyChanges_.fetch_add(1, std::memory_order_relaxed);
    Transform& p = *parent_;
    assert(slot_ < p.children_.size() && p.children_[slot_] == this);
    p.children_[slot_] = nullptr;
    ++p.holes_;
    // Popping also drops older holes that now end the list, so the last slot is never a hole after
    // this.
    if (slot_ + 1 == p.children_.size()) {
        // The last child: nothing after it to keep in place.
        while (!p.children_.empty() && p.children_.back() == nullptr) {
            p.children_.pop_back();
            --p.holes_;
        }
    } else if (p.holes_ >= kMinHolesToCompact && 2 * p.holes_ >= p.children_.size()) {
        // A list of 40 slots is compacted at its 20th hole, one of 20 slots at its 16th.
        p.CompactChildren();
    }
    parent_ = nullptr;
}

// Moves children to new slots, so no walk over children() may be under way. Const because the
// order seen from outside stays the same.
void Transform::CompactChildren() const {
    if (holes_ == 0)
        return;
    size_t out = 0;
    for (Transform* c : children_) {
        if (c == nullptr)
            continue;
        c->slot_ = out;
        children_[out++] = c;
    }
    children_.resize(out);
    holes_ = 0;
}

Transform* Transform::GetChild(int index) const {
    CompactChildren();
    // A negative index becomes a huge one in the cast, so at() throws for it as for one past the
    // end.
    return children_.at(static_cast<size_t>(index));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_)
        return;
    // Parenting under one's own descendant would make a cycle.
    if (newParent != nullptr && newParent->IsChildOf(*this))
        return;
    bool wasActive = owner_->activeInHierarchy();
    // The world pose must be read before detaching, while the old parent still counts.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    if (newParent != nullptr) {
        hierarchyChanges_.fetch_add(1, std::memory_order_relaxed);
        parent_ = newParent;
        // The slot counts holes too: it is a place in the vector, not a sibling index.
        slot_ = newParent->children_.size();
        newParent->children_.push_back(this);
        // A child lives in its parent's scene.
        Scene* target = newParent->owner_->scene();
        if (target != owner_->scene() && target != nullptr && owner_->scene() != nullptr) {
            owner_->scene()->MoveSubtreeTo(*owner_, *target);
        }
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ != nullptr ? parent_->lossyScale() : Vector3::one();
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. On an axis
        // where the parent's scale is 0, the world value is taken as it is.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        Wrote();
    }
    // The cached flag must be refreshed before it is read again, and the hooks run last, when the
    // tree and pose are settled.
    owner_->RefreshActiveInHierarchy();
    bool nowActive = owner_->activeInHierarchy();
    if (wasActive != nowActive)
        owner_->PropagateActive(nowActive);
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr)
        return 0;
    parent_->CompactChildren();
    return static_cast<int>(slot_);
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr)
        return;
    parent_->CompactChildren();
    auto& sib = parent_->children_;
    sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(slot_));
    // Clamped after the erase: with 4 siblings, index 9 becomes 3, the last place.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    for (size_t i = 0; i < sib.size(); ++i)
        sib[i]->slot_ = i;
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children()) {
        if (c->owner_->name == childName)
            return c;
    }
    return nullptr;
}

}  // namespace gpr
