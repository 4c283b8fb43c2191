/*
 * Routes typed settings through one replaceable store, which starts as an in-memory map and can be
 * switched to a database file. Prefs handles defaults, and counts open batches so that the store
 * sees only the outermost begin and commit. Swapping stores copies no values across.
 */
#include "platform/prefs/Prefs.h"

#include <cstdlib>
#include <map>
#include <variant>

#include "platform/base/Log.h"

namespace gpr {

namespace {

using Value = std::variant<int, float, std::string>;

// Holds values only as long as the object lives. A value keeps the type it was last set with, and
// setting a key again replaces both.
class MemoryPrefsStore final : public PrefsStore {
  public:
    int GetInt(std::string_view key) const override { return Get<int>(key); }
    float GetFloat(std::string_view key) const override { return Get<float>(key); }
    std::string GetString(std::string_view key) const override { return Get<std::string>(key); }
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void SetInt(std::string_view key, int v) override { values_[std::string(key)] = v; }
    void SetFloat(std::string_view key, float v) override { values_[std::string(key)] = v; }
    void SetString(std::string_view key, std::string_view v) override {
        values_[std::string(key)] = std::string(v);
    }

  private:
    // No conversion between types: after SetInt of 3, GetFloat on that key gives 0, as a missing
    // key does.
    template <typename T>
    T Get(std::string_view key) const {
        auto it = values_.find(key);
        if (it == values_.end())
            return T{};
        const T* v = std::get_if<T>(&it->second);
        return v != nullptr ? *v : T{};
    }
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, Value, std::less<>> values_;
};

// Built on first use, so it is ready even for calls made during static initialisation.
std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store = MakeMemoryPrefsStore();
    return store;
}

// Batches open now (they nest; the store sees the outermost).
int batchDepth = 0;

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryPrefsStore() {
    return std::make_unique<MemoryPrefsStore>();
}

std::string DefaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // Only an absolute path is accepted. Otherwise HOME is used, so /h gives the base
    // /h/.local/share; without HOME the path is relative to the working directory.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : ".") + "/.local/share";
    }
    return base + "/gravel-peak-rally/prefs.sqlite";
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    // HasKey tells a stored 0 from a missing key; the default serves only the latter.
    return store().HasKey(key) ? store().GetInt(key) : defaultValue;
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return store().HasKey(key) ? store().GetFloat(key) : defaultValue;
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return store().HasKey(key) ? store().GetString(key) : std::string(defaultValue);
}
bool Prefs::HasKey(std::string_view key) {
    return store().HasKey(key);
}
void Prefs::SetInt(std::string_view key, int value) {
    store().SetInt(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    store().SetFloat(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    store().SetString(key, value);
}

// An open batch is committed on the old store and begun on the new one, so the commit at the end
// of the outermost Batch has a matching begin. A null store means a fresh in-memory one.
void Prefs::SetStore(std::unique_ptr<PrefsStore> s) {
    if (batchDepth > 0)
        Current()->CommitBatch();
    Current() = s ? std::move(s) : MakeMemoryPrefsStore();
    if (batchDepth > 0)
        Current()->BeginBatch();
}

Prefs::Batch::Batch() {
    if (batchDepth++ == 0)
        store().BeginBatch();
}

Prefs::Batch::~Batch() {
    // Commits on the store in place now, which may not be the one the batch began on.
    if (--batchDepth == 0)
        store().CommitBatch();
}

PrefsStore& Prefs::store() {
    return *Current();
}

// If the file can't be opened, an empty in-memory store replaces the current one, so settings
// still work until exit.
void Prefs::UseFile(const std::string& path) {
    auto opened = OpenSqlitePrefsStore(path);
    if (opened) {
        SetStore(std::move(opened).value());
        return;
    }
    Log::Error("Settings and progress cannot be saved: " + opened.error() +
               ". The game runs on without saving.");
    SetStore(MakeMemoryPrefsStore());
}

}  // namespace gpr
