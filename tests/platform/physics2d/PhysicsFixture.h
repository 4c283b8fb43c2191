// Small scene-building helpers shared by the 2D physics tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr::test {

// Points must run left to right to carry bodies from above; in the other order bodies fall
// through. The object gets no Rigidbody2D, so the ground itself does not fall.
inline SceneObject* Ground(std::vector<Vector2> points, const std::string& tag = "Ground") {
    SceneObject* go = SceneObject::Create("ground");
    go->tag = tag;
    go->AddComponent<EdgeCollider2D>()->SetPoints(std::move(points));
    return go;
}
// SceneObject::Create takes no engine, so a test using its own Engine must construct it before
// calling this.
inline Rigidbody2D* Ball(const Vector2& pos, float radius = 0.5f,
                         const std::string& name = "ball") {
    SceneObject* go = SceneObject::Create(name);
    go->transform().SetPosition(pos);
    auto* rb = go->AddComponent<Rigidbody2D>();
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return rb;
}
// The size is the full width and height: the default unit crate has inertia (1 + 1) / 12 = 1/6 at
// mass 1.
inline Rigidbody2D* Crate(const Vector2& pos, const Vector2& size = {1.0f, 1.0f},
                          const std::string& name = "crate") {
    SceneObject* go = SceneObject::Create(name);
    go->transform().SetPosition(pos);
    auto* rb = go->AddComponent<Rigidbody2D>();
    go->AddComponent<BoxCollider2D>()->SetSize(size);
    return rb;
}
inline SceneObject* Zone(const Vector2& pos, const Vector2& size, const std::string& tag) {
    SceneObject* go = SceneObject::Create(tag);
    go->tag = tag;
    go->transform().SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return go;
}

class PhysicsTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so bodies from one test are not met by the
    // next.
    Engine engine;

    // Runs frames of the given length (seconds of unscaled time) until `seconds` have passed.
    void Run(float seconds, float frame = Time::fixedDeltaTime) {
        // Rounds to the nearest whole frame, so a quotient just under 50 still gives 50 frames
        // instead of 49.
        int frames = static_cast<int>(seconds / frame + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine.Frame(frame);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(Time::fixedDeltaTime);
    }
};

}  // namespace gpr::test
