#include "tools/levelgen/Trials.h"

#include <algorithm>
#include <cmath>

#include "app/content/ControllerUiScene.h"
#include "app/formats/LevelFile.h"
#include "app/harness/LevelAutopilot.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UiRect.h"
#include "vehicle/CarController.h"

namespace gpr::levelgen {

TrialResult Play(const Trial& t) {
    LevelRunOptions o;
    o.level = t.level;
    o.car = t.car;
    o.seed = t.seed;
    o.autopilot = t.driver == Driver::Autopilot;
    o.throttleOnly = t.driver == Driver::ThrottleOnly;
    o.levelDir = t.dir + "/level" + std::to_string(t.level);
    o.startX = t.startX;
    o.maxFrames = static_cast<long>(t.seconds * 60.0f);
    TrialResult out;
    out.furthest = -1e9f;
    float sinceProgress = 0.0f;
    bool stalled = false;
    o.stopWhen = [&](Engine& engine, long frame) {
        if (t.each && t.each(engine, frame))
            return true;
        auto* cc = engine.FindSingle<CarController>();
        if (cc == nullptr || !cc->Body || cc->engineBroke)
            return false;
        const float x = cc->Body->position().x;
        if (x > out.furthest + 1.0f) {
            out.furthest = x;
            sinceProgress = 0.0f;
        } else {
            sinceProgress += Time::deltaTime();
        }
        stalled = sinceProgress > t.stallSeconds;
        return stalled;
    };
    out.run = RunLevelHeadless(o);
    switch (out.run.outcome) {
        case RunOutcome::Running:
            out.outcome = stalled ? TrialOutcome::Stalled : TrialOutcome::Running;
            break;
        case RunOutcome::Finished:
            out.outcome = TrialOutcome::Finished;
            break;
        case RunOutcome::Crashed:
            out.outcome = TrialOutcome::Crashed;
            break;
    }
    return out;
}

const char* TrialOutcomeName(TrialOutcome outcome) {
    switch (outcome) {
        case TrialOutcome::Running:
            return "running";
        case TrialOutcome::Finished:
            return "finished";
        case TrialOutcome::Crashed:
            return "crashed";
        case TrialOutcome::Stalled:
            return "stalled";
    }
    return "running";
}

namespace {

// The truck is on the ground: a wheel's ground sensor touches it.
bool OnGround(const CarController& cc) {
    return !cc.stopem || !cc.stopemFr;
}

// Presses or lifts a finger on an on-screen button.
void Touch(int finger, bool down, const char* name) {
    SceneObject* go = SceneObject::Find(name);
    if (go == nullptr || !go->activeInHierarchy())
        return;
    if (auto* rt = go->GetComponent<UiRect>()) {
        InputSystem::Get().QueueTouch(finger, down ? PointerPhase::Down : PointerPhase::Up,
                                      rt->screenRect().center());
    }
}

}  // namespace

namespace {

// Stops at every x of xs (all of them when only is set; else every step from the start).
std::vector<Stop> Stops(const std::string& dir, int level, int car, float step,
                        std::optional<float> only);

}  // namespace

std::vector<Stop> CheckStops(const std::string& dir, int level, int car, float step) {
    return Stops(dir, level, car, step, std::nullopt);
}

Stop CheckStop(const std::string& dir, int level, int car, float x) {
    std::vector<Stop> one = Stops(dir, level, car, 1.0f, x);
    if (one.empty()) {
        Stop s;
        s.x = x;
        s.ended = true;
        s.how = "over water, or the truck put down there crashes";
        return s;
    }
    return one.front();
}

namespace {

std::vector<Stop> Stops(const std::string& dir, int level, int car, float step,
                        std::optional<float> only) {
    std::vector<Stop> stops;
    auto def = LoadLevel(dir + "/level" + std::to_string(level), level);
    if (!def)
        return stops;
    const LevelDefinition& L = def.value();
    auto overWater = [&L](float x) {
        for (const LevelWater& w : L.water) {
            if (x > w.from && x < w.to)
                return true;
        }
        return false;
    };
    // The ways on a player has, tried in turn: drive on; back off for a while first; rock the
    // truck (tilt back while reversing, or forward while driving) to free a wheel that has
    // lost the ground, then drive on.
    struct Way {
        const char* name;
        float back;  // seconds backing off before driving on
        int rock;    // +1 tilt back with reverse, -1 tilt forward with gas, for kRockSeconds
    };
    constexpr float kRockSeconds = 1.5f;
    const Way ways[] = {{"drive on", 0.0f, 0},
                        {"back off 2 s", 2.0f, 0},
                        {"back off 5 s", 5.0f, 0},
                        {"rock back", 0.0f, 1},
                        {"rock forward", 0.0f, -1}};
    for (float x = only.value_or(L.startX + step); x < L.levelLength - 5.0f; x += step) {
        if (only && x != *only)
            break;
        if (overWater(x))
            continue;
        Stop stop;
        stop.x = x;
        const float target = std::min(x + kWayOnAhead, L.levelLength);
        bool putDownBroken = false;
        bool anyEnded = false;
        for (const Way& way : ways) {
            Trial t;
            t.dir = dir;
            t.level = level;
            t.car = car;
            t.startX = x;
            t.driver = way.rock != 0 ? Driver::Nobody : Driver::Autopilot;
            // Frames of 1/60 s: a slow-motion zone makes them count for less.
            t.seconds = 60.0f + way.back;
            bool reached = false;
            float rockedFor = -1.0f;
            t.each = [&](Engine& engine, long frame) {
                auto* cc = engine.FindSingle<CarController>();
                if (cc == nullptr || !cc->Body)
                    return false;
                // The buttons take touches once the truck has been put down for a moment.
                if (frame == 40 && way.back > 0.0f) {
                    if (auto* pilot = engine.FindSingle<LevelAutopilot>())
                        pilot->BackOff(way.back);
                }
                if (frame == 40 && way.rock != 0) {
                    Touch(0, true, way.rock > 0 ? kBrakeButton : kGasButton);
                    Touch(1, true, way.rock > 0 ? kTiltLeftButton : kTiltRightButton);
                    rockedFor = 0.0f;
                }
                if (rockedFor >= 0.0f) {
                    rockedFor += Time::deltaTime();
                    if (rockedFor >= kRockSeconds) {
                        Touch(0, false, way.rock > 0 ? kBrakeButton : kGasButton);
                        Touch(1, false, way.rock > 0 ? kTiltLeftButton : kTiltRightButton);
                        SceneObject::Create("Autopilot")->AddComponent<LevelAutopilot>();
                        rockedFor = -1.0f;
                    }
                }
                // Let it settle where it was put down before it counts.
                if (cc->engineBroke && frame < 90)
                    putDownBroken = true;
                reached = cc->Body->position().x >= target - 0.5f;
                return reached || cc->engineBroke;
            };
            TrialResult r = Play(t);
            if (putDownBroken)
                break;
            if (reached || r.outcome == TrialOutcome::Finished) {
                stop.free = true;
                stop.how = way.name;
                break;
            }
            anyEnded = anyEnded || r.outcome == TrialOutcome::Crashed;
            stop.how += (stop.how.empty() ? "" : ", ") + std::string(way.name) + ": " +
                        TrialOutcomeName(r.outcome) + " at " +
                        std::to_string(static_cast<int>(r.furthest));
        }
        stop.ended = !stop.free && anyEnded;
        if (!putDownBroken)
            stops.push_back(stop);
    }
    return stops;
}

}  // namespace

FlipResult FlipOffKicker(const std::string& dir, int level, int car, const Kicker& kicker,
                         float runUpFrom, FlipInput input) {
    FlipResult out;
    Trial t;
    t.dir = dir;
    t.level = level;
    t.car = car;
    t.driver = Driver::Nobody;
    t.startX = runUpFrom;
    t.seconds = 40.0f;
    bool gas = false;
    bool tilt = false;
    float airborneFor = 0.0f;
    float startAngle = 0.0f;
    t.each = [&](Engine& engine, long frame) {
        auto* cc = engine.FindSingle<CarController>();
        if (cc == nullptr || !cc->Body)
            return false;
        // The driving buttons take touches once the truck has been put down for 0.5 s.
        if (!gas && frame > 30) {
            Touch(0, true, kGasButton);
            gas = true;
        }
        const float x = cc->Body->position().x;
        if (!tilt && x >= kicker.lip - 1.0f) {
            if (input.tilt)
                Touch(1, true, kTiltLeftButton);
            tilt = true;
            startAngle = cc->Body->rotation();
        }
        if (!tilt)
            return false;
        const bool crashed = cc->engineBroke;
        if (!crashed && !OnGround(*cc)) {
            airborneFor += Time::deltaTime();
            if (airborneFor > 0.2f)
                out.tookOff = true;
            return false;
        }
        if (out.tookOff || crashed) {
            // Down again: on its wheels, or on its helmet (which breaks the truck).
            out.landed = out.tookOff;
            out.crashed = crashed;
            out.backFlips = cc->backFlipTemp;
            out.airSeconds = airborneFor;
            out.turned = cc->Body->rotation() - startAngle;
            return true;
        }
        // Still on the kicker, or rolled off it without flying: give up well past the lip.
        return x > kicker.landed;
    };
    t.stallSeconds = 8.0f;
    Play(t);
    return out;
}

float RunUpFrom(const std::vector<Kicker>& kickers, size_t i, const LevelDefinition& level) {
    float from = kickers[i].foot - 12.0f;
    if (i > 0)
        from = std::max(from, kickers[i - 1].landed + 2.0f);
    for (const LevelWater& w : level.water) {
        if (w.to < kickers[i].lip && from < w.to + 4.0f)
            from = w.to + 4.0f;
    }
    return std::max(from, level.startX);
}

}  // namespace gpr::levelgen
