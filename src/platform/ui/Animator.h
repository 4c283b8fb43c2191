// Animator for UI objects: named states, each an animation clip of keyframed properties
// (position, scale, rotation, alpha, colour); Play jumps to a state, CrossFade blends into it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace gpr {

enum class AnimatedProperty {
    PositionX,  // anchored position, canvas units
    PositionY,
    ScaleX,  // local scale
    ScaleY,
    Rotation,  // degrees about z, counter-clockwise
    Alpha,     // the object's canvas group alpha, else its graphic's colour alpha
    ColorR,    // the graphic's colour
    ColorG,
    ColorB,
};

struct Keyframe {
    float time;  // seconds
    float value;
};

// One property over time; linear between keys, held before the first and after the last.
struct AnimationTrack {
    AnimatedProperty property;
    std::vector<Keyframe> keys;
    float Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    AnimationClip& Track(AnimatedProperty property, std::vector<Keyframe> keys) {
        tracks.push_back(AnimationTrack{property, std::move(keys)});
        return *this;
    }
};

class Animator : public Component {
  public:
    enum class UpdateMode { Normal, UnscaledTime };
    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1.0f;

    // Adds a state; the first one added is the state the animator starts in.
    void AddState(std::string name, AnimationClip clip);
    bool HasState(std::string_view name) const;
    // Jumps to a state at a normalised time (0 start, 1 end). Unknown states are ignored.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    // Blends from the current pose into a state over a share of the current state's length.
    void CrossFade(std::string_view state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);

    const std::string& currentState() const;
    // Time in the current state as a share of its length (grows past 1 unless it loops).
    float normalizedTime() const;
    bool IsInTransition() const { return fadeDuration_ > 0.0f; }

    void Update() override;
    // Advances by dt seconds and applies the pose (Update does this with the frame time).
    void Step(float dt);

  private:
    struct State {
        std::string name;
        AnimationClip clip;
    };
    int Find(std::string_view name) const;
    float Sample(const State& s, float time, AnimatedProperty p, bool& has) const;
    float Read(AnimatedProperty p) const;
    void Write(AnimatedProperty p, float v);
    void Apply();

    std::vector<State> states_;
    int current_ = -1;
    float time_ = 0.0f;
    int from_ = -1;
    float fromTime_ = 0.0f;
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    std::map<AnimatedProperty, float> captured_;
};

}  // namespace gpr
