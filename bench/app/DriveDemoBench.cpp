// The whole headless frame of the drivable sandbox with the autopilot (components, physics,
// terrain growth, the null renderer), beside its yardstick: a plain Box2D program stepping the
// same bodies and joints as car 0 (body, two wheels on sprung wheel joints, a torso and a head
// on limited hinges) over a 1,000-point ground chain at 50 steps a second, with no engine.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/content/ControllerUiScene.h"
#include "app/demos/DriveDemo.h"
#include "app/demos/TerrainDemo.h"
#include "platform/app/Application.h"
#include "platform/math/Random.h"
#include "platform/physics2d/box2d/World2D.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr float kDeg2Rad = 3.14159265f / 180.0f;

b2Body* Dynamic(b2World& world, b2Vec2 at) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    return world.CreateBody(&def);
}

// Gives the body its mass at a centre, keeping the shapes' inertia distribution.
void SetMass(b2Body* body, float mass, b2Vec2 center, bool keepCenter) {
    b2MassData md;
    body->GetMassData(&md);
    float scale = md.mass > 0.0f ? mass / md.mass : 1.0f;
    float iAtCenter = (md.I - md.mass * b2Dot(md.center, md.center)) * scale;
    md.mass = mass;
    if (!keepCenter)
        md.center = center;
    md.I = iAtCenter + mass * b2Dot(md.center, md.center);
    body->SetMassData(&md);
}

struct Rig {
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2WheelJoint* back = nullptr;
    b2WheelJoint* front = nullptr;

