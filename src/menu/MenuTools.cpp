/*
 * Clears what a level may have left behind when the menu starts, then looks after the menu music.
 * Start resets time and audio, removes the level's music object and writes the first-run defaults;
 * Update finds or creates the player and gives it the stored volume. The remaining methods are
 * single actions for controls, and those that take an object ignore null.
 */
#include "menu/MenuTools.h"

#include "level/SettingsLoader.h"
#include "menu/MenuConfig.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "save/PrefKeys.h"

namespace gpr {

void MenuTools::Start() {
    // Time scale and listener pause are engine-wide: a level left in slow motion or paused
    // would otherwise leave the chooser's snap slow or stopped and the menu silent.
    Time::SetTimeScale(1.0f);
    AudioListener::SetPause(false);
    if (SceneObject* levelMusic = SceneObject::Find(kLevelMusicObject))
        Destroy(levelMusic);
    save::WriteFirstRunDefaults();
}

void MenuTools::Update() {
    // Looks for an existing player before creating one, so a player kept from an earlier visit to
    // the menu is reused instead of doubled.
    if (!music_)
        music_ = SceneObject::Find(kMenuMusicObject);
    if (!music_ && manuMusic) {
        SceneObject* go = Instantiate(*manuMusic);
        KeepAcrossLoads(go);
        music_ = go;
    }
    if (!music_)
        return;
    // Read again on each update, so a changed volume setting is heard without any notification.
    if (auto* source = music_->GetComponent<AudioSource>())
        source->volume = save::keys::MusicVolume.Get();
}

void MenuTools::OpenGooglePlay(const std::string& packageName) {
    // The Android address needs no configured host; elsewhere, without a usable store host the URL
    // is empty and nothing opens.
    if (Application::platform() == "Android") {
        (void)Application::OpenURL("market://details?id=" + PercentEncode(packageName));
        return;
    }
    std::string url = StorePageUrl(MenuConfig::Current(), packageName);
    if (!url.empty())
        (void)Application::OpenURL(url);
}

void MenuTools::RateAPP(const std::string& packageName) {
    OpenGooglePlay(packageName);
}

void MenuTools::SetTrue(SceneObject* target) {
    if (target != nullptr)
        target->SetActive(true);
}

void MenuTools::SetFalse(SceneObject* target) {
    if (target != nullptr)
        target->SetActive(false);
}

void MenuTools::ToggleObject(SceneObject* target) {
    if (target != nullptr)
        target->SetActive(!target->activeSelf());
}

void MenuTools::LoadLevel(const std::string& name) {
    SceneManager::LoadScene(name);
}

void MenuTools::LoadLevelAsync(const std::string& name) {
    SceneManager::LoadSceneAsync(name);
}

void MenuTools::OpenURL(const std::string& url) {
    (void)Application::OpenURL(url);
}

void MenuTools::Exit() {
    Application::Quit();
}

}  // namespace gpr
