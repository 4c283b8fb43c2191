/*
 * Renders a whole looping tune from a table of styles, adding each sound sample by sample into a
 * stereo buffer. ComposeMusic finds the style by name; its Composer walks the form section by
 * section, and a section's layer bits decide which instruments play in its bars. Chords and
 * melodies stay scale degrees until DegreeNote turns them into MIDI notes. Lead, bell and arpeggio
 * also feed a second buffer, from which the echo is made once the sections are in. The lead and
 * the drums each draw on a seeded noise source in call order, so reordering calls changes the
 * sound.
 */
#include "tools/soundgen/Music.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/soundgen/Synth.h"

namespace gpr::soundgen {

namespace {

constexpr int kStepsPerBar = 16;  // sixteenth notes in 4/4

enum class Drums { Rock, Four, Half, Shuffle };
enum class Lead { Pulse, Saw, Bell };
enum class BassLine { Eighths, Octaves, Whole, RootFifth };

// What a section plays.
enum Layer : unsigned {
    kPad = 1u << 0,
    kBass = 1u << 1,
    kKick = 1u << 2,
    kSnare = 1u << 3,
    kHats = 1u << 4,
    kLead = 1u << 5,
    kArp = 1u << 6,
    kBell = 1u << 7,
    // Arpeggio and bell are left out, so a form adds them by name where it wants them.
    kAll = kPad | kBass | kKick | kSnare | kHats | kLead,
};

enum class Part { Intro, A, B, Break, Outro };

struct Section {
    Part part;
    int bars;
    unsigned layers;
    bool variation = false;  // the second time a part comes: its melody answers differently
};

struct Style {
    const char* name;
    const char* what;
    double bpm;
    int root;                  // MIDI note of the key's tonic, in the lead's octave
    std::array<int, 7> scale;  // semitones above the tonic
    std::vector<int> intro;    // chords as scale degrees, one a bar, repeated over a section
    std::vector<int> verse;
    std::vector<int> chorus;
    std::vector<int> bridge;
    Drums drums;
    Lead lead;
    BassLine bass;
    double swing;   // how late the off sixteenths come, in sixteenths (0 straight)
    double bright;  // scales the filters' cutoffs
    uint32_t seed;
    std::vector<Section> form;
};

// The scales list seven offsets rising from 0 and staying below 12, as DegreeNote indexes them
// with 0 to 6 and adds whole octaves itself.
const std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
const std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
const std::array<int, 7> kPhrygianDominant{0, 1, 4, 5, 7, 8, 10};
const std::array<int, 7> kDorian{0, 2, 3, 5, 7, 9, 10};

// Builds the table anew on each call; a caller that keeps a reference to a Style must keep the
// vector alive too.
std::vector<Style> Styles() {
    std::vector<Style> s;
    // A piece's length follows from form and tempo: 4 + 8 + 8 + 8 + 4 = 32 bars of four beats at
    // 112 bpm make about 68.6 s.
    s.push_back(Style{"menu",
                      "menu music: a relaxed major tune, 112 bpm",
                      112,
                      72,
                      kMajor,
                      {0, 3, 0, 4},
                      {0, 4, 5, 3},
                      {3, 4, 2, 5},
                      {5, 3, 1, 4},
                      Drums::Rock,
                      Lead::Pulse,
                      BassLine::RootFifth,
                      0.0,
                      1.0,
                      101,
                      {{Part::Intro, 4, kPad | kBass | kHats | kBell},
                       {Part::A, 8, kAll},
                       {Part::B, 8, kAll | kArp},
                       {Part::A, 8, kAll | kBell, true},
                       {Part::Outro, 4, kPad | kBass | kKick | kHats | kBell}}});
    s.push_back(Style{"grass",
                      "level music, green hills: an upbeat major drive, 140 bpm",
                      140,
                      67,
                      kMajor,
                      {0, 0, 3, 4},
                      {0, 5, 3, 4},
                      {3, 0, 4, 5},
                      {5, 4, 3, 4},
                      Drums::Four,
                      Lead::Saw,
                      BassLine::Octaves,
                      0.0,
                      1.1,
                      202,
                      {{Part::Intro, 4, kBass | kKick | kHats},
                       {Part::A, 8, kAll},
                       {Part::B, 8, kAll | kArp},
                       {Part::Break, 4, kPad | kKick | kBell},
                       {Part::A, 8, kAll, true},
                       {Part::B, 8, kAll | kArp, true},
                       {Part::Outro, 4, kBass | kKick | kSnare | kHats}}});
    s.push_back(Style{"desert",
                      "level music, desert: a swaying phrygian groove, 128 bpm",
                      128,
                      64,
                      kPhrygianDominant,
                      {0, 1, 0, 1},
                      {0, 1, 0, 6},
                      {5, 1, 0, 0},
                      {3, 1, 6, 0},
                      Drums::Shuffle,
                      Lead::Pulse,
                      BassLine::Eighths,
                      0.5,
                      0.9,
                      303,
                      {{Part::Intro, 4, kBass | kKick | kHats | kPad},
                       {Part::A, 8, kAll},
                       {Part::B, 8, kAll | kArp},
                       {Part::Break, 4, kPad | kBell | kKick},
                       {Part::B, 8, kAll | kArp, true},
                       {Part::Outro, 4, kBass | kKick | kSnare | kHats}}});
    s.push_back(Style{"snow",
                      "level music, snow: a minor tune with bells, half-time, 118 bpm",
                      118,
                      74,
                      kMinor,
                      {0, 5, 0, 6},
                      {0, 5, 2, 6},
                      {3, 0, 4, 5},
                      {5, 6, 0, 0},
                      Drums::Half,
                      Lead::Bell,
                      BassLine::Whole,
                      0.0,
                      0.8,
                      404,
                      {{Part::Intro, 4, kPad | kBell | kHats},
                       {Part::A, 8, kAll | kBell},
                       {Part::B, 8, kAll | kArp},
                       {Part::A, 8, kAll, true},
                       {Part::Outro, 4, kPad | kBass | kKick | kBell}}});
    s.push_back(Style{"night",
                      "level music, night: a dark dorian drive with a pulsing arpeggio, 104 bpm",
                      104,
                      69,
                      kDorian,
                      {0, 0, 6, 6},
                      {0, 5, 6, 4},
                      {5, 6, 0, 0},
                      {3, 4, 5, 6},
                      Drums::Half,
                      Lead::Saw,
                      BassLine::Eighths,
                      0.0,
                      0.75,
                      505,
                      {{Part::Intro, 4, kPad | kArp | kBass},
                       {Part::A, 8, kAll | kArp},
                       {Part::B, 8, kAll | kArp},
                       {Part::Break, 4, kPad | kBell | kArp},
                       {Part::Outro, 4, kPad | kBass | kKick | kSnare | kHats | kArp}}});
    return s;
}

// The outro reuses the intro's chords, so the loop closes on the progression it opens with. The
// reference points into st and is valid only as long as st is.
const std::vector<int>& Chords(const Style& st, Part part) {
    switch (part) {
        case Part::Intro:
        case Part::Outro:
            return st.intro;
        case Part::A:
            return st.verse;
        case Part::B:
            return st.chorus;
        case Part::Break:
            return st.bridge;
    }
    return st.verse;
}

// The MIDI note of scale degree d (any integer: 7 is the tonic an octave up) from the tonic.
int DegreeNote(const Style& st, int d) {
    // Integer division rounds towards zero, so negative degrees are rounded down by hand: -1 gives
    // octave -1 and index 6, the scale note just below the tonic. Degree 9 gives octave 1 and
    // index 2.
    int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
    int i = d - octave * 7;
    return st.root + 12 * octave + st.scale[static_cast<size_t>(i)];
}

bool InChord(int degree, int chord) {
    // The double remainder keeps negative differences within 0 to 6: degree 1 on chord 4 gives -3,
    // then 4, the fifth of the triad. Octaves are ignored.
    int rel = ((degree - chord) % 7 + 7) % 7;
    return rel == 0 || rel == 2 || rel == 4;
}

struct Note {
    int step;    // sixteenths from the section's start
    int length;  // sixteenths
    int degree;
};

// Two bars of melody over chords c0, c1: onsets from a rhythm table, chord tones on the
// strong beats, steps in between, a contour that rises then falls.
std::vector<Note> Phrase(Noise& rng, int c0, int c1, int& pitch, bool cadence) {
    // Each row rises and stays below 16, as note lengths come from the gap to the next onset. Row
    // order matters: a second bar draws from a range four shorter, which leaves the last four rows
    // to first bars.
    static const std::vector<std::vector<int>> rhythms = {
        {0, 4, 8, 12},       {0, 2, 4, 8, 10, 12},  {0, 3, 6, 8, 12},
        {0, 4, 6, 8, 14},    {0, 2, 4, 6, 8},       {0, 8},
        {2, 4, 6, 10, 12},   {0, 3, 6, 10, 12, 14}, {0, 6, 8, 10, 12},
        {0, 2, 3, 4, 8, 12},
    };
    std::vector<Note> out;
    for (int bar = 0; bar < 2; ++bar) {
        const int chord = bar == 0 ? c0 : c1;
        // The phrase's second bar is sparser, so it breathes; a cadence ends on a long tonic.
        std::vector<int> r = rhythms[static_cast<size_t>(
            rng.Below(static_cast<int>(bar == 0 ? rhythms.size() : rhythms.size() - 4)))];
        // This replaces a row already drawn, so the draw still uses up a random number; skipping
        // it would change the notes that follow.
        if (bar == 1 && cadence)
            r = {0, 4, 8};
        for (size_t k = 0; k < r.size(); ++k) {
            const int s = r[k];
            const int next = k + 1 < r.size() ? r[k + 1] : kStepsPerBar;
            const bool strong = s == 0 || s == 8;
            const int rising = bar == 0 ? 1 : -1;
            if (strong) {
                // The nearest chord tone, leaning in the contour's direction.
                int best = pitch;
                // A tone of the triad is at most one degree away, so a hit comes by d = 1. From
                // pitch 4 on chord 5 the rising bar tries 4, then takes 5. In the second bar
                // rising is -1, so up points downwards and lower tones are tried first.
                for (int d = 0; d <= 3; ++d) {
                    int up = pitch + d * rising;
                    int down = pitch - d * rising;
                    if (InChord(up, chord)) {
                        best = up;
                        break;
                    }
                    if (InChord(down, chord)) {
                        best = down;
                        break;
                    }
                }
                pitch = best;
            } else {
                double r01 = rng.Unit();
                // Below 0.65 the line moves one degree, below 0.85 two, and otherwise it repeats
                // the pitch. The direction is drawn even for a repeat, so both cases use up two
                // random numbers.
                int move = r01 < 0.65 ? 1 : (r01 < 0.85 ? 2 : 0);
                int dir = rng.Unit() < 0.7 ? rising : -rising;
                pitch += move * dir;
            }
            // Degrees 0 to 11 run from the tonic to the fifth above its octave. Clamping pitch
            // itself also bounds where the next note starts.
            pitch = std::clamp(pitch, 0, 11);
            int length = next - s;
            if (bar == 1 && cadence && k + 1 == r.size()) {
                // Both 0 and 7 are the tonic; a line above degree 4 ends on the upper one. The
                // note starts at step 8, so it gets length 8, or 7 when a rest is taken.
                pitch = pitch > 4 ? 7 : 0;
                length = kStepsPerBar - s;
            }
            // Short rests between notes keep the line articulate.
            if (length > 2 && rng.Unit() < 0.3)
                length -= 1;
            out.push_back({bar * kStepsPerBar + s, std::max(1, length), pitch});
        }
    }
    return out;
}

// Eight bars of melody: a phrase, its answer (same rhythm, notes fitted to the new chords), a
// new phrase, and a cadence.
std::vector<Note> Melody(const std::vector<int>& chords, int bars, uint32_t seed, bool variation) {
    Noise rng(seed);
    std::vector<Note> out;
    // Phrase changes this through its reference, so each newly made phrase goes on from where the
    // last such phrase ended.
    int pitch = 4;
    std::vector<Note> first;
    for (int p = 0; p * 2 < bars; ++p) {
        // Four chords cycle under eight bars: p = 2 covers bars 4 and 5 and takes chords 0 and 1
        // again. The list must not be empty, as its size is the divisor.
        const int c0 = chords[static_cast<size_t>((p * 2) % chords.size())];
        const int c1 = chords[static_cast<size_t>((p * 2 + 1) % chords.size())];
        const bool cadence = (p * 2 + 2) % 8 == 0 || p * 2 + 2 >= bars;
        std::vector<Note> phrase;
        // The answer draws nothing from rng and leaves pitch alone, so the third phrase carries on
        // from the end of the first. A variation composes a new phrase here instead.
        if (p % 4 == 1 && !first.empty() && !variation) {
            // The answer: the first phrase moved onto these chords.
            phrase = first;
            for (Note& n : phrase) {
                const int chord = n.step < kStepsPerBar ? c0 : c1;
                // Only notes at the start or middle of a bar are refitted. Degree 3 on chord 5 is
                // outside the triad and so is 4, so the note drops to 2.
                if ((n.step % 8) == 0 && !InChord(n.degree, chord))
                    n.degree =
                        std::clamp(n.degree + (InChord(n.degree + 1, chord) ? 1 : -1), 0, 11);
            }
        } else {
            phrase = Phrase(rng, c0, c1, pitch, cadence);
        }
        if (p % 4 == 0)
            first = phrase;
        for (Note n : phrase) {
            // Steps so far count from the phrase's start; first keeps them that way, or the answer
            // would carry a wrong offset. At p = 2, step 20 becomes 84.
            n.step += p * 2 * kStepsPerBar;
            out.push_back(n);
        }
    }
    return out;
}

// Good for one Compose call, since that call moves mix_ out. It keeps a reference to the Style,
// which must outlive it.
class Composer {
  public:
    explicit Composer(const Style& st)
        : st_(st),
          step_(60.0 / st.bpm / 4.0),
          barsTotal_(CountBars(st)),
          mix_(barsTotal_ * kStepsPerBar * step_, kMusicRate, 2, true),
          echo_(mix_.frames() / static_cast<double>(kMusicRate), kMusicRate, 2, true),
          rng_(st.seed) {}