    // sensors: the sandbox's trigger circles too, 1 on the truck (one around each wheel, one
    // around the head), 2 on the ground (a coin every 2 units), 3 both; chunked: the ground in
    // 13-point strips on bodies of their own, joined by their neighbours' end points, as the
    // sandbox builds it.
    Rig(int sensors = 0, bool chunked = false) {
        // Ground: 1,000 points 0.25 apart over rolling hills, solid from above.
        std::vector<b2Vec2> pts;
        for (int i = 999; i >= 0; --i) {
            float x = 0.25f * static_cast<float>(i);
            pts.push_back({x, 2.0f * std::sin(x * 0.05f) + 0.6f * std::sin(x * 0.23f)});
        }
        auto strip = [&](size_t from, size_t to) {  // pts[from..to], right to left
            b2BodyDef gd;
            b2Body* ground = world.CreateBody(&gd);
            b2ChainShape chain;
            b2Vec2 prev = from > 0 ? pts[from - 1] : pts[from] + b2Vec2(1, 0);
            b2Vec2 next = to + 1 < pts.size() ? pts[to + 1] : pts[to] - b2Vec2(1, 0);
            chain.CreateChain(&pts[from], static_cast<int32>(to - from + 1), prev, next);
            b2FixtureDef gf;
            gf.shape = &chain;
            gf.friction = 0.9f;
            ground->CreateFixture(&gf);
        };
        if (chunked) {
            for (size_t from = 0; from + 1 < pts.size(); from += 12)
                strip(from, std::min(from + 12, pts.size() - 1));
        } else {
            strip(0, pts.size() - 1);
        }
        if ((sensors & 2) != 0) {
            for (float x = 1.0f; x < 249.0f; x += 2.0f) {
                b2BodyDef cd;
                cd.position = {x, 2.0f * std::sin(x * 0.05f) + 0.6f * std::sin(x * 0.23f) + 1.0f};
                b2CircleShape coin;
                coin.m_radius = 0.5f;
                b2FixtureDef cf;
                cf.shape = &coin;
                cf.isSensor = true;
                world.CreateBody(&cd)->CreateFixture(&cf);
            }
        }
        auto sensor = [&](b2Body* on, float radius) {
            if ((sensors & 1) == 0)
                return;
            b2CircleShape c;
            c.m_radius = radius;
            b2FixtureDef f;
            f.shape = &c;
            f.isSensor = true;
            on->CreateFixture(&f);
        };

        const b2Vec2 at(20.0f, 5.0f);
        b2Body* body = Dynamic(world, at);
        b2Vec2 outline[] = {{-1.75f, -0.3f}, {1.7f, -0.3f},  {1.85f, 0.1f},
                            {1.35f, 0.35f},  {-1.6f, 0.35f}, {-1.8f, 0.05f}};
        b2PolygonShape poly;
        poly.Set(outline, 6);
        b2FixtureDef bf;
        bf.shape = &poly;
        bf.density = 1.0f;
        bf.friction = 0.4f;
        body->CreateFixture(&bf);
        SetMass(body, 8.0f, {0.0f, -0.25f}, false);
        body->SetAngularDamping(0.8f);

        auto wheel = [&](b2Vec2 local) {
            b2Body* w = Dynamic(world, at + local);
            b2CircleShape c;
            c.m_radius = 0.55f;
            b2FixtureDef wf;
            wf.shape = &c;
            wf.density = 1.0f;
            wf.friction = 1.1f;
            w->CreateFixture(&wf);
            SetMass(w, 1.0f, {0, 0}, true);
            sensor(w, 0.63f);
            b2WheelJointDef jd;
            jd.Initialize(body, w, w->GetPosition(), {0.0f, 1.0f});
            jd.enableMotor = true;
            jd.maxMotorTorque = 260.0f;
            b2LinearStiffness(jd.stiffness, jd.damping, 3.5f, 0.7f, body, w);
            return static_cast<b2WheelJoint*>(world.CreateJoint(&jd));
        };
        back = wheel({-1.15f, -0.55f});
        front = wheel({1.2f, -0.55f});

        const b2Vec2 hip(-0.15f, 0.35f);
        b2Body* torso = Dynamic(world, at + hip + b2Vec2(0.0f, 0.35f));
        b2PolygonShape box;
        box.SetAsBox(0.175f, 0.35f);
        b2FixtureDef tf;
        tf.shape = &box;
        tf.density = 1.0f;
        torso->CreateFixture(&tf);
        SetMass(torso, 0.7f, {0, 0}, true);
        b2Body* head = Dynamic(world, at + hip + b2Vec2(0.0f, 0.93f));
        b2CircleShape hc;
        hc.m_radius = 0.2f;
        b2FixtureDef hf;
        hf.shape = &hc;
        hf.density = 1.0f;
        head->CreateFixture(&hf);
        SetMass(head, 0.3f, {0, 0}, true);
        sensor(head, 0.24f);
        auto hinge = [&](b2Body* to, b2Vec2 local, float limit) {
            b2RevoluteJointDef rd;
            rd.Initialize(body, to, at + local);
            rd.enableLimit = true;
            rd.lowerAngle = -limit * kDeg2Rad;
            rd.upperAngle = limit * kDeg2Rad;
            world.CreateJoint(&rd);
        };
        hinge(torso, hip, 10.0f);
        hinge(head, hip + b2Vec2(0.0f, 0.72f), 15.0f);
    }

    // Drives back and forth so that the rig stays on the ground however long the run.
    void Step(int n) {
        float speed = ((n / 250) % 2 == 0 ? -900.0f : 900.0f) * kDeg2Rad;
        back->SetMotorSpeed(speed);
        front->SetMotorSpeed(speed);
        world.Step(kStep, 8, 3);
    }
};

