// The game's music, composed by rule: each piece has a key, a tempo, chord progressions, a form
// of sections (intro, verses, a break, an outro that leads back to the start), a melody made of
// motifs that follow the chords, a bass line, a pad, an arpeggio and drums. Every choice comes
// from the piece's seed, so a piece is the same on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gpr::soundgen {

inline constexpr int kMusicRate = 32000;

struct MusicPiece {
    std::string file;  // under data/sounds, e.g. "level_music_grass.ogg"
    std::string what;  // one line for the tool's listing
    double seconds = 0.0;
    std::vector<double> samples;  // stereo, interleaved, kMusicRate, before loudness
};

// The names of the pieces, in a fixed order: "menu", then the four level themes.
const std::vector<std::string>& MusicThemes();
// Composes one piece by theme name; a loop: its end leads into its start without a seam.
MusicPiece ComposeMusic(const std::string& theme);

}  // namespace gpr::soundgen