    static int CountBars(const Style& st) {
        int n = 0;
        for (const Section& s : st.form)
            n += s.bars;
        return n;
    }

    Buffer Compose() {
        int bar = 0;
        int index = 0;
        for (const Section& s : st_.form) {
            PlaySection(s, bar, index++);
            bar += s.bars;
        }
        // The echo has to wait until the last section has written to echo_, because repeats from
        // the end are folded back to the start.
        ApplyEcho();
        return std::move(mix_);
    }

  private:
    // Seconds at a sixteenth step from the start, with swing on the off sixteenths.
    double At(double step) const {
        double whole = std::floor(step);
        double t = step * step_;
        // Even sixteenths stay on the grid. At 128 bpm a step is about 0.117 s, so swing 0.5
        // delays odd ones by 0.5 * 0.117 * 0.5, about 0.029 s.
        if (static_cast<long>(whole) % 2 == 1)
            t += st_.swing * step_ * 0.5;
        return t;
    }

    void PlaySection(const Section& s, int firstBar, int index) {
        const std::vector<int>& chords = Chords(st_, s.part);
        const int base = firstBar * kStepsPerBar;
        for (int b = 0; b < s.bars; ++b) {
            const int chord = chords[static_cast<size_t>(b % chords.size())];
            const int at = base + b * kStepsPerBar;
            const bool last = b == s.bars - 1;
            if (s.layers & kPad)
                Pad(at, chord);
            if (s.layers & kBass)
                BassBar(at, chord, s.part == Part::Intro && b < 2);
            DrumBar(s, at, b, last, index);
            if (s.layers & kArp)
                ArpBar(at, chord);
        }
        if (s.layers & kLead) {
            // The seed depends on the part, not on its place, so a plain repeat of a part gets the
            // same notes. For the menu style, A gives 101 * 31 + 7 = 3138 and its variation 4138.
            const uint32_t seed =
                st_.seed * 31u + static_cast<uint32_t>(s.part) * 7u + (s.variation ? 1000u : 0u);
            for (const Note& n : Melody(chords, s.bars, seed, s.variation))
                LeadNote(base + n.step, n.length, DegreeNote(st_, n.degree), 0.0);
            // The same seed makes Melody return the same notes again, so the second line runs in
            // parallel. Its degrees can go down to -2, which DegreeNote accepts.
            if (s.variation) {
                // The second time round a quieter line a third below joins in.
                for (const Note& n : Melody(chords, s.bars, seed, s.variation))
                    LeadNote(base + n.step, n.length, DegreeNote(st_, n.degree - 2), 0.45);
            }
        }
        if (s.layers & kBell) {
            // One broken chord every second bar, at steps 0, 6 and 12 and an octave up: chord 3
            // gives degrees 10, 12 and 14.
            for (int b = 0; b < s.bars; b += 2) {
                const int chord = chords[static_cast<size_t>(b % chords.size())];
                for (int k = 0; k < 3; ++k)
                    Bell(base + b * kStepsPerBar + k * 6, DegreeNote(st_, chord + 2 * k + 7), 0.14);
            }
        }
    }