// One simulated second of the plain rig: 50 steps. range(0): which of the sandbox's sensors;
// range(1): with its ground in strips of their own.
void BM_PlainBox2DRigSimSecond(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)), state.range(1) != 0);
    int n = 0;
    for (int i = 0; i < 100; ++i)
        rig.Step(n++);
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            rig.Step(n++);
    }
    state.counters["contacts"] = static_cast<double>(rig.world.GetContactCount());
}
BENCHMARK(BM_PlainBox2DRigSimSecond)
    ->ArgNames({"sensors", "strips"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// A sandbox engine with the autopilot driving car `car` over terrain seeded by 1.
struct Sandbox {
    explicit Sandbox(int car) {
        Application::SetHeadless(true);
        PlayerPrefs::SetStore(MakeMemoryPrefsStore());
        Random::InitState(1);
        engine.GetOrAddSystem<RenderSystem>();
        DriveDemoSettings settings;
        settings.autopilot = true;
        settings.car = car;
        engine.RegisterScene("DriveDemo", -1,
                             [settings](Scene& s) { BuildDriveDemo(s, settings); });
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        engine.LoadSceneNow("DriveDemo");
    }
    ~Sandbox() { PlayerPrefs::SetStore(nullptr); }
    Engine engine;
};

// One simulated second of the sandbox (60 frames of 1/60 s) against one of the plain rig,
// taken in turn so that both see the same machine (a shared one drifts by tens of percent
// within seconds), and the sandbox's share of time outside Box2D's steps.
void BM_DriveDemoSimSecond(benchmark::State& state) {
    Sandbox sandbox(0);
    for (int i = 0; i < 60; ++i)
        sandbox.engine.Frame(1.0f / 60.0f);  // settle and start driving
    Rig rig;
    int n = 0;
    for (int i = 0; i < 100; ++i)
        rig.Step(n++);
    std::chrono::duration<double> game{};
    std::chrono::duration<double> plain{};
    detail::World2D& world = detail::World2D::Current();
    world.timeSteps = true;
    world.stepSeconds = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < 60; ++i)
            sandbox.engine.Frame(1.0f / 60.0f);
        auto mid = Clock::now();
        for (int i = 0; i < 50; ++i)
            rig.Step(n++);
        plain += Clock::now() - mid;
        game += mid - start;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["sandbox_us"] = game.count() / iterations * 1e6;
    state.counters["plain_rig_us"] = plain.count() / iterations * 1e6;
    state.counters["x_plain_rig"] = game.count() / plain.count();
    // The engine's share: the sandbox's time outside Box2D's steps (the world's own contact
    // callbacks run inside them).
    state.counters["outside_step"] = 1.0 - world.stepSeconds / game.count();
}
BENCHMARK(BM_DriveDemoSimSecond)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// An hour of simulated time, headless, frame by frame: the first and the last minute's cost
// and the process's peak memory (run one alone for a clean peak: --benchmark_filter=Hour/0).
template <typename Run>
void HourOf(benchmark::State& state, Run& run) {
    std::chrono::duration<double> first{};
    std::chrono::duration<double> last{};
    constexpr int kMinute = 60 * 60;
    for (int m = 0; m < 60; ++m) {
        auto start = Clock::now();
        for (int i = 0; i < kMinute; ++i)
            run.engine.Frame(1.0f / 60.0f);
        if (m == 0)
            first = Clock::now() - start;
        if (m == 59)
            last = Clock::now() - start;
    }
    state.counters["first_min_ms"] = first.count() * 1e3;
    state.counters["last_min_ms"] = last.count() * 1e3;
    state.counters["last_over_first"] = last.count() / first.count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The terrain demo: a camera moving right at constant speed over endless terrain.
struct TerrainRun {
    TerrainRun() {
        Application::SetHeadless(true);
        Random::InitState(1);
        engine.GetOrAddSystem<RenderSystem>();
        engine.RegisterScene("TerrainDemo", -1, [](Scene& s) { BuildTerrainDemo(s); });
        engine.LoadSceneNow("TerrainDemo");
    }
    Engine engine;
};

// range(0): 0 the sandbox with the autopilot, 1 the terrain demo.
void BM_Hour(benchmark::State& state) {
    for (auto _ : state) {
        if (state.range(0) == 0) {
            Sandbox run(0);
            HourOf(state, run);
        } else {
            TerrainRun run;
            HourOf(state, run);
        }
    }
}
BENCHMARK(BM_Hour)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// A measured frame, apart from the settling ones, so that a profiler can count just these
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(Engine& engine) {
    engine.Frame(1.0f / 60.0f);
}

void BM_DriveDemoFrame(benchmark::State& state) {
    Sandbox sandbox(static_cast<int>(state.range(0)));
    for (int i = 0; i < 60; ++i)
        sandbox.engine.Frame(1.0f / 60.0f);  // settle and start driving
    long frames = 0;
    for (auto _ : state) {
        MeasuredFrame(sandbox.engine);
        ++frames;
    }
    // Simulated seconds per wall second: 1/60 s of game time per frame.
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DriveDemoFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace gpr
