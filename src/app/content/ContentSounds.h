// Sounds the content builders give their components.
#pragma once

#include <string>

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

// A clip from the data folder ("sounds/coin.wav"); a file that fails is reported and gives none,
// so the component that would play it stays silent.
inline AudioClipRef LoadContentSound(const std::string& relativePath) {
    auto clip = AudioClip::LoadFromData(relativePath);
    if (!clip) {
        Log::Warning(clip.error());
        return nullptr;
    }
    return clip.value();
}

// A music player template: the clip looping from the start, silent until the scene's settings
// component applies "MusicVolume" (every frame).
inline std::shared_ptr<ObjectTemplate> MusicTemplate(const std::string& name,
                                                     const std::string& relativePath) {
    AudioClipRef music = LoadContentSound(relativePath);
    auto t = std::make_shared<ObjectTemplate>();
    t->name = name;
    t->build = [music](SceneObject& root) {
        auto* source = root.AddComponent<AudioSource>();
        source->clip = music;
        source->loop = true;
        source->playOnCreate = true;
        source->volume = 0.0f;
    };
    return t;
}

}  // namespace gpr