    // ---- instruments ----------------------------------------------------------------------

    void LeadNote(int step, int length, int midi, double harmony) {
        const double start = At(step) + (rng_.Unit() - 0.5) * 0.004;
        const double len = length * step_;
        const double hz = NoteHz(midi);
        const double amp = (harmony > 0.0 ? 0.10 * harmony : 0.16) * (0.9 + 0.2 * rng_.Unit());
        const double pan = harmony > 0.0 ? 0.35 : -0.1;
        if (st_.lead == Lead::Bell) {
            Bell(step, midi, harmony > 0.0 ? 0.09 : 0.2);
            return;
        }
        const long first = mix_.FrameAt(start);
        // Running 0.12 s beyond the note's length leaves room for the 0.1 s passed to Adsr as its
        // last time.
        const long count = mix_.FrameAt(len + 0.12);
        StateVariable f;
        double phase = 0.0;
        double phase2 = 0.0;
        for (long i = 0; i < count; ++i) {
            const double t = i / static_cast<double>(kMusicRate);
            // Vibrato sets in after 0.18 s, so short notes stay steady. The 0.12 is in semitones,
            // hence the division by 12 in the next step.
            const double vib = t > 0.18 ? 0.12 * std::sin(2.0 * kPi * 5.5 * t) : 0.0;
            const double f0 = hz * std::pow(2.0, vib / 12.0);
            const double env = Adsr(t, len, 0.008, 0.12, 0.7, 0.1);
            double v;
            if (st_.lead == Lead::Pulse) {
                v = Pulse(phase, 0.32 + 0.12 * std::sin(2.0 * kPi * 0.7 * t));
            } else {
                v = 0.5 * (Oscillator(Wave::Saw, phase) + Oscillator(Wave::Saw, phase2));
            }
            f.Set((1400.0 + 2600.0 * std::exp(-t / 0.25)) * st_.bright, 0.2, kMusicRate);
            f.Step(v);
            const double out = amp * env * f.low;
            mix_.AddPanned(first + i, out, pan);
            echo_.AddPanned(first + i, out * 0.5, pan);
            // Phase is summed frame by frame, not taken as f0 * t, because the vibrato changes f0
            // and a product would make the phase jump.
            phase += f0 / kMusicRate;
            phase2 += f0 * 1.004 / kMusicRate;
        }
    }

