/*
 * Passes typed keys through to the preference store and builds the rules for first-run defaults,
 * car ownership and level access on them. No value is kept here, so each call sees the store as it
 * is. A level's progress and its purchase live in separate keys: the access check accepts either,
 * and opening a level copies a purchase into progress without lowering it.
 */
#include "save/PrefKeys.h"

#include "platform/prefs/Prefs.h"

namespace gpr::save {

int IntKey::Get() const {
    return Prefs::GetInt(name());
}
void IntKey::Set(int value) const {
    Prefs::SetInt(name(), value);
}
bool IntKey::Exists() const {
    return Prefs::HasKey(name());
}

float FloatKey::Get() const {
    return Prefs::GetFloat(name());
}
void FloatKey::Set(float value) const {
    Prefs::SetFloat(name(), value);
}
bool FloatKey::Exists() const {
    return Prefs::HasKey(name());
}

std::string TextKey::Get() const {
    return Prefs::GetString(name());
}
void TextKey::Set(std::string_view value) const {
    Prefs::SetString(name(), value);
}
bool TextKey::Exists() const {
    return Prefs::HasKey(name());
}

// Fixed keys come first, then the families, which add 10 + 10 + 11 + 100 = 131 entries.
std::vector<RegisteredKey> RegisteredKeys() {
    std::vector<RegisteredKey> out;
#define GPR_REGISTER_PREF_KEY(kind, key) \
    out.push_back({std::string(keys::key.name()), KeyKind::kind});
    GPR_FIXED_PREF_KEYS(GPR_REGISTER_PREF_KEY)
#undef GPR_REGISTER_PREF_KEY
#define GPR_REGISTER_PREF_FAMILY(family, prefix, first, last) \
    for (int n = first; n <= last; ++n)                       \
        out.push_back({std::string(keys::family(n).name()), KeyKind::Int});
    GPR_PREF_KEY_FAMILIES(GPR_REGISTER_PREF_FAMILY)
#undef GPR_REGISTER_PREF_FAMILY
    return out;
}

void WriteFirstRunDefaults() {
    if (keys::FirstRun.Get() == kFirstRunDone)
        return;
    // The flag last: a run stopped half-way writes the defaults again next time instead of
    // leaving the game silent for good.
    keys::EngineVolume.Set(kEngineVolume);
    keys::MusicVolume.Set(kMusicOn);
    keys::SfxVolume.Set(kSfxOn);
    keys::ShowDistance.Set(kShowDistance);
    keys::CoinAudio.Set(kAudible);
    keys::FirstRun.Set(kFirstRunDone);
}

void WriteLevelDefaults() {
    for (int n = 1; n <= kLevelCount; ++n) {
        IntKey key = keys::LevelProgress(n);
        // Tests for presence, because an absent key reads 0, the same as kLocked.
        if (!key.Exists())
            key.Set(n == 1 ? kUnlocked : kLocked);
    }
}

bool IsCarOwned(int index) {
    // The sign is tested before the key is composed, since KeyName asserts a non-negative number.
    return index == 0 || (index > 0 && keys::CarOwned(index).Get() == kOwned);
}

bool IsLevelOpen(int level) {
    if (level < 1 || level > kLevelCount)
        return false;
    // Any progress other than kLocked opens the level, even a value with no defined meaning.
    return level == 1 || keys::LevelProgress(level).Get() != kLocked ||
           keys::LevelOwned(level).Get() == kOwned;
}

void OpenLevel(int level) {
    if (level < 1 || level > kLevelCount)
        return;
    IntKey key = keys::LevelProgress(level);
    // Absent, locked or a value below kUnlocked that no writer gives rises; 1 and 2 stay.
    if (key.Get() < kUnlocked)
        key.Set(kUnlocked);
}

void OpenBoughtLevels() {
    for (int n = 1; n <= kLevelCount; ++n) {
        // Repeating this is harmless: a level already unlocked or completed keeps its progress.
        if (keys::LevelOwned(n).Get() == kOwned)
            OpenLevel(n);
    }
}

}  // namespace gpr::save
