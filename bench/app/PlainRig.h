// The drive benchmarks' yardstick: a plain Box2D program stepping the same bodies and joints
// as car 0 (body, two wheels on sprung wheel joints, a torso and a head on limited hinges) over
// a 1,000-point ground chain at 50 steps a second, with no engine. Shared by the benchmarks and
// the bare start-up program they are measured against.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gpr::bench {

constexpr float kStep = 0.02f;
constexpr float kDegToRad = 3.14159265f / 180.0f;

inline b2Body* Dynamic(b2World& world, b2Vec2 at) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    return world.CreateBody(&def);
}

// Gives the body its mass at a centre, keeping the shapes' inertia distribution.
inline void SetMass(b2Body* body, float mass, b2Vec2 center, bool keepCenter) {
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
            rd.lowerAngle = -limit * kDegToRad;
            rd.upperAngle = limit * kDegToRad;
            world.CreateJoint(&rd);
        };
        hinge(torso, hip, 10.0f);
        hinge(head, hip + b2Vec2(0.0f, 0.72f), 15.0f);
    }

    // Drives back and forth so that the rig stays on the ground however long the run.
    void Step(int n) {
        float speed = ((n / 250) % 2 == 0 ? -900.0f : 900.0f) * kDegToRad;
        back->SetMotorSpeed(speed);
        front->SetMotorSpeed(speed);
        world.Step(kStep, 8, 3);
    }
};

}  // namespace gpr::bench
