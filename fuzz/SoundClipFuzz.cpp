// A sound clip, WAV or Ogg Vorbis (the file name follows the input's first bytes, as a clip's
// own name would): it loads or is refused with a message, and a clip holds whole frames, also
// one decoded only when its samples are asked for.
#include <cstring>

#include "FuzzInput.h"
#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
    const std::string path = fuzz::WriteInput(ogg ? "clip.ogg" : "clip.wav", data, size);
    auto clip = AudioClip::Load(path);
    if (!clip) {
        if (clip.error().empty())
            fuzz::Broken("refusal without a message", path);
        return 0;
    }
    const auto& c = *clip.value();
    if (c.channels() < 1 || c.channels() > 2 || c.frequency() <= 0 ||
        c.samples().size() != static_cast<size_t>(c.frames()) * static_cast<size_t>(c.channels()))
        fuzz::Broken("clip format", path);
    return 0;
}