    // Two-operator FM: a struck, decaying metallic tone.
    void Bell(int step, int midi, double amp) {
        const double start = At(step);
        const double hz = NoteHz(midi);
        const long first = mix_.FrameAt(start);
        const long count = mix_.FrameAt(1.6);
        for (long i = 0; i < count; ++i) {
            const double t = i / static_cast<double>(kMusicRate);
            const double index = 2.2 * std::exp(-t / 0.35);
            // The ratio 3.5 puts the first sidebands at 2.5 and 4.5 times hz, between the
            // harmonics. As index falls they fade and the tone settles towards a plain sine.
            const double v =
                std::sin(2.0 * kPi * hz * t + index * std::sin(2.0 * kPi * hz * 3.5 * t));
            const double out = amp * Pluck(t, 0.002, 0.45) * v;
            mix_.AddPanned(first + i, out, 0.3);
            echo_.AddPanned(first + i, out * 0.6, 0.3);
        }
    }

    // One triad a bar, an octave below the lead's degrees, with three detuned saws to a note: nine
    // saws add up, hence the small 0.022 level. The pad isn't sent to the echo.
    void Pad(int step, int chord) {
        const double start = At(step);
        const double len = kStepsPerBar * step_;
        for (int k = 0; k < 3; ++k) {
            const int midi = DegreeNote(st_, chord + 2 * k) - 12;
            const double hz = NoteHz(midi);
            const long first = mix_.FrameAt(start);
            // The extra 0.35 s lets a chord fade under the next bar's slow attack, so chord
            // changes overlap.
            const long count = mix_.FrameAt(len + 0.35);
            StateVariable f;
            f.Set(900.0 * st_.bright, 0.1, kMusicRate);
            double ph[3] = {0.1 * k, 0.37, 0.71};
            const double detune[3] = {1.0, 1.0047, 0.9953};
            for (long i = 0; i < count; ++i) {
                const double t = i / static_cast<double>(kMusicRate);
                double v = 0.0;
                for (int d = 0; d < 3; ++d) {
                    v += Oscillator(Wave::Saw, ph[d]);
                    ph[d] += hz * detune[d] / kMusicRate;
                }
                f.Step(v);
                const double env = Adsr(t, len, 0.25, 0.2, 0.8, 0.35);
                mix_.AddPanned(first + i, 0.022 * env * f.low, (k - 1) * 0.5);
            }
        }
    }

