/*
 * Turns a source's fields into backend voices and keeps track of them by id. Play and PlayOnce
 * start voices and register the source with AudioSystem, whose Render then calls SyncVoices each
 * frame to push the current fields and drop ended voices. Once SyncVoices returns false the system
 * forgets the source, and the next successful start registers it again. Disabling or destroying
 * the source goes through Stop.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"

namespace gpr {

namespace {

// The backend of the running engine, or null while no audio system exists (engine shutdown).
AudioBackend* ExistingBackend() {
    // AudioSystem::Get would add a system on demand; looking it up here instead keeps a late Stop
    // or query from creating one.
    if (!Engine::HasCurrent())
        return nullptr;
    AudioSystem* sys = Engine::Current().GetSystem<AudioSystem>();
    return sys != nullptr ? &sys->backend() : nullptr;
}

}  // namespace

float AudioSource::EffectiveVolume(float scale) const {
    // Only the field is capped at 1, not the product: volume 1.5 with scale 0.5 gives 0.5, while
    // volume 0.5 with scale 3 gives 1.5.
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(scale, 0.0f);
}

// The device cannot play backwards: the sign stays in the field, the magnitude is played.
float AudioSource::EffectivePitch() const {
    return std::fabs(pitch);
}

void AudioSource::Register() {
    // The flag outlives Stop until the next SyncVoices, so Stop followed by Play in one frame does
    // not list the source twice.
    if (registered_)
        return;
    registered_ = true;
    AudioSystem::Get().Track(*this);
}

void AudioSource::Play() {
    AudioBackend& backend = AudioSystem::Get().backend();
    // The old voice ends before the clip is checked, so Play with an empty clip still silences it.
    if (main_ != 0)
        backend.Stop(main_);
    main_ = 0;
    if (!clip)
        return;
    main_ = backend.Start(
        VoiceParams{clip, EffectiveVolume(1.0f), EffectivePitch(), loop, ignoreListenerPause});
    if (main_ != 0)
        Register();
}

void AudioSource::Stop() {
    AudioBackend* backend = ExistingBackend();
    if (backend != nullptr) {
        if (main_ != 0)
            backend->Stop(main_);
        for (const OneShot& s : oneShots_)
            backend->Stop(s.voice);
    }
    main_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOnce(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot)
        return;
    VoiceId v = AudioSystem::Get().backend().Start(VoiceParams{
        oneShot, EffectiveVolume(volumeScale), EffectivePitch(), false, ignoreListenerPause});
    if (v == 0)
        return;
    oneShots_.push_back(OneShot{v, volumeScale});
    Register();
}

bool AudioSource::isPlaying() const {
    AudioBackend* backend = ExistingBackend();
    return backend != nullptr && main_ != 0 && backend->IsActive(main_);
}

float AudioSource::time() const {
    AudioBackend* backend = ExistingBackend();
    return backend != nullptr && main_ != 0 ? backend->PlaybackTime(main_) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnCreate && clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

bool AudioSource::SyncVoices(AudioBackend& backend) {
    if (main_ != 0) {
        if (backend.IsActive(main_)) {
            backend.SetVolume(main_, EffectiveVolume(1.0f));
            backend.SetPitch(main_, EffectivePitch());
            backend.SetLoop(main_, loop);
        } else {
            main_ = 0;
        }
    }
    // Ended one-shots go first; the rest keep their own scale, so a changed volume field can be
    // multiplied in anew.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !backend.IsActive(s.voice); });
    for (const OneShot& s : oneShots_) {
        backend.SetVolume(s.voice, EffectiveVolume(s.scale));
        backend.SetPitch(s.voice, EffectivePitch());
    }
    registered_ = main_ != 0 || !oneShots_.empty();
    return registered_;
}

}  // namespace gpr
