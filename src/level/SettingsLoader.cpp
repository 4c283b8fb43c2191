#include "level/SettingsLoader.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"

namespace gpr {

void SettingsLoader::Start() {
    RunSequence(StartSequence());
}

Sequence SettingsLoader::StartSequence() {
    if (SceneObject* menuMusic = SceneObject::Find(kMenuMusicObject))
        Destroy(menuMusic);
    if (coinAudio)
        coinAudio->volume = save::keys::CoinAudio.Get() == save::kAudible ? 1.0f : 0.0f;
    // Every entry runs the level twice: the first pass asks for the reload (which takes
    // effect at the end of this frame, after the write), the second plays.
    if (save::keys::Loaded.Get() == save::kLoadedReloading) {
        save::keys::Loaded.Set(save::kLoadedPlaying);
    } else {
        SceneManager::LoadScene(SceneManager::GetActiveScene().name);
        save::keys::Loaded.Set(save::kLoadedReloading);
    }
    co_await WaitEndOfFrame{};
    if (CarController* car = FindSingle<CarController>()) {
        if (car->EngineSoundS)
            car->EngineSoundS->volume = save::keys::EngineVolume.Get();
    }
}

void SettingsLoader::Update() {
    // One player for the whole stay in the levels; it survives the scene loads between them.
    if (!music_)
        music_ = SceneObject::Find(kLevelMusicObject);
    if (!music_ && musicPrefab) {
        SceneObject* go = Instantiate(*musicPrefab);
        KeepAcrossLoads(go);
        music_ = go;
    }
    if (!music_)
        return;
    if (auto* source = music_->GetComponent<AudioSource>()) {
        source->volume = save::keys::MusicVolume.Get();
        source->pitch = Time::timeScale();
    }
}

}  // namespace gpr