    void BassNote(double step, double length, int midi, double amp) {
        const double start = At(step);
        const double len = length * step_;
        const double hz = NoteHz(midi);
        const long first = mix_.FrameAt(start);
        const long count = mix_.FrameAt(len + 0.03);
        StateVariable f;
        double phase = 0.0;
        for (long i = 0; i < count; ++i) {
            const double t = i / static_cast<double>(kMusicRate);
            const double env = Adsr(t, len, 0.004, 0.08, 0.75, 0.03);
            f.Set((180.0 + 900.0 * std::exp(-t / 0.09)) * st_.bright, 0.35, kMusicRate);
            f.Step(Oscillator(Wave::Saw, phase));
            // The sine shares the saw's phase, so the two stay locked together. It is added after
            // the filter, which would otherwise change its level as the cutoff moves.
            const double sub = 0.6 * std::sin(2.0 * kPi * phase);
            mix_.Add(first + i, amp * env * (f.low + sub));
            phase += hz / kMusicRate;
        }
    }

    void BassBar(int step, int chord, bool sparse) {
        // The bass lies two octaves below the lead's degrees: with root 72 in major, chord 0 gives
        // MIDI 48 and its fifth, four degrees up, 55.
        const int root = DegreeNote(st_, chord) - 24;
        const int fifth = DegreeNote(st_, chord + 4) - 24;
        const double amp = 0.2;
        if (sparse) {
            BassNote(step, 8, root, amp);
            return;
        }
        switch (st_.bass) {
            case BassLine::Eighths:
                for (int e = 0; e < 8; ++e)
                    BassNote(step + e * 2, 1.6, e == 7 ? fifth : root, amp * (e % 2 ? 0.8 : 1.0));
                break;
            case BassLine::Octaves:
                for (int e = 0; e < 8; ++e)
                    BassNote(step + e * 2, 1.5, e % 2 ? root + 12 : root, amp);
                break;
            case BassLine::Whole:
                BassNote(step, 10, root, amp);
                BassNote(step + 12, 2, fifth, amp * 0.8);
                BassNote(step + 14, 2, root + 12, amp * 0.8);
                break;
            case BassLine::RootFifth:
                BassNote(step, 3, root, amp);
                BassNote(step + 4, 3, fifth, amp);
                BassNote(step + 8, 3, root + 12, amp);
                BassNote(step + 12, 2, fifth, amp);
                BassNote(step + 14, 2, root, amp);
                break;
        }
    }

