// Every preference key the game keeps between runs: its name and kind, what a read yields
// while it is absent (the kind's zero), the composed keys (a prefix followed directly by a
// decimal number: "Car2", "HighScore10"), the values with a fixed meaning and the defaults
// written on a first run. Components read and write the store through these keys at the
// moment they need a value, so each key name is spelled in one place only.
#pragma once

#include <cassert>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gpr::save {

// A key's text: a fixed name, or a prefix followed by a non-negative number in decimal with
// no separator, sign or leading zeros.
class KeyName {
  public:
    static constexpr std::size_t kCapacity = 31;

    constexpr explicit KeyName(std::string_view text) { Append(text); }
    constexpr KeyName(std::string_view prefix, int number) {
        assert(number >= 0 && "composed keys carry no sign");
        Append(prefix);
        char digits[12]{};
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        while (n > 0)
            Push(digits[--n]);
    }
    constexpr std::string_view view() const { return {text_, length_}; }
    constexpr bool operator==(const KeyName& o) const { return view() == o.view(); }

  private:
    constexpr void Append(std::string_view s) {
        for (char c : s)
            Push(c);
    }
    constexpr void Push(char c) {
        assert(length_ < kCapacity && "key name too long");
        text_[length_++] = c;
    }
    char text_[kCapacity + 1]{};
    std::size_t length_ = 0;
};

// A 32-bit integer key; absent (or holding another kind) reads 0.
class IntKey {
  public:
    constexpr explicit IntKey(std::string_view name) : name_(name) {}
    constexpr IntKey(std::string_view prefix, int number) : name_(prefix, number) {}
    constexpr std::string_view name() const { return name_.view(); }
    int Get() const;
    void Set(int value) const;
    bool Exists() const;

  private:
    KeyName name_;
};

// A 32-bit float key; absent (or holding another kind) reads 0.0.
class FloatKey {
  public:
    constexpr explicit FloatKey(std::string_view name) : name_(name) {}
    constexpr std::string_view name() const { return name_.view(); }
    float Get() const;
    void Set(float value) const;
    bool Exists() const;

  private:
    KeyName name_;
};

// A text key; absent (or holding another kind) reads the empty text.
class TextKey {
  public:
    constexpr explicit TextKey(std::string_view name) : name_(name) {}
    constexpr std::string_view name() const { return name_.view(); }
    std::string Get() const;
    void Set(std::string_view value) const;
    bool Exists() const;

  private:
    KeyName name_;
};

// The levels are numbered 1 … kLevelCount; their progress keys and high scores follow them.
inline constexpr int kLevelCount = 10;

// Every key the game keeps, in one list: the fixed keys (kind and name: the constant and the
// stored text are the same word) and the composed families (the function's name, the prefix and
// the numbers the game uses: levels 1 … kLevelCount, shop levels 0 … kLevelCount, as the level
// shop indexes its items by level number, and cars 0 … kRegisteredCars - 1). The constants in
// namespace keys and RegisteredKeys() are both made from it, so a key is added here only.
#define GPR_FIXED_PREF_KEYS(KEY)                                           \
    /* Sound settings. */                                                  \
    KEY(Float, SfxVolume)    /* volume of every sound effect */            \
    KEY(Float, MusicVolume)  /* volume of the music player */              \
    KEY(Float, EngineVolume) /* engine sound at level entry */             \
    KEY(Int, CoinAudio)      /* kAudible: the coin sound is heard */       \
    /* Flags. */                                                           \
    KEY(Int, ShowDistance) /* written with the defaults, unread */         \
    KEY(Int, Loaded)       /* the level reload flag */                     \
    KEY(Int, GhostRun)     /* kGhostRunHidden: no ghost of the best run */ \
    KEY(Int, ControlsHint) /* kHintShown: level 1's hint was seen */       \
    /* Shop and car choice. */                                             \
    KEY(Int, Coins)         /* coin balance */                             \
    KEY(Int, SelectedCar)   /* car last confirmed in the shop */           \
    KEY(Int, SelectedLevel) /* level last confirmed in the shop */         \
    KEY(Int, CarID)         /* car to drive (0-based) */                   \
    KEY(Int, LevelID)       /* item last shown by a level carousel */      \
    /* Scores. */                                                          \
    KEY(Int, RaceScore)  /* sum of the level high scores */                \
    KEY(Int, StuntPoint) /* flips counted over all runs */                 \
    /* Flags kept as text. */                                              \
    KEY(Text, FirstRun) /* kFirstRunDone once defaults exist */

