/*
 * Chooses a backend, tracks the sources that have voices and drives both from the engine's frame
 * hooks. Render notices a change between foreground and background, then lets each tracked source
 * push its fields; EndOfFrame advances the backend. AudioListener is a static front that forwards
 * to the current engine's system.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/base/Log.h"
#include "platform/time/Time.h"

namespace gpr {

namespace {

std::unique_ptr<AudioBackend> DefaultBackend() {
    if (Application::isHeadless())
        return std::make_unique<NullAudioBackend>();
    auto openal = CreateOpenAlBackend();
    if (openal)
        return std::move(openal).value();
    // A missing device is not fatal: voices then run on the null backend's clock, so game code
    // sees them start and end as usual.
    Log::Warning("No sound: " + openal.error());
    return std::make_unique<NullAudioBackend>();
}

}  // namespace

AudioSystem::AudioSystem() : AudioSystem(DefaultBackend()) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Get() {
    return Engine::Current().GetOrAddSystem<AudioSystem>();
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->SetMasterVolume(masterVolume_);
}

void AudioSystem::SetListenerPaused(bool paused) {
    listenerPaused_ = paused;
    ApplyPause();
}

void AudioSystem::ApplyPause() {
    // Two independent reasons hold the sound. If the game paused the listener before the
    // application went to the background, coming back clears only background_ and the hold stays.
    const bool hold = listenerPaused_ || background_;
    if (backend_->paused() != hold)
        backend_->SetPaused(hold);
}

void AudioSystem::Track(AudioSource& source) {
    sources_.emplace_back(&source);
}

void AudioSystem::Render() {
    if (background_ != Application::inBackground()) {
        background_ = Application::inBackground();
        ApplyPause();
    }
    // The predicate also does the per-frame sync. A source that was destroyed reads as null and is
    // dropped, as is one with no voices left.
    std::erase_if(sources_, [&](const Ref<AudioSource>& ref) {
        AudioSource* s = ref.get();
        return s == nullptr || !s->SyncVoices(*backend_);
    });
}

void AudioSystem::EndOfFrame() {
    backend_->Update(Time::unscaledDeltaTime());
}

bool AudioListener::pause() {
    return AudioSystem::Get().listenerPaused();
}

void AudioListener::SetPause(bool paused) {
    AudioSystem::Get().SetListenerPaused(paused);
}

float AudioListener::volume() {
    return AudioSystem::Get().masterVolume();
}

void AudioListener::SetVolume(float volume) {
    AudioSystem::Get().SetMasterVolume(volume);
}

}  // namespace gpr