    void ArpBar(int step, int chord) {
        for (int s = 0; s < kStepsPerBar; ++s) {
            const int k = s % 4;
            // k walks root, third, fifth and octave as 0, 2, 4 and 7, and the second half of the
            // bar adds another octave. On chord 3, s = 11 gives 3 + 7 + 7 = 17.
            const int degree = chord + (k == 3 ? 7 : 2 * k) + (s / 8 == 1 ? 7 : 0);
            const double start = At(step + s);
            const double hz = NoteHz(DegreeNote(st_, degree));
            const long first = mix_.FrameAt(start);
            const long count = mix_.FrameAt(step_ * 1.5);
            double phase = 0.0;
            const double pan = s % 2 ? 0.55 : -0.55;
            for (long i = 0; i < count; ++i) {
                const double t = i / static_cast<double>(kMusicRate);
                const double out = 0.045 * Pluck(t, 0.002, 0.07) * Pulse(phase, 0.25);
                mix_.AddPanned(first + i, out, pan);
                // The send is panned against the note and ApplyEcho swaps sides once more, so the
                // first repeat returns on the note's own side.
                echo_.AddPanned(first + i, out * 0.7, -pan);
                phase += hz / kMusicRate;
            }
        }
    }

    // ---- drums ------------------------------------------------------------------------------

    void Kick(double step, double amp) {
        const long first = mix_.FrameAt(At(step));
        const long count = mix_.FrameAt(0.35);
        double phase = 0.0;
        for (long i = 0; i < count; ++i) {
            const double t = i / static_cast<double>(kMusicRate);
            const double hz = 48.0 + 130.0 * std::exp(-t / 0.035);
            // Noise is drawn only for the first 40 frames, fading out as it goes, so each kick
            // moves the shared drum noise on by 40 calls.
            const double click = i < 40 ? 0.4 * drumNoise_.Next() * (1.0 - i / 40.0) : 0.0;
            mix_.Add(first + i,
                     amp * (Pluck(t, 0.001, 0.14) * std::sin(2.0 * kPi * phase) + click));
            phase += hz / kMusicRate;
        }
    }

