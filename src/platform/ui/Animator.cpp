/*
 * Plays keyframe clips on the object's position, scale, rotation, alpha and colour. Each Update
 * advances the clocks in Step, and Apply then samples the current state and writes the results to
 * the object. Play cuts to a state, while CrossFade keeps the old one running as the source and
 * blends over a set time. Both apply at once, without waiting for the next Update. The current and
 * source states are indexes into the state list, negative for none.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace gpr {

namespace {

// Apply and CrossFade walk this list, so a property missing here would be neither written nor
// captured.
constexpr AnimatedProperty kAll[] = {
    AnimatedProperty::PositionX, AnimatedProperty::PositionY, AnimatedProperty::ScaleX,
    AnimatedProperty::ScaleY,    AnimatedProperty::Rotation,  AnimatedProperty::Alpha,
    AnimatedProperty::ColorR,    AnimatedProperty::ColorG,    AnimatedProperty::ColorB,
};

}  // namespace

// Keys must be in ascending time order. Values run linearly between keys and hold before the first
// and after the last: keys of 10 at 0 s and 20 at 2 s give 12.5 at 0.5 s. Two keys at the same
// time make a step, where the earlier one still counts at that exact time.
float AnimationTrack::Evaluate(float t) const {
    if (keys.empty())
        return 0.0f;
    if (t <= keys.front().time)
        return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Keyframe& a = keys[i - 1];
            const Keyframe& b = keys[i];
            float span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

void Animator::AddState(std::string name, AnimationClip clip) {
    states_.push_back(State{std::move(name), std::move(clip)});
    // The first state added becomes the current one, but nothing is written to the object until
    // the next Apply.
    if (current_ < 0) {
        current_ = 0;
        time_ = 0.0f;
    }
}

// With duplicate names the state added first is found.
int Animator::Find(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool Animator::HasState(std::string_view name) const {
    return Find(name) >= 0;
}

const std::string& Animator::currentState() const {
    // Static, so that the returned reference stays valid when there is no state.
    static const std::string none;
    return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : none;
}

float Animator::normalizedTime() const {
    if (current_ < 0)
        return 0.0f;
    float len = states_[static_cast<size_t>(current_)].clip.length;
    // The clock is not wrapped for loops, so 3 s into a 2 s clip reads 1.5.
    return len > 0 ? time_ / len : 0.0f;
}

// An unknown name leaves everything as it was. Playing the current state again restarts it, and
// any fade under way is dropped.
void Animator::Play(std::string_view state, int /*layer*/, float normalizedTime) {
    int i = Find(state);
    if (i < 0)
        return;
    current_ = i;
    time_ = normalizedTime * states_[static_cast<size_t>(i)].clip.length;
    from_ = -1;
    fadeDuration_ = 0.0f;
    Apply();
}

void Animator::CrossFade(std::string_view state, float normalizedTransitionDuration, int /*layer*/,
                         float normalizedTimeOffset) {
    int i = Find(state);
    if (i < 0)
        return;
    // The transition is a fraction of the outgoing clip's length: 0.25 from a 2 s clip fades for
    // 0.5 s. With no current state the new clip's length is used.
    float sourceLength = current_ >= 0 ? states_[static_cast<size_t>(current_)].clip.length
                                       : states_[static_cast<size_t>(i)].clip.length;
    captured_.clear();
    // Taken before Apply writes anything: these values stand in for a property that only one of
    // the two clips has.
    for (AnimatedProperty p : kAll)
        captured_[p] = Read(p);
    from_ = current_;
    // The source keeps its own clock, so a state can even fade into itself from another time.
    fromTime_ = time_;
    current_ = i;
    time_ = normalizedTimeOffset * states_[static_cast<size_t>(i)].clip.length;
    fadeDuration_ = std::max(0.0f, normalizedTransitionDuration * sourceLength);
    fadeElapsed_ = 0.0f;
    // No length to fade over makes this a plain cut.
    if (fadeDuration_ <= 0.0f)
        from_ = -1;
    Apply();
}

float Animator::Sample(const State& s, float time, AnimatedProperty p, bool& has) const {
    for (const AnimationTrack& t : s.clip.tracks) {
        if (t.property == p) {
            has = true;
            float len = s.clip.length;
            // At 5 s a looping 2 s clip is sampled at 1 s, and one that does not loop stays at 2
            // s. The first track for a property wins; has tells a missing track from a value of 0.
            float at = s.clip.loop && len > 0 ? std::fmod(time, len) : std::min(time, len);
            return t.Evaluate(at);
        }
    }
    has = false;
    return 0.0f;
}

