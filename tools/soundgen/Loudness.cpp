/*
 * Measures loudness by filtering each channel, turning the result into power per frame, averaging
 * that over blocks and gating the blocks, then brings a sound to a target by repeating the
 * measurement. The 16-bit overload converts its input and hands over to the double one, which
 * Normalise also calls before and after each change of gain. Averages are taken on power; LUFS
 * values serve for comparisons and results.
 */
#include "tools/soundgen/Loudness.h"

#include <algorithm>
#include <cmath>

namespace gpr::soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A biquad in direct form I.
struct Biquad {
    // The coefficients are already divided by a0, so Step needs no division. The state starts at
    // zero and belongs to one channel's signal.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting filter (a high shelf for the head's effect, then the
// revised low-frequency B-curve high-pass), derived for any sample rate from their analogue
// prototypes; at 48 kHz they give the coefficients the standard lists.
Biquad Shelf(int rate) {
    const double f0 = 1681.974450955533;
    const double gain = 3.999843853973347;
    const double q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gain / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad HighPass(int rate) {
    const double f0 = 38.13547087602444;
    const double q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double ToLufs(double meanSquare) {
    // The logarithm of zero is avoided here; a very faint nonzero input can still come out below
    // -70.
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : -70.0;
}

}  // namespace

double Loudness::peakDb() const {
    return peak > 0.0 ? 20.0 * std::log10(peak) : -200.0;
}

Loudness MeasureLoudness(const std::vector<double>& samples, int channels, int rate) {
    Loudness out;
    // Any count but 2 is read as mono. In stereo a leftover odd sample counts towards the peak but
    // not towards a frame.
    const int ch = channels == 2 ? 2 : 1;
    const size_t frames = samples.size() / static_cast<size_t>(ch);
    for (double v : samples)
        out.peak = std::max(out.peak, std::fabs(v));
    if (frames == 0 || rate <= 0)
        return out;
    // K-weighted power per frame, summed over the channels (each weighs 1).
    std::vector<double> power(frames, 0.0);
    for (int c = 0; c < ch; ++c) {
        Biquad shelf = Shelf(rate);
        Biquad hp = HighPass(rate);
        for (size_t i = 0; i < frames; ++i) {
            double y = hp.Step(shelf.Step(samples[i * static_cast<size_t>(ch) + c]));
            power[i] += y * y;
        }
    }
    const size_t block = static_cast<size_t>(std::lround(0.4 * rate));
    const size_t hop = static_cast<size_t>(std::lround(0.1 * rate));
    std::vector<double> blocks;
    // Running sums over the power, so each block costs two look-ups.
    std::vector<double> sum(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i)
        sum[i + 1] = sum[i] + power[i];
    // A short sound is divided by the whole block: 4800 frames at 48 kHz fill a quarter of 19200,
    // so it reads about 6 dB below its own mean.
    if (frames <= block) {
        blocks.push_back(sum[frames] / static_cast<double>(block));
    } else {
        // Blocks start one hop apart; a tail too short to fill a block is left out.
        for (size_t at = 0; at + block <= frames; at += hop)
            blocks.push_back((sum[at + block] - sum[at]) / static_cast<double>(block));
    }
    double loudest = 0.0;
    for (double z : blocks)
        loudest = std::max(loudest, z);
    out.momentaryMax = ToLufs(loudest);
    // Gating: absolute at -70 LUFS, then relative at 10 LU below the mean of what passed.
    auto gatedMean = [&](double floorLufs) {
        double total = 0.0;
        size_t n = 0;
        for (double z : blocks) {
            // The comparison is strict, so a block of pure silence, at exactly -70, fails the
            // absolute gate.
            if (ToLufs(z) > floorLufs) {
                total += z;
                ++n;
            }
        }
        return n > 0 ? total / static_cast<double>(n) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0.0)
        return out;
    out.integrated = ToLufs(gatedMean(ToLufs(absolute) - 10.0));
    return out;
}

Loudness MeasureLoudness(const std::vector<int16_t>& samples, int channels, int rate) {
    std::vector<double> v(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        v[i] = samples[i] / 32768.0;
    return MeasureLoudness(v, channels, rate);
}

Loudness Normalise(std::vector<double>& samples, int channels, int rate, LoudnessMeasure measure,
                   double targetLufs, double ceiling) {
    // Each round starts from this copy, so the limiter never works on its own output. If the
    // target is -16 and the sound reads -22, the gain starts at 6 dB; if limiting then leaves it
    // at -17, the next round uses 7 dB.
    const std::vector<double> source = samples;
    auto level = [&](const Loudness& l) {
        return measure == LoudnessMeasure::Integrated ? l.integrated : l.momentaryMax;
    };
    Loudness now = MeasureLoudness(source, channels, rate);
    if (level(now) <= -70.0)
        return now;
    // Soft knee from 70 % of the ceiling up: below it the sound passes untouched.
    const double knee = 0.7 * ceiling;
    auto limit = [&](double v) {
        double a = std::fabs(v);
        if (a <= knee)
            return v;
        double over = (a - knee) / (ceiling - knee);
        // With ceiling 1 an input of 1.0 gives over = 1 and comes out near 0.93. tanh starts with
        // slope 1, so the curve joins the straight part without a kink.
        return std::copysign(knee + (ceiling - knee) * std::tanh(over), v);
    };
    double gainDb = targetLufs - level(now);
    for (int round = 0; round < 6; ++round) {
        const double gain = std::pow(10.0, gainDb / 20.0);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = limit(source[i] * gain);
        now = MeasureLoudness(samples, channels, rate);
        const double miss = targetLufs - level(now);
        if (std::fabs(miss) < 0.05)
            break;
        gainDb += miss;
    }
    return now;
}

}  // namespace gpr::soundgen
