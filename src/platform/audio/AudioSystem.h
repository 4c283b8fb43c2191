// The engine's audio service: owns the backend, keeps playing sources in step with their
// fields each frame and advances the backend. Headless runs get the null backend; otherwise
// OpenAL, falling back to the null backend (with a warning) when no device opens. Sound holds
// while the application is in the background.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace gpr {

class AudioSource;

class AudioSystem final : public EngineSystem {
  public:
    AudioSystem();
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // The current engine's audio system, created on first use.
    static AudioSystem& Get();

    AudioBackend& backend() { return *backend_; }

    // The game's pause of the listener. While the application is in the background the
    // backend holds every sound too, and the listener's own state is kept for its return.
    bool listenerPaused() const { return listenerPaused_; }
    void SetListenerPaused(bool paused);
    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    void Render() override;
    void EndOfFrame() override;

    // Engine side: a source that has voices to keep in step.
    void Track(AudioSource& source);

  private:
    std::unique_ptr<AudioBackend> backend_;
    void ApplyPause();

    std::vector<Ref<AudioSource>> sources_;
    float masterVolume_ = 1.0f;
    bool listenerPaused_ = false;
    bool background_ = false;
};

}  // namespace gpr
