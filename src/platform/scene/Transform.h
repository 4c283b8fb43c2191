// Pose of a scene object: local position/rotation/scale relative to its parent; world pose on
// demand. Rotations are counter-clockwise positive, Euler angles in degrees.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace gpr {

class SceneObject;
class Transform;

// The children of a transform in sibling order. Removing a child leaves a hole that the walk
// skips, so a removal costs O(1) and never shifts the others; holes are closed in batches.
class ChildList {
  public:
    class iterator {
      public:
        using value_type = Transform*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(Transform* const* at, Transform* const* end) : at_(at), end_(end) { Skip(); }
        Transform* operator*() const { return *at_; }
        iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

      private:
        void Skip() {
            while (at_ != end_ && *at_ == nullptr)
                ++at_;
        }
        Transform* const* at_ = nullptr;
        Transform* const* end_ = nullptr;
    };
    explicit ChildList(const std::vector<Transform*>& slots) : slots_(&slots) {}
    iterator begin() const { return {slots_->data(), slots_->data() + slots_->size()}; }
    iterator end() const {
        Transform* const* e = slots_->data() + slots_->size();
        return {e, e};
    }

  private:
    const std::vector<Transform*>* slots_;
};

class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }

    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Wrote();
    }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q.normalized();
        Wrote();
    }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Wrote();
    }
    // Changes with every write of the local pose (the same number never comes twice, in any
    // transform): a watcher that saw this number knows the local pose is as it saw it.
    uint64_t poseWrite() const { return poseWrite_; }
    // Changes whenever any transform leaves or joins a parent.
    static uint64_t HierarchyChanges() { return hierarchyChanges_.load(std::memory_order_relaxed); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    // World scale as the product of the scales up the hierarchy (exact without skew).
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Matrix4 localToWorldMatrix() const { return World().toWorld; }
    Matrix4 worldToLocalMatrix() const { return ToLocal(); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const {
        return Quaternion::Inverse(rotation()) * world;
    }
    // Moves by a world-space offset.
    void Translate(const Vector3& worldOffset) { SetPosition(position() + worldOffset); }
    // Rotates by Euler angles in degrees about the object's own axes.
    void Rotate(const Vector3& eulerDeg) {
        SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg));
    }

    Transform* parent() const { return parent_; }
    Transform& root();
    // Reparents; with worldPositionStays the world pose is kept, otherwise the local pose.
    // A null parent makes the object a root of its scene.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size() - holes_); }
    Transform* GetChild(int index) const;
    ChildList children() const { return ChildList(children_); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Direct child with this name, or null.
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform& other) const;

  private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    void DetachFromParent();
    void Wrote() { poseWrite_ = poseWrites_.fetch_add(1, std::memory_order_relaxed) + 1; }

    // The world pose, remembered: valid while the own pose write, the parent and the parent's
    // memo are those it was computed from (the same products as computing it afresh, so the
    // same bits).
    struct WorldMemo {
        Matrix4 toWorld;
        Matrix4 toLocal;
        Quaternion rotation;
        uint64_t stamp = 0;  // this memo's number, new at every recomputation; 0: never made
        uint64_t ownWrite = 0;
        const Transform* parent = nullptr;
        uint64_t parentStamp = 0;
        uint64_t toLocalStamp = 0;   // stamp that toLocal was inverted at
        uint64_t rotationStamp = 0;  // stamp that rotation was computed at
    };
    const WorldMemo& World() const;
    const Matrix4& ToLocal() const;
    // Closes the holes of removed children (sibling order kept).
    void CompactChildren() const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    mutable std::vector<Transform*> children_;  // sibling order; null where a child left
    mutable size_t holes_ = 0;                  // nulls in children_
    mutable size_t slot_ = 0;                   // index in the parent's children_
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    uint64_t poseWrite_ = 0;
    mutable WorldMemo memo_;
    static inline std::atomic<uint64_t> poseWrites_{0};
    static inline std::atomic<uint64_t> hierarchyChanges_{0};
};

}  // namespace gpr