float Animator::Read(AnimatedProperty p) const {
    SceneObject& go = sceneObject();
    Transform& t = go.transform();
    switch (p) {
        case AnimatedProperty::PositionX:
        case AnimatedProperty::PositionY: {
            auto* rt = go.GetComponent<UiRect>();
            Vector2 a = rt != nullptr ? rt->anchoredPosition() : Vector2(t.localPosition());
            return p == AnimatedProperty::PositionX ? a.x : a.y;
        }
        case AnimatedProperty::ScaleX:
            return t.localScale().x;
        case AnimatedProperty::ScaleY:
            return t.localScale().y;
        case AnimatedProperty::Rotation:
            return t.localEulerAngles().z;
        case AnimatedProperty::Alpha:
            // A CanvasGroup goes before a Graphic, in the same order as in Write, so the captured
            // value comes from where the blend will be written.
            if (auto* g = go.GetComponent<CanvasGroup>())
                return g->alpha;
            if (auto* g = go.GetComponent<Graphic>())
                return g->color.a;
            return 1.0f;
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB: {
            auto* g = go.GetComponent<Graphic>();
            if (g == nullptr)
                return 1.0f;
            return p == AnimatedProperty::ColorR
                       ? g->color.r
                       : (p == AnimatedProperty::ColorG ? g->color.g : g->color.b);
        }
    }
    return 0.0f;
}

void Animator::Write(AnimatedProperty p, float v) {
    SceneObject& go = sceneObject();
    Transform& t = go.transform();
    switch (p) {
        case AnimatedProperty::PositionX:
        case AnimatedProperty::PositionY: {
            if (auto* rt = go.GetComponent<UiRect>()) {
                // Read, changed and set as a whole, so that the other axis keeps its value.
                Vector2 a = rt->anchoredPosition();
                (p == AnimatedProperty::PositionX ? a.x : a.y) = v;
                rt->SetAnchoredPosition(a);
            }
            return;
        }
        case AnimatedProperty::ScaleX:
        case AnimatedProperty::ScaleY: {
            Vector3 s = t.localScale();
            (p == AnimatedProperty::ScaleX ? s.x : s.y) = v;
            t.SetLocalScale(s);
            return;
        }
        case AnimatedProperty::Rotation:
            // Replaces the whole local rotation: the x and y angles become 0.
            t.SetLocalEulerAngles(Vector3(0, 0, v));
            return;
        case AnimatedProperty::Alpha:
            if (auto* g = go.GetComponent<CanvasGroup>())
                g->alpha = v;
            else if (auto* gr = go.GetComponent<Graphic>())
                gr->color.a = v;
            return;
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
            if (auto* g = go.GetComponent<Graphic>())
                (p == AnimatedProperty::ColorR
                     ? g->color.r
                     : (p == AnimatedProperty::ColorG ? g->color.g : g->color.b)) = v;
            return;
    }
}

void Animator::Apply() {
    if (current_ < 0)
        return;
    const State& to = states_[static_cast<size_t>(current_)];
    bool fading = from_ >= 0 && fadeDuration_ > 0.0f;
    float w = fading ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
    for (AnimatedProperty p : kAll) {
        bool inTo = false;
        float target = Sample(to, time_, p, inTo);
        if (!fading) {
            // Properties without a track are left alone, so other code may set them.
            if (inTo)
                Write(p, target);
            continue;
        }
        const State& from = states_[static_cast<size_t>(from_)];
        bool inFrom = false;
        float source = Sample(from, fromTime_, p, inFrom);
        if (!inTo && !inFrom)
            continue;
        // A missing side is replaced by the captured value, so the property fades from or back to
        // what it was when the fade began. At 0.1 s of a 0.4 s fade w is 0.25, and going from 0 to
        // 8 writes 2.
        float held = captured_[p];
        float a = inFrom ? source : held;
        float b = inTo ? target : held;
        Write(p, a + (b - a) * w);
    }
}

void Animator::Step(float dt) {
    if (current_ < 0)
        return;
    // Speed scales the fade as well as the clips; at 0 both stand still.
    dt *= speed;
    time_ += dt;
    if (from_ >= 0) {
        fromTime_ += dt;
        fadeElapsed_ += dt;
        // Ended before Apply, so this step already writes the pure target values. Properties that
        // only the old clip had are no longer written from here on.
        if (fadeElapsed_ >= fadeDuration_) {
            from_ = -1;
            fadeDuration_ = 0.0f;
        }
    }
    Apply();
}

void Animator::Update() {
    // With unscaled time the animation keeps running while the time scale is 0, as in a pause.
    Step(updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace gpr