    void Snare(double step, double amp, bool clap) {
        const long first = mix_.FrameAt(At(step));
        const long count = mix_.FrameAt(0.3);
        StateVariable f;
        f.Set(2200.0, 0.2, kMusicRate);
        double phase = 0.0;
        for (long i = 0; i < count; ++i) {
            const double t = i / static_cast<double>(kMusicRate);
            f.Step(drumNoise_.Next());
            double env;
            if (clap) {
                // Three quick slaps, then the tail.
                const double slap = std::fmod(t, 0.011);
                // The slap time restarts every 0.011 s, so 0.033 s holds three bursts; after that
                // the tail counts its time from 0.033.
                env = t < 0.033 ? Pluck(slap, 0.0005, 0.004) : Pluck(t - 0.033, 0.0, 0.09);
            } else {
                env = Pluck(t, 0.001, 0.1);
            }
            const double tone =
                clap ? 0.0 : 0.5 * Pluck(t, 0.001, 0.05) * std::sin(2.0 * kPi * phase);
            mix_.AddPanned(first + i, amp * (env * (f.band + 0.5 * f.high) + tone), 0.1);
            phase += 185.0 / kMusicRate;
        }
    }

    // Open and closed hats differ in decay and run time. The two must grow together, or a long
    // decay would be cut off.
    void Hat(double step, double amp, bool open, double pan) {
        const long first = mix_.FrameAt(At(step));
        const long count = mix_.FrameAt(open ? 0.25 : 0.06);
        StateVariable f;
        f.Set(6000.0, 0.3, kMusicRate);
        for (long i = 0; i < count; ++i) {
            const double t = i / static_cast<double>(kMusicRate);
            f.Step(drumNoise_.Next());
            mix_.AddPanned(first + i, amp * Pluck(t, 0.0005, open ? 0.08 : 0.018) * f.high, pan);
        }
    }

    void Crash(double step) {
        const long first = mix_.FrameAt(At(step));
        const long count = mix_.FrameAt(1.6);
        StateVariable f;
        f.Set(5000.0, 0.1, kMusicRate);
        for (long i = 0; i < count; ++i) {
            const double t = i / static_cast<double>(kMusicRate);
            f.Step(drumNoise_.Next());
            mix_.AddPanned(first + i, 0.12 * Pluck(t, 0.001, 0.5) * f.high, -0.4);
        }
    }

    void Tom(double step, double hz, double amp) {
        const long first = mix_.FrameAt(At(step));
        const long count = mix_.FrameAt(0.3);
        double phase = 0.0;
        for (long i = 0; i < count; ++i) {
            const double t = i / static_cast<double>(kMusicRate);
            // The 120 Hz limit sends the two toms DrumBar plays, at 150 and 110 Hz, to opposite
            // sides.
            mix_.AddPanned(first + i, amp * Pluck(t, 0.001, 0.12) * std::sin(2.0 * kPi * phase),
                           hz > 120 ? 0.3 : -0.3);
            phase += hz * (1.0 + 0.4 * std::exp(-t / 0.03)) / kMusicRate;
        }
    }

