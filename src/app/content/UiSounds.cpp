#include "app/content/UiSounds.h"

#include <string>

#include "app/content/ContentSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "save/PrefKeys.h"

namespace gpr {

namespace {

// Destroys its carrier once nothing plays on it any more (in unscaled time: a paused game
// still lets a click end).
class ClickCarrier : public Component {
  public:
    void Update() override {
        auto* source = sceneObject().GetComponent<AudioSource>();
        if (source == nullptr || !source->isPlaying())
            Destroy(&sceneObject());
    }
};

void PlayClick(const AudioClipRef& clip) {
    const float volume = save::keys::SfxVolume.Get();
    if (!clip || volume <= 0.0f)
        return;
    SceneObject* go = SceneObject::Create("ButtonSound");
    KeepAcrossLoads(go);
    auto* source = go->AddComponent<AudioSource>();
    source->playOnCreate = false;
    source->ignoreListenerPause = true;
    source->clip = clip;
    source->volume = volume;
    source->Play();
    go->AddComponent<ClickCarrier>();
}

bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Decoded once: every canvas of every scene clicks with the same clip.
const AudioClipRef& ClickClip() {
    static const AudioClipRef clip = LoadContentSound("sounds/button.wav");
    return clip;
}

}  // namespace

void AddClickSound(Button& button) {
    if (const AudioClipRef& clip = ClickClip())
        button.onClick.AddListener([clip] { PlayClick(clip); });
}

void AddClickSounds(SceneObject& root, const std::vector<std::string_view>& skip) {
    for (Button* b : root.GetComponentsInChildren<Button>(true)) {
        bool own = false;
        for (std::string_view s : skip)
            own = own || EndsWith(b->sceneObject().name, s);
        if (!own)
            AddClickSound(*b);
    }
}

}  // namespace gpr
