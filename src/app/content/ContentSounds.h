// Sounds the content builders give their components.
#pragma once

#include <string>

#include "platform/app/Log.h"
#include "platform/audio/AudioClip.h"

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

}  // namespace gpr
