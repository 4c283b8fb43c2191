// The preference store: 32-bit int, float and text values by key. Absent keys read as the
// kind's zero; a value of another kind reads as zero too. Every write is durable at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace gpr {

// Backing store behind Prefs.
class PrefsStore {
  public:
    virtual ~PrefsStore() = default;
    virtual int GetInt(std::string_view key) const = 0;
    virtual float GetFloat(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // The writes from BeginBatch to CommitBatch reach the file in one durable commit: after a
    // crash or a kill either all of them are there or none. Reads see each write at once. A
    // store without a file has nothing to do.
    virtual void BeginBatch() {}
    virtual void CommitBatch() {}
};

// In-memory store for tests and for running on when the file store cannot be used.
std::unique_ptr<PrefsStore> MakeMemoryPrefsStore();

// SQLite file store. A file that cannot be read as this game's store (damaged, another
// program's, rows that are not values) is moved aside under a name no other file has (never
// deleted) and a fresh store made; an existing store that cannot be written is read and runs
// on without saving; a location where no store can be made fails with a message, and the
// caller runs on a memory store. Floats that are not finite are refused (said once per key).
Result<std::unique_ptr<PrefsStore>> OpenSqlitePrefsStore(const std::string& path);

// Marks a SQLite file as this game's store (PRAGMA application_id; "GPR1").
inline constexpr int32_t kPrefsApplicationId = 0x47505231;

// Default location: $XDG_DATA_HOME/gravel-peak-rally/prefs.sqlite, else
// ~/.local/share/gravel-peak-rally/prefs.sqlite.
std::string DefaultPrefsPath();

class Prefs {
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // Installs the store every call goes to (a memory store until one is installed).
    static void SetStore(std::unique_ptr<PrefsStore> store);
    static PrefsStore& store();
    // Opens the file store at path; on failure logs why and installs a memory store, so the
    // game runs on (its settings are then not kept).
    static void UseFile(const std::string& path);

    // Keeps the writes made while it lives together: one durable commit when the outermost
    // batch ends (for values that belong together, such as the end of a run or a purchase).
    // A store installed meanwhile takes the batch over; the one it replaces commits first.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

}  // namespace gpr
