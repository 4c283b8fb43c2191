// Loudness of a sound as ITU-R BS.1770-4 defines it: K-weighted mean square over 400 ms blocks
// that overlap by 75 %, in LUFS. Integrated loudness gates out blocks below -70 LUFS and then
// those more than 10 LU below the mean of the rest; the momentary maximum is the loudest single
// block. A sound shorter than one block is measured as one block padded with silence, which is
// how a listener hears a short click next to a long sound.
#pragma once

#include <cstdint>
#include <vector>

namespace gpr::soundgen {

struct Loudness {
    double integrated = -70.0;    // LUFS; -70 or below: silence
    double momentaryMax = -70.0;  // LUFS
    double peak = 0.0;            // largest sample magnitude, 1 = full scale
    double peakDb() const;        // dBFS
};

// Interleaved samples (channels 1 or 2) at rate Hz, full scale 1.0.
Loudness MeasureLoudness(const std::vector<double>& samples, int channels, int rate);
// The same for 16-bit samples.
Loudness MeasureLoudness(const std::vector<int16_t>& samples, int channels, int rate);

// How a sound is brought to its level.
enum class LoudnessMeasure { Integrated, MomentaryMax };

// Scales the samples so the chosen measure reads targetLufs, with a soft limiter that keeps
// every sample within ceiling (full scale 1.0); the limiter's loss is made up by a few rounds
// of measuring again. Returns the loudness reached.
Loudness Normalise(std::vector<double>& samples, int channels, int rate, LoudnessMeasure measure,
                   double targetLufs, double ceiling);

}  // namespace gpr::soundgen