#define GPR_PREF_KEY_FAMILIES(FAMILY)                                              \
    /* Progress of level n: kLocked, kUnlocked or kCompleted. */                   \
    FAMILY(LevelProgress, "Level_", 1, kLevelCount)                                \
    /* Best end-of-run total of level n (the level's LevelCompleted setting). */   \
    FAMILY(HighScore, "HighScore", 1, kLevelCount)                                 \
    /* Shop ownership of level index i (a family apart from the progress keys). */ \
    FAMILY(LevelOwned, "Level", 0, kLevelCount)                                    \
    /* Shop ownership of car index i (0-based): kOwned when bought. */             \
    FAMILY(CarOwned, "Car", 0, kRegisteredCars - 1)

inline constexpr int kRegisteredCars = 100;  // car folders hold cars 0 … 99

namespace keys {

#define GPR_DECLARE_PREF_KEY(kind, key) inline constexpr kind##Key key{#key};
GPR_FIXED_PREF_KEYS(GPR_DECLARE_PREF_KEY)
#undef GPR_DECLARE_PREF_KEY

#define GPR_DECLARE_PREF_FAMILY(family, prefix, first, last) \
    constexpr IntKey family(int number) {                    \
        return IntKey(prefix, number);                       \
    }
GPR_PREF_KEY_FAMILIES(GPR_DECLARE_PREF_FAMILY)
#undef GPR_DECLARE_PREF_FAMILY

}  // namespace keys

// Every key of the list above with its kind, the composed ones over every number the game uses:
// for copying a store whole, and for checks that fill a store with whatever a damaged or hostile
// file could hold.
enum class KeyKind { Int, Float, Text };
struct RegisteredKey {
    std::string name;
    KeyKind kind;
};
std::vector<RegisteredKey> RegisteredKeys();

// Values with a fixed meaning.
inline constexpr int kLocked = 0;     // level progress
inline constexpr int kUnlocked = 1;   // level progress
inline constexpr int kCompleted = 2;  // level progress
inline constexpr int kOwned = 3;      // "Car" + i, "Level" + i
inline constexpr int kAudible = 3;    // "CoinAudio"
inline constexpr float kSfxOn = 0.8f;
inline constexpr float kMusicOn = 1.0f;
inline constexpr float kSoundOff = 0.0f;
inline constexpr float kEngineVolume = 1.0f;
inline constexpr int kShowDistance = 3;
inline constexpr std::string_view kFirstRunDone = "True";
// The reload flag: the first pass of a level entry writes kLoadedReloading, the second finds
// it and writes kLoadedPlaying.
inline constexpr int kLoadedReloading = 3;
inline constexpr int kLoadedPlaying = 7;
// "GhostRun": the best run of a level is drawn during play unless the key holds
// kGhostRunHidden (absent reads 0, so a new player sees it).
inline constexpr int kGhostRunShown = 1;
inline constexpr int kGhostRunHidden = 2;
// "ControlsHint": level 1 shows how to drive until a hint has been seen through (absent: not
// yet).
inline constexpr int kHintShown = 1;

// First-run defaults: unless "FirstRun" holds kFirstRunDone, writes it together with the
// sound settings, "ShowDistance" and "CoinAudio". Later calls change nothing.
void WriteFirstRunDefaults();
// Level defaults: each absent progress key is written, level 1 unlocked and the others
// locked; a present key keeps its value, whatever it is.
void WriteLevelDefaults();

// Car i may be driven: car 0 always, any other once bought ("Car" + i holds kOwned).
bool IsCarOwned(int index);
// Level n (1 … kLevelCount) may be played: level 1 always, any other once unlocked by play
// ("Level_" + n not kLocked) or bought in the level shop ("Level" + n holds kOwned).
bool IsLevelOpen(int level);
// A level bought in the shop is played from the level grid: its progress key rises to at
// least kUnlocked (a level already unlocked or completed keeps its value). Other numbers are
// no level and change nothing.
void OpenLevel(int level);
// OpenLevel for every level the shop already sold (a store from before purchases opened them).
void OpenBoughtLevels();

// a + b held within the 32-bit range: totals read from the store may be anything (a damaged
// store, a merged online score), and a total that wraps round would be worse than one that
// stops at the top.
constexpr int SaturatingAdd(int a, long long b) {
    // Beyond ±2^32 the result is saturated whatever a is; the bound keeps the sum exact.
    constexpr long long kBound = 1LL << 32;
    b = b > kBound ? kBound : (b < -kBound ? -kBound : b);
    long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
}

}  // namespace gpr::save
