/*
 * Checks the poses and hierarchy of Transform: the write number that marks local pose changes,
 * conversion between local and world space, reparenting, remembered world matrices and sibling
 * order. Each test builds a few named objects in its own Engine and compares poses with values
 * worked out by hand or recomputed from the local poses. Hand-worked values are compared with a
 * tolerance, while the memo test asks for exact equality, since it repeats the same arithmetic.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/Engine.h"

namespace gpr {
namespace {

// The tolerance is absolute and applies to each component, which suits the small coordinates used
// here. From 1024 units up, neighbouring floats lie more than 1e-4 apart, so larger values would
// need a wider one.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public ::testing::Test {
  protected:
    Engine engine;
};

// Every way of writing a local pose gives a new write number, never one another transform had;
// reading leaves it as it is.
TEST_F(TransformTest, EveryPoseWriteGivesANewWriteNumber) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* other = SceneObject::Create("other");
    Transform& t = SceneObject::Create("t")->transform();
    // The entries run in this order on the same transform, each starting from the pose the one
    // before left. They capture by reference, so the list must not outlive the locals of this
    // test.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"SetLocalPosition",
         [&] {
             t.SetLocalPosition({1, 2, 3});
         }},
        {"SetLocalRotation", [&] { t.SetLocalRotation(Quaternion::Euler(0, 0, 30)); }},
        {"SetLocalScale",
         [&] {
             t.SetLocalScale({2, 2, 2});
         }},
        {"SetPosition",
         [&] {
             t.SetPosition({4, 5, 6});
         }},
        {"SetRotation", [&] { t.SetRotation(Quaternion::Euler(0, 0, 60)); }},
        {"SetLocalEulerAngles",
         [&] {
             t.SetLocalEulerAngles({0, 0, 90});
         }},
        {"Translate",
         [&] {
             t.Translate({1, 0, 0});
         }},
        {"SetParent keeping the world pose", [&] { t.SetParent(&parent->transform(), true); }},
        {"same value again", [&] { t.SetLocalScale(t.localScale()); }},
    };
    // With the parent at half scale, keeping the world pose forces a new local one: t's local
    // scale of 2 has to become 4.
    parent->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    for (const auto& [name, write] : writes) {
        const uint64_t before = t.poseWrite();
        // Writing another transform in between shows up numbers counted per object, which could
        // give both transforms the same one.
        other->transform().SetLocalPosition({9, 9, 9});
        const uint64_t others = other->transform().poseWrite();
        (void)t.position();
        (void)t.rotation();
        // Reading the world pose may fill a memo, but it must not count as a write.
        EXPECT_EQ(t.poseWrite(), before) << name;
        write();
        // The last entry writes back the value already there, so a write counts even when the pose
        // stays equal.
        EXPECT_NE(t.poseWrite(), before) << name;
        EXPECT_NE(t.poseWrite(), others) << name;
    }
}

TEST_F(TransformTest, WorldLocalPointRoundTripUnderRotationAndScale) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform().SetLocalPosition({2, 3, 4});
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    parent->transform().SetLocalScale({2, 2, 2});
    SceneObject* child = SceneObject::Create("child");
    child->transform().SetParent(&parent->transform(), false);
    // Doubled to (2, 0, 0), turned to (0, 2, 0) and moved by the parent's (2, 3, 4), this ends at
    // (2, 5, 4).
    child->transform().SetLocalPosition({1, 0, 0});
    // 90 degrees counter-clockwise turns +x into +y; scale 2 doubles it.
    ExpectNear(child->transform().position(), {2, 5, 4});
    Vector3 p{-7, 1.5f, 3};
    ExpectNear(child->transform().InverseTransformPoint(child->transform().TransformPoint(p)), p);
    ExpectNear(parent->transform().InverseTransformPoint({2, 5, 4}), {1, 0, 0});
    // The child has no rotation of its own, so its world angle is the parent's 90.
    EXPECT_NEAR(child->transform().eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalPose) {
    SceneObject* a = SceneObject::Create("a");
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetRotation(Quaternion::Euler(0, 0, 30));
    a->transform().SetLocalScale({3, 3, 3});
    SceneObject* b = SceneObject::Create("b");
    b->transform().SetPosition({4, 5, 0});
    b->transform().SetRotation(Quaternion::Euler(0, 0, 45));

    // To hold b still in the world, its local pose has to undo a's: the local angle becomes 45 -
    // 30 = 15 and the local scale 1/3, which a's scale of 3 brings back to 1.
    b->transform().SetParent(&a->transform(), true);
    ExpectNear(b->transform().position(), {4, 5, 0});
    EXPECT_NEAR(b->transform().eulerAngles().z, 45.0f, 1e-3f);
    ExpectNear(b->transform().lossyScale(), {1, 1, 1});
    EXPECT_NEAR(b->transform().localEulerAngles().z, 15.0f, 1e-3f);

    // Moving the parent carries the child along.
    a->transform().SetPosition({11, 0, 0});
    // a moved by 1 along x with its turn and scale unchanged, so b's world x goes from 4 to 5.
    ExpectNear(b->transform().position(), {5, 5, 0});

    // Without keeping the world pose, the local pose stays and the world pose changes.
    Vector3 local = b->transform().localPosition();
    b->transform().SetParent(nullptr, false);
    // Without a parent, local and world position are the same, so b jumps to its old local
    // position.
    ExpectNear(b->transform().position(), local);
    EXPECT_EQ(b->transform().parent(), nullptr);
    // Detaching has to clear both ends of the link: b's parent pointer and a's list of children.
    EXPECT_EQ(a->transform().childCount(), 0);
}

// World poses are remembered; after any change up the chain they are what computing them
// afresh from the local poses gives, bit for bit.
TEST_F(TransformTest, RememberedWorldPosesFollowEveryChangeUpTheChain) {
    Transform& a = SceneObject::Create("a")->transform();
    Transform& b = SceneObject::Create("b")->transform();
    Transform& c = SceneObject::Create("c")->transform();
    Transform& other = SceneObject::Create("other")->transform();
    b.SetParent(&a, false);
    c.SetParent(&b, false);
    a.SetLocalPosition({1, 2, 3});
    b.SetLocalRotation(Quaternion::Euler(0, 0, 30));
    c.SetLocalPosition({0.5f, -1, 0});
    other.SetLocalPosition({-4, 7, 1});
    // The parent's world matrix times the own local one, from the root down.
    std::function<Matrix4(const Transform&)> fresh = [&](const Transform& t) {
        Matrix4 local = Matrix4::TRS(t.localPosition(), t.localRotation(), t.localScale());
        return t.parent() != nullptr ? fresh(*t.parent()) * local : local;
    };
    // ASSERT_EQ returns from this lambda only, so a mismatch ends the current check while the
    // later steps still run.
    auto same = [&](const char* step) {
        const Matrix4 want = fresh(c);
        const Matrix4 got = c.localToWorldMatrix();
        // i / 4 is the row and i % 4 the column; i = 6 is row 1, column 2.
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(got(i / 4, i % 4), want(i / 4, i % 4)) << step << " element " << i;
        const Vector3 p = c.position();
        // Transforming the origin leaves just the matrix's translation, which is the world
        // position.
        const Vector3 q = want.MultiplyPoint3x4(Vector3::zero());
        EXPECT_EQ(p.x, q.x) << step;
        EXPECT_EQ(p.y, q.y) << step;
        const Matrix4 inv = c.worldToLocalMatrix();
        // Exact equality needs the inverse taken of the whole world matrix; multiplying inverses
        // level by level could round differently.
        const Matrix4 wantInv = want.inverse();
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(inv(i / 4, i % 4), wantInv(i / 4, i % 4)) << step << " inverse element " << i;
    };
    // Fills the memo before the first change, so that a missed invalidation has an old value to
    // show.
    same("first read");
    // The steps build on each other, so their order matters. Once c hangs under other, moving a
    // must leave it alone and moving other must carry it; after b leaves a, the chain above c is b
    // alone.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"grandparent moves",
         [&] {
             a.SetPosition({5, 5, 0});
         }},
        {"parent turns", [&] { b.SetLocalRotation(Quaternion::Euler(0, 0, -75)); }},
        {"parent grows",
         [&] {
             b.SetLocalScale({2, 0.5f, 1});
         }},
        {"own pose", [&] { c.SetLocalRotation(Quaternion::Euler(0, 0, 12)); }},
        {"new parent, local pose kept", [&] { c.SetParent(&other, false); }},
        {"old chain moves",
         [&] {
             a.SetPosition({-9, 0, 0});
         }},
        {"new parent moves",
         [&] {
             other.SetPosition({3, -3, 2});
         }},
        {"back under the old chain", [&] { c.SetParent(&b, true); }},
        {"parent leaves the grandparent", [&] { b.SetParent(nullptr, false); }},
    };
    for (const auto& [step, change] : changes) {
        change();
        same(step);
        same(step);  // and again, from the memo
    }
    // A rotation read through the memo matches the product up the chain.
    const Quaternion r = (b.rotation() * c.localRotation()).normalized();
    EXPECT_EQ(c.rotation().z, r.z);
    EXPECT_EQ(c.rotation().w, r.w);
}

TEST_F(TransformTest, RefusesCyclesAndOrdersSiblings) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    SceneObject* c = SceneObject::Create("c");
    b->transform().SetParent(&a->transform());
    c->transform().SetParent(&a->transform());
    a->transform().SetParent(&b->transform());  // would be a cycle
    // The refused call leaves a as a root with both children still under it.
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(c->transform().GetSiblingIndex(), 1);
    // Indices start at 0 in the order of attachment, so b was 0 and c was 1; moving c to the front
    // pushes b to 1.
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(a->transform().GetChild(0), &c->transform());
    EXPECT_EQ(a->transform().Find("b"), &b->transform());
}

}  // namespace
}  // namespace gpr
