// Cost of the 2D physics: the demo rig (body, two wheels on wheel joints, a three-part driver
// on hinge joints) driving over 1,000 ground points in 10 edge-collider chunks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/physics2d/EdgeCollider2D.h"

#include "platform/physics2d/PhysicsDemo.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

// Drives back and forth so that the rig stays on the ground however long the run.
class ShuttleDrive : public Component {
  public:
    DemoRig rig;
    int steps = 0;
    void PhysicsStep() override {
        rig.Drive((steps / 250) % 2 == 0 ? -900.0f : 900.0f);
        ++steps;
    }
};

void Setup(bool interpolate) {
    BuildDemoGround();
    SceneObject* driver = SceneObject::Create("driver");
    auto* drive = driver->AddComponent<ShuttleDrive>();
    drive->rig = BuildDemoRig({.position = {20.0f, 6.0f}, .interpolate = interpolate});
}

// One frame of exactly one fixed step (its time is the cost of a step): components'
// PhysicsStep, the physics step, writing poses and delivering events.
void BM_RigFixedStep(benchmark::State& state) {
    Engine engine;
    Setup(false);
    for (int i = 0; i < 100; ++i)
        engine.Frame(Time::fixedDeltaTime);
    for (auto _ : state)
        engine.Frame(Time::fixedDeltaTime);
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Time::fixedDeltaTime,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RigFixedStep)->Unit(benchmark::kMicrosecond);

// Frames at 144 per second with interpolated bodies: most frames only blend poses.
void BM_RigFrameAt144Interpolated(benchmark::State& state) {
    Engine engine;
    Setup(true);
    for (int i = 0; i < 300; ++i)
        engine.Frame(1.0f / 144.0f);
    for (auto _ : state)
        engine.Frame(1.0f / 144.0f);
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 144.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RigFrameAt144Interpolated)->Unit(benchmark::kMicrosecond);

// A frame with one fixed step over range(0) ground strips of 13 points in a row, one of which
// leaves or comes back each frame, so that every step joins the strips' ends anew.
void BM_StripJoinFrame(benchmark::State& state) {
    Engine engine;
    const int strips = static_cast<int>(state.range(0));
    std::vector<SceneObject*> objects;
    for (int c = 0; c < strips; ++c) {
        std::vector<Vector2> points;
        for (int i = 0; i <= 12; ++i) {
            float x = 3.0f * static_cast<float>(c) + 0.25f * static_cast<float>(i);
            points.push_back({x, std::sin(x * 0.1f)});
        }
        SceneObject* go = SceneObject::Create("strip");
        go->AddComponent<EdgeCollider2D>()->SetPoints(std::move(points));
        objects.push_back(go);
    }
    engine.Frame(Time::fixedDeltaTime);
    SceneObject* toggled = objects[objects.size() / 2];
    for (auto _ : state) {
        toggled->SetActive(!toggled->activeSelf());
        engine.Frame(Time::fixedDeltaTime);
    }
}
BENCHMARK(BM_StripJoinFrame)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gpr
