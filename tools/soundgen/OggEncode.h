// Ogg Vorbis encoding of the long sounds (music), through libvorbisenc. The encoder is
// deterministic: the same samples give the same file with the same library.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Result.h"

namespace gpr::soundgen {

// Encodes interleaved 16-bit samples (channels 1 or 2) at rate Hz with Vorbis variable-bitrate
// quality -0.1 (smallest) .. 1.0 (best).
Result<std::vector<uint8_t>> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                                       float quality);

}  // namespace gpr::soundgen