    // Plays one bar of the style's pattern. bar counts within the section, so patterns that
    // alternate between bars start afresh with each section.
    void DrumBar(const Section& s, int step, int bar, bool last, int index) {
        const bool kick = s.layers & kKick;
        const bool snare = s.layers & kSnare;
        const bool hats = s.layers & kHats;
        if (bar == 0 && index > 0 && (s.layers & kSnare))
            Crash(step);
        // In such a bar the closing roll takes over from step 12, so the patterns with a snare on
        // 12 leave theirs out. Half has its snare on 8 and needs no such test.
        const bool fill = last && snare && s.part != Part::Outro;
        for (int i = 0; i < kStepsPerBar; ++i) {
            const double at = step + i;
            const double accent = i % 4 == 0 ? 1.0 : 0.7;
            switch (st_.drums) {
                case Drums::Rock:
                    if (kick && (i == 0 || i == 8 || (i == 10 && bar % 2 == 1)))
                        Kick(at, 0.55);
                    if (snare && (i == 4 || i == 12) && !(fill && i == 12))
                        Snare(at, 0.35, false);
                    if (hats && i % 2 == 0)
                        Hat(at, 0.09 * accent, false, 0.25);
                    break;
                case Drums::Four:
                    if (kick && i % 4 == 0)
                        Kick(at, 0.55);
                    if (snare && (i == 4 || i == 12) && !(fill && i == 12))
                        Snare(at, 0.3, true);
                    if (hats && i % 4 == 2)
                        Hat(at, 0.1, true, 0.3);
                    else if (hats && i % 2 == 1)
                        Hat(at, 0.05, false, -0.3);
                    break;
                case Drums::Half:
                    if (kick && (i == 0 || i == 3 || (i == 10 && bar % 2 == 0)))
                        Kick(at, 0.55);
                    if (snare && i == 8)
                        Snare(at, 0.38, bar % 2 == 1);
                    if (hats && i % 2 == 0)
                        Hat(at, 0.07 * accent, i == 14, 0.25);
                    break;
                case Drums::Shuffle:
                    if (kick && (i == 0 || i == 6 || i == 8))
                        Kick(at, 0.5);
                    if (snare && (i == 4 || i == 12) && !(fill && i == 12))
                        Snare(at, 0.28, false);
                    if (snare && (i == 14 || i == 15))
                        Tom(at, i == 14 ? 150.0 : 110.0, 0.25);
                    if (hats && i % 2 == 0)
                        Hat(at, 0.08 * accent, false, 0.3);
                    break;
            }
        }
        if (fill) {
            // The roll swells by 0.05 a step, from 0.16 on step 12 to 0.31 on step 15.
            for (int i = 12; i < kStepsPerBar; ++i)
                Snare(step + i, 0.16 + 0.05 * (i - 12), false);
        }
    }

    // A stereo echo of three sixteenths with feedback, over the loop's seam: the delay line is
    // run twice round so the repeats of the end fall at the start.
    void ApplyEcho() {
        const long n = mix_.frames();
        const long delay = mix_.FrameAt(3 * step_);
        std::vector<double> line(static_cast<size_t>(n * 2), 0.0);
        // In the first pass, reads across the seam still find zeros. The second pass recomputes
        // the line with the end already in place, and only then is the mix touched, or repeats
        // would be added twice.
        for (int pass = 0; pass < 2; ++pass) {
            for (long i = 0; i < n; ++i) {
                for (int c = 0; c < 2; ++c) {
                    // Adding n before the second remainder keeps the index from going negative:
                    // frame 0 reads from n - delay when the delay is shorter than the loop.
                    const long from = ((i - delay) % n + n) % n;
                    const size_t me = static_cast<size_t>(i * 2 + c);
                    // Ping-pong: each repeat comes from the other side.
                    const double back = line[static_cast<size_t>(from * 2 + (1 - c))];
                    // The line takes the send plus feedback, while the mix gets only the delayed
                    // part, as it already holds the dry sound. A first repeat comes at 0.32 of the
                    // send, the next at 0.32 * 0.38, about 0.12.
                    line[me] = echo_.At(i, c) + 0.38 * back;
                    if (pass == 1)
                        mix_.At(i, c) += 0.32 * back;
                }
            }
        }
    }

    // Members are initialised in this order: mix_ needs step_ and barsTotal_, and echo_ takes its
    // length from mix_. Reordering them would read values not yet set.
    const Style& st_;
    double step_;
    int barsTotal_;
    Buffer mix_;
    Buffer echo_;
    Noise rng_;
    // Kept apart from rng_, so a change to the drums doesn't shift the lead's timing and level.
    Noise drumNoise_{77};
};

}  // namespace

// The list is built on the first call and kept. Names come in table order, and ComposeMusic
// accepts each of them.
const std::vector<std::string>& MusicThemes() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Style& s : Styles())
            out.push_back(s.name);
        return out;
    }();
    return names;
}

MusicPiece ComposeMusic(const std::string& theme) {
    // The table is a temporary that the loop keeps alive until it ends, which the Composer's
    // reference depends on.
    for (const Style& st : Styles()) {
        if (theme != st.name)
            continue;
        Composer composer(st);
        Buffer b = composer.Compose();
        MusicPiece piece;
        piece.file = theme == "menu" ? std::string("menu_music.ogg")
                                     : "level_music_" + std::string(st.name) + ".ogg";
        piece.what = st.what;
        piece.seconds = b.frames() / static_cast<double>(kMusicRate);
        piece.samples = std::move(b.samples());
        return piece;
    }
    // An unknown theme yields an empty MusicPiece, not an error.
    return {};
}

}  // namespace gpr::soundgen
