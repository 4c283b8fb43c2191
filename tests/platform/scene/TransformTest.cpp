#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/Engine.h"

namespace gpr {
namespace {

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
    GameObject* parent = GameObject::Create("parent");
    GameObject* other = GameObject::Create("other");
    Transform& t = GameObject::Create("t")->transform();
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
    parent->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    for (const auto& [name, write] : writes) {
        const uint64_t before = t.poseWrite();
        other->transform().SetLocalPosition({9, 9, 9});
        const uint64_t others = other->transform().poseWrite();
        (void)t.position();
        (void)t.rotation();
        EXPECT_EQ(t.poseWrite(), before) << name;
        write();
        EXPECT_NE(t.poseWrite(), before) << name;
        EXPECT_NE(t.poseWrite(), others) << name;
    }
}

TEST_F(TransformTest, WorldLocalPointRoundTripUnderRotationAndScale) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetLocalPosition({2, 3, 4});
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({1, 0, 0});
    // 90 degrees counter-clockwise turns +x into +y; scale 2 doubles it.
    ExpectNear(child->transform().position(), {2, 5, 4});
    Vector3 p{-7, 1.5f, 3};
    ExpectNear(child->transform().InverseTransformPoint(child->transform().TransformPoint(p)), p);
    ExpectNear(parent->transform().InverseTransformPoint({2, 5, 4}), {1, 0, 0});
    EXPECT_NEAR(child->transform().eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalPose) {
    GameObject* a = GameObject::Create("a");
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetRotation(Quaternion::Euler(0, 0, 30));
    a->transform().SetLocalScale({3, 3, 3});
    GameObject* b = GameObject::Create("b");
    b->transform().SetPosition({4, 5, 0});
    b->transform().SetRotation(Quaternion::Euler(0, 0, 45));

    b->transform().SetParent(&a->transform(), true);
    ExpectNear(b->transform().position(), {4, 5, 0});
    EXPECT_NEAR(b->transform().eulerAngles().z, 45.0f, 1e-3f);
    ExpectNear(b->transform().lossyScale(), {1, 1, 1});
    EXPECT_NEAR(b->transform().localEulerAngles().z, 15.0f, 1e-3f);

    // Moving the parent carries the child along.
    a->transform().SetPosition({11, 0, 0});
    ExpectNear(b->transform().position(), {5, 5, 0});

    // Without keeping the world pose, the local pose stays and the world pose changes.
    Vector3 local = b->transform().localPosition();
    b->transform().SetParent(nullptr, false);
    ExpectNear(b->transform().position(), local);
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_EQ(a->transform().childCount(), 0);
}

TEST_F(TransformTest, RefusesCyclesAndOrdersSiblings) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    b->transform().SetParent(&a->transform());
    c->transform().SetParent(&a->transform());
    a->transform().SetParent(&b->transform());  // would be a cycle
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(c->transform().GetSiblingIndex(), 1);
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(a->transform().GetChild(0), &c->transform());
    EXPECT_EQ(a->transform().Find("b"), &b->transform());
}

}  // namespace
}  // namespace gpr
