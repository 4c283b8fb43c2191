#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <variant>

#include "platform/app/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gpr {

namespace {

enum Kind { kInt = 0, kFloat = 1, kText = 2 };
using Value = std::variant<int, float, std::string>;

// mkdir -p for the folder that holds path.
Status MakeParentDirs(const std::string& path) {
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string dir = path.substr(0, pos);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            return Status::Fail("cannot create folder " + dir + ": " + std::strerror(errno));
        }
        struct stat st {};
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return Status::Fail(dir + " is not a folder");
        }
    }
    return Status::Ok();
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

class SqlitePrefsStore final : public PrefsStore {
  public:
    ~SqlitePrefsStore() override {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }

    static Result<std::unique_ptr<PrefsStore>> Open(const std::string& path) {
        using R = Result<std::unique_ptr<PrefsStore>>;
        if (Status s = MakeParentDirs(path); !s)
            return R::Fail(s.error());
        std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(path));
        std::string err;
        if (store->Init(err))
            return std::unique_ptr<PrefsStore>(std::move(store));
        if (!store->corrupt_)
            return R::Fail(err);
        // A damaged file: keep it for inspection, start a fresh store beside it.
        store.reset();
        std::string aside = path + ".corrupt-" + Timestamp();
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            return R::Fail("store " + path +
                           " is damaged and cannot be moved aside: " + std::strerror(errno));
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            std::string side = path + suffix;
            if (FileExists(side))
                std::rename(side.c_str(), (aside + suffix).c_str());
        }
        Log::Error("Saved settings at " + path + " were damaged (" + err + "); moved to " + aside +
                   " and starting afresh.");
        store.reset(new SqlitePrefsStore(path));
        if (!store->Init(err))
            return R::Fail(err);
        return std::unique_ptr<PrefsStore>(std::move(store));
    }

    int GetInt(std::string_view key) const override { return Get<int>(key); }
    float GetFloat(std::string_view key) const override { return Get<float>(key); }
    std::string GetString(std::string_view key) const override { return Get<std::string>(key); }
    bool HasKey(std::string_view key) const override { return cache_.find(key) != cache_.end(); }

    void SetInt(std::string_view key, int v) override { Write(key, v); }
    void SetFloat(std::string_view key, float v) override { Write(key, v); }
    void SetString(std::string_view key, std::string_view v) override {
        Write(key, std::string(v));
    }

  private:
    explicit SqlitePrefsStore(std::string path) : path_(std::move(path)) {}

    bool Fail(std::string& err, const std::string& what) {
        int code = sqlite3_errcode(db_);
        corrupt_ = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        err = what + ": " + sqlite3_errmsg(db_);
        return false;
    }

    bool Init(std::string& err) {
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            return Fail(err, "cannot open " + path_);
        }
        sqlite3_busy_timeout(db_, 2000);
        // WAL + FULL: each committed write survives a crash or a kill of the process.
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS prefs ("
            "  key TEXT PRIMARY KEY NOT NULL,"
            "  kind INTEGER NOT NULL,"
            "  value) WITHOUT ROWID;";  // no declared type: values keep their own kind
        if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return Fail(err, "cannot prepare " + path_);
        }
        if (!Check(err) || !Load(err))
            return false;
        if (sqlite3_prepare_v2(db_,
                               "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET kind = ?2, value = ?3",
                               -1, &upsert_, nullptr) != SQLITE_OK) {
            return Fail(err, "cannot prepare writes to " + path_);
        }
        return true;
    }

    bool Check(std::string& err) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
            return Fail(err, "cannot check " + path_);
        }
        bool ok = sqlite3_step(st) == SQLITE_ROW &&
                  std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
        if (!ok) {
            corrupt_ = true;
            err = "integrity check of " + path_ + " failed";
        }
        return ok;
    }

    bool Load(std::string& err) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) !=
            SQLITE_OK) {
            return Fail(err, "cannot read " + path_);
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            switch (sqlite3_column_int(st, 1)) {
                case kInt:
                    cache_[key] = static_cast<int>(sqlite3_column_int64(st, 2));
                    break;
                case kFloat:
                    cache_[key] = static_cast<float>(sqlite3_column_double(st, 2));
                    break;
                default: {
                    const unsigned char* t = sqlite3_column_text(st, 2);
                    cache_[key] = std::string(t != nullptr ? reinterpret_cast<const char*>(t) : "");
                }
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            return Fail(err, "cannot read " + path_);
        return true;
    }

    template <typename T>
    T Get(std::string_view key) const {
        auto it = cache_.find(key);
        if (it == cache_.end())
            return T{};
        const T* v = std::get_if<T>(&it->second);
        return v != nullptr ? *v : T{};
    }

    void Write(std::string_view key, Value v) {
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(upsert_, 2, kInt);
            sqlite3_bind_int64(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_int(upsert_, 2, kFloat);
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        } else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_int(upsert_, 2, kText);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE && !writeFailureReported_) {
            // Keep playing with the value in memory; say once that it is not being kept.
            writeFailureReported_ = true;
            Log::Error("Cannot save settings to " + path_ + ": " + sqlite3_errmsg(db_));
        }
        sqlite3_reset(upsert_);
        cache_[std::string(key)] = std::move(v);
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value, std::less<>> cache_;
    bool corrupt_ = false;
    bool writeFailureReported_ = false;
};

}  // namespace

Result<std::unique_ptr<PrefsStore>> OpenSqlitePrefsStore(const std::string& path) {
    return SqlitePrefsStore::Open(path);
}

}  // namespace gpr
