#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <variant>

#include "platform/base/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/StoreFiles.h"

namespace gpr {

namespace {

// These numbers are stored in the kind column, so changing one makes saved rows load as another
// kind or count as damage.
enum Kind { kInt = 0, kFloat = 1, kText = 2 };
using Value = std::variant<int, float, std::string>;

// Bounds on what a store file can make the game hold in memory; the game's own keys and
// texts are far smaller.
constexpr int kMaxRows = 100000;
constexpr int kMaxKeyBytes = 1024;
// 1 << 20 is 1,048,576 bytes; a text of exactly that size still loads.
constexpr int kMaxTextBytes = 1 << 20;

// mkdir -p for the folder that holds path.
Status MakeParentDirs(const std::string& path) {
    // The search starts at 1 to skip the root slash, and the part after the last slash is left
    // alone: /a/b/c.db makes /a, then /a/b.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string dir = path.substr(0, pos);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            return Status::Fail("cannot create folder " + dir + ": " + std::strerror(errno));
        }
        // EEXIST is also reported for a plain file of that name, so stat has to confirm a folder;
        // it follows links, so a link to a folder passes.
        struct stat st {};
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return Status::Fail(dir + " is not a folder");
        }
    }
    return Status::Ok();
}

// Size of the file at path, or -1 when there is none.
long long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Whether the file at path begins with SQLite's header, or is empty, missing or unreadable
// (SQLite then judges it itself).
bool BeginsLikeADatabase(const std::string& path) {
    static const char kMagic[16] = "SQLite format 3";  // with its terminating zero
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    char head[sizeof kMagic] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return n <= 0 || (n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0);
}

// What stopped a store from opening.
enum class Problem { kNone, kDamaged, kUnwritable, kOther };

// A default Outcome means success, which is why the functions below end in an empty pair of
// braces.
struct Outcome {
    Problem problem = Problem::kNone;
    std::string message;
    explicit operator bool() const { return problem == Problem::kNone; }
};

// One prepared statement, finalized when it goes out of scope.
class Statement {
  public:
    // A failed prepare is kept in rc_ and handed out by Step, so callers check a single code for
    // preparing and running.
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return ok() ? sqlite3_step(st_) : rc_; }
    sqlite3_stmt* get() const { return st_; }
    std::string Text(int col) const {
        // The text is fetched before its length, so that the byte count belongs to the UTF-8 form.
        // It is copied because the pointer lasts only until the next step or conversion.
        const unsigned char* t = sqlite3_column_text(st_, col);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t),
                                          static_cast<size_t>(sqlite3_column_bytes(st_, col)))
                            : std::string();
    }

  private:
    sqlite3_stmt* st_ = nullptr;
    int rc_;
};

// The prefs table's shape in the file.
enum class Shape { kMissing, kRight, kWrong };

class SqlitePrefsStore final : public PrefsStore {
  public:
    ~SqlitePrefsStore() override {
        CommitBatch();
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }

    static Result<std::unique_ptr<PrefsStore>> Open(const std::string& path) {
        using R = Result<std::unique_ptr<PrefsStore>>;
        if (Status s = MakeParentDirs(path); !s)
            return R::Fail(s.error());
        // Not ours to move aside either: left as it is, and the game runs on without saving.
        if (Status s = CheckStoreFileKinds(path); !s)
            return R::Fail(s.error());
        const long long sizeBefore = FileSize(path);
        std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(path));
        // The WAL stays beside the store between runs, and SQLite would read the pages it
        // holds over any file: one that is not a database at all is judged first.
        Outcome o = BeginsLikeADatabase(path) ? store->OpenWritable()
                                              : Damaged("it is not an SQLite database");
        if (o) {
            if (sizeBefore == 0 && store->cache_.empty()) {
                Log::Error("Saved settings at " + path +
                           " were empty (0 bytes): settings and progress start afresh.");
            }
            return std::unique_ptr<PrefsStore>(std::move(store));
        }
        if (o.problem == Problem::kUnwritable && sizeBefore > 0) {
            // Play with what was saved; changes last until the game ends.
            store.reset(new SqlitePrefsStore(path));
            Outcome read = store->OpenReadOnly();
            if (read) {
                Log::Error("Settings and progress cannot be saved: " + o.message +
                           ". The saved ones are used and the game runs on without saving.");
                return std::unique_ptr<PrefsStore>(std::move(store));
            }
            if (read.problem == Problem::kDamaged)
                o = read;
        }
        if (o.problem != Problem::kDamaged)
            return R::Fail(o.message);
        // Not readable as this game's store: keep it for inspection, start afresh beside it.
        store.reset();
        auto aside = MoveStoreAside(path);
        if (!aside) {
            return R::Fail("store " + path + " is damaged (" + o.message +
                           ") and cannot be moved aside: " + aside.error());
        }
        Log::Error("Saved settings at " + path + " were damaged (" + o.message + "); moved to " +
                   aside.value() + " and starting afresh.");
        store.reset(new SqlitePrefsStore(path));
        if (Outcome fresh = store->OpenWritable(); !fresh)
            return R::Fail(fresh.message);
        return std::unique_ptr<PrefsStore>(std::move(store));
    }

    int GetInt(std::string_view key) const override { return Get<int>(key); }
    float GetFloat(std::string_view key) const override { return Get<float>(key); }
    std::string GetString(std::string_view key) const override { return Get<std::string>(key); }
    bool HasKey(std::string_view key) const override { return cache_.find(key) != cache_.end(); }

    void SetInt(std::string_view key, int v) override { Write(key, v); }
    void SetFloat(std::string_view key, float v) override {
        if (!std::isfinite(v)) {
            // It could not be read back as a number; the last good value stays.
            if (refusedKeys_.insert(std::string(key)).second) {
                Log::Error("Not saving " + std::string(key) + ": " + std::to_string(v) +
                           " is not a finite number");
            }
            return;
        }
        Write(key, v);
    }
    void SetString(std::string_view key, std::string_view v) override {
        Write(key, std::string(v));
    }

    void BeginBatch() override { batching_ = true; }

    void CommitBatch() override {
        batching_ = false;
        if (!inTransaction_)
            return;
        inTransaction_ = false;
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return;
        ReportWriteFailure();
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

  private:
    explicit SqlitePrefsStore(std::string path) : path_(std::move(path)) {}

    // The outcome of the last SQLite call, sorted by what it means for the player's file.
    Outcome Failed(const std::string& what) const {
        // The low byte is the primary result code. SQLITE_IOERR_READ, for example, is 266, and 266
        // & 0xff is 10, SQLITE_IOERR.
        int code = sqlite3_errcode(db_) & 0xff;
        Outcome o;
        o.message = what + ": " + sqlite3_errmsg(db_);
        switch (code) {
            // These concern the file's content or format, and make Open move the file aside.
            case SQLITE_NOTADB:
            case SQLITE_CORRUPT:
            case SQLITE_FORMAT:
            case SQLITE_SCHEMA:
                o.problem = Problem::kDamaged;
                break;
            // These concern access, space or the disk rather than the content, so Open tries to
            // read the file where it is.
            case SQLITE_READONLY:
            case SQLITE_CANTOPEN:
            case SQLITE_PERM:
            case SQLITE_AUTH:
            case SQLITE_IOERR:
            case SQLITE_FULL:
                o.problem = Problem::kUnwritable;
                break;
            // A file still locked after the busy timeout lands here: opening fails and the file
            // stays in place.
            default:
                o.problem = Problem::kOther;
        }
        return o;
    }
    static Outcome Damaged(std::string message) { return {Problem::kDamaged, std::move(message)}; }

    bool Connect(const std::string& name, int flags) {
        sqlite3_close(db_);
        db_ = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db_, flags, StoreFileSystem());
        if (db_ != nullptr) {
            // A file that turns out not to be ours must not be checkpointed into on close,
            // nor run what its schema holds.
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            sqlite3_busy_timeout(db_, 2000);
        }
        return rc == SQLITE_OK;
    }

    Outcome OpenWritable() {
        if (!Connect(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            return Failed("cannot open " + path_);
        int32_t id = 0;
        if (Outcome o = Validate(id); !o)
            return o;
        if (sqlite3_db_readonly(db_, "main") == 1)
            return {Problem::kUnwritable, path_ + " is read-only"};
        // WAL + FULL: each committed write survives a crash or a kill of the process.
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS prefs ("
            "  key TEXT PRIMARY KEY NOT NULL,"
            "  kind INTEGER NOT NULL,"
            "  value) WITHOUT ROWID;";  // no declared type: values keep their own kind
        if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            return Failed("cannot prepare " + path_);
        if (id != kPrefsApplicationId) {
            std::string mark = "PRAGMA application_id=" + std::to_string(kPrefsApplicationId);
            if (sqlite3_exec(db_, mark.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return Failed("cannot mark " + path_);
        }
        if (sqlite3_prepare_v2(db_,
                               "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET kind = ?2, value = ?3",
                               -1, &upsert_, nullptr) != SQLITE_OK) {
            return Failed("cannot prepare writes to " + path_);
        }
        // Closing leaves the WAL as it is: folding it into the file would cost two more
        // syncs at every end of the game. SQLite folds it in once it has grown (about 4 MiB);
        // its commits are as durable in the WAL as in the file.
        return {};
    }

    // Reads a store that cannot be written; in a folder without write access a WAL-mode file
    // is only readable as immutable (a cleanly closed store has everything in the file).
    Outcome OpenReadOnly() {
        readOnly_ = true;
        int32_t id = 0;
        Outcome o;
        if (Connect(path_, SQLITE_OPEN_READONLY)) {
            o = Validate(id);
            if (o || o.problem == Problem::kDamaged)
                return o;
        } else {
            o = Failed("cannot open " + path_);
        }
        // The WAL holds what the last runs wrote, and SQLite reads it only with an index it
        // may have to make beside the store: a private copy of the two can be read.
        if (FileSize(path_ + "-wal") > 0) {
            Outcome copied = ReadCopy(id);
            if (copied || copied.problem == Problem::kDamaged)
                return copied;
        }
        std::string uri = "file:";
        for (char c : path_) {
            if (c == '%' || c == '?' || c == '#')
                uri += c == '%' ? "%25" : c == '?' ? "%3f" : "%23";
            else
                uri += c;
        }
        uri += "?immutable=1";
        if (!Connect(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI))
            return Failed("cannot open " + path_);
        cache_.clear();
        return Validate(id);
    }

    // Reads the values from a copy of the store and its WAL in a temporary folder of its own,
    // removed afterwards; the store then holds them in its cache only.
    Outcome ReadCopy(int32_t& id) {
        namespace fs = std::filesystem;
        std::error_code ec;
        std::string folder = (fs::temp_directory_path(ec) / "gpr-store-XXXXXX").string();
        if (ec || ::mkdtemp(folder.data()) == nullptr)
            return {Problem::kOther, "cannot make a folder to read " + path_ + " in"};
        const std::string copy = folder + "/prefs.sqlite";
        Outcome o{Problem::kOther, "cannot copy " + path_};
        if (fs::copy_file(path_, copy, ec) && fs::copy_file(path_ + "-wal", copy + "-wal", ec) &&
            Connect(copy, SQLITE_OPEN_READONLY)) {
            cache_.clear();
            o = Validate(id);
        }
        sqlite3_close(db_);
        db_ = nullptr;
        fs::remove_all(folder, ec);
        return o;
    }

    // Checks that the file is whole and this game's, and reads every value into the cache.
    Outcome Validate(int32_t& id) {
        {
            Statement check(db_, "PRAGMA quick_check");
            int rc = check.Step();
            if (rc != SQLITE_ROW)
                return Failed("cannot check " + path_);
            // A whole file yields the single row "ok"; otherwise the rows describe problems, so
            // the first row is enough.
            if (check.Text(0) != "ok")
                return Damaged("integrity check of " + path_ + " failed");
        }
        {
            Statement app(db_, "PRAGMA application_id");
            if (app.Step() != SQLITE_ROW)
                return Failed("cannot read " + path_);
            // SQLite reports 0 for a file on which no application id was ever set.
            id = sqlite3_column_int(app.get(), 0);
        }
        bool otherObjects = false;
        Shape shape = Shape::kMissing;
        {
            // Names starting with sqlite_ are SQLite's own. The rest include indexes, views and
            // triggers as well as tables, and any of them besides prefs marks the file as holding
            // other objects.
            Statement schema(
                db_, "SELECT name FROM sqlite_schema WHERE substr(name, 1, 7) <> 'sqlite_'");
            int rc;
            while ((rc = schema.Step()) == SQLITE_ROW) {
                if (schema.Text(0) != "prefs")
                    otherObjects = true;
            }
            if (rc != SQLITE_DONE)
                return Failed("cannot read " + path_);
        }
        if (Outcome o = ReadShape(shape); !o)
            return o;
        // A marked file may hold other objects or lack the prefs table, but a prefs table of
        // another shape counts as damage.
        if (id == kPrefsApplicationId) {
            if (shape == Shape::kWrong)
                return Damaged("its prefs table has other columns than this game's");
        } else if (id != 0) {
            return Damaged("it belongs to another program (application id " + std::to_string(id) +
                           ")");
        } else if (otherObjects || shape == Shape::kWrong) {
            // Unmarked: a store from before the mark has exactly the prefs table.
            return Damaged("it is not this game's store");
        }
        // Without a table there is nothing to load: the cache stays empty, and OpenWritable
        // creates the table afterwards.
        return shape == Shape::kRight ? Load() : Outcome{};
    }

    Outcome ReadShape(Shape& shape) {
        struct Column {
            const char* name;
            const char* type;
            int notNull;
            int pk;
        };
        // These rows must agree with the CREATE TABLE text in OpenWritable; if only one of them
        // changes, stores made here count as damaged on the next start. pk is the column's 1-based
        // place in the primary key, 0 for none.
        static const Column kColumns[] = {
            {"key", "TEXT", 1, 1}, {"kind", "INTEGER", 1, 0}, {"value", "", 0, 0}};
        Statement info(db_, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')");
        int rc;
        int n = 0;
        bool right = true;
        while ((rc = info.Step()) == SQLITE_ROW) {
            // Further columns are counted but not compared: a fourth one makes n 4, and the shape
            // is wrong.
            if (n < 3) {
                const Column& c = kColumns[n];
                right = right && info.Text(0) == c.name && info.Text(1) == c.type &&
                        sqlite3_column_int(info.get(), 2) == c.notNull &&
                        sqlite3_column_int(info.get(), 3) == c.pk;
            }
            ++n;
        }
        if (rc != SQLITE_DONE)
            return Failed("cannot read " + path_);
        shape = n == 0 ? Shape::kMissing : (right && n == 3) ? Shape::kRight : Shape::kWrong;
        return {};
    }

    // Copies the rows into cache_, checking each one. A single bad row makes the whole file count
    // as damaged, so a store is not opened with part of its values dropped.
    Outcome Load() {
        Statement st(db_, "SELECT key, kind, value FROM prefs");
        int rc;
        int rows = 0;
        while ((rc = st.Step()) == SQLITE_ROW) {
            sqlite3_stmt* s = st.get();
            // Counted before the check, so row 100,000 still loads and row 100,001 is refused.
            if (++rows > kMaxRows)
                return Damaged("it holds more than " + std::to_string(kMaxRows) + " values");
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT)
                return Damaged("row " + std::to_string(rows) + " has no text key");
            std::string key = st.Text(0);
            if (key.size() > static_cast<size_t>(kMaxKeyBytes)) {
                return Damaged("row " + std::to_string(rows) + " has a key longer than " +
                               std::to_string(kMaxKeyBytes) + " bytes");
            }
            // Taken before the value is fetched, because SQLite leaves the reported type undefined
            // after a conversion.
            const int valueType = sqlite3_column_type(s, 2);
            const std::string where = "value of " + key;
            // A kind that is not an integer becomes -1 and ends in the default case. Converting it
            // instead would turn a text such as "x" into 0, which is kInt.
            switch (sqlite3_column_type(s, 1) == SQLITE_INTEGER ? sqlite3_column_int64(s, 1) : -1) {
                case kInt: {
                    // Read as 64 bits so that 2147483648 is seen to be out of range instead of
                    // wrapping to a negative int.
                    sqlite3_int64 v = sqlite3_column_int64(s, 2);
                    if (valueType != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
                        v > std::numeric_limits<int>::max())
                        return Damaged(where + " is not a 32-bit integer");
                    cache_[key] = static_cast<int>(v);
                    break;
                }
                case kFloat: {
                    double v = sqlite3_column_double(s, 2);
                    // Whole numbers are accepted, so an integer 3 loads as 3.0f. The bound is
                    // checked first because converting a double beyond the float range is
                    // undefined.
                    if ((valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) ||
                        !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
                        return Damaged(where + " is not a float");
                    cache_[key] = static_cast<float>(v);
                    break;
                }
                case kText:
                    // The size is checked before st.Text copies the value.
                    if (valueType != SQLITE_TEXT || sqlite3_column_bytes(s, 2) > kMaxTextBytes) {
                        return Damaged(where + " is not a text of at most " +
                                       std::to_string(kMaxTextBytes) + " bytes");
                    }
                    cache_[key] = st.Text(2);
                    break;
                default:
                    return Damaged(key + " has an unknown kind");
            }
        }
        // The loop also stops on errors; only SQLITE_DONE shows that the rows were read to the
        // end.
        if (rc != SQLITE_DONE)
            return Failed("cannot read " + path_);
        return {};
    }

    template <typename T>
    T Get(std::string_view key) const {
        auto it = cache_.find(key);
        if (it == cache_.end())
            return T{};
        // Kinds are not converted into each other: a stored int 5 read as a float gives 0.
        const T* v = std::get_if<T>(&it->second);
        return v != nullptr ? *v : T{};
    }

    // Storing comes first because the move into the cache empties v. The cache changes even if the
    // file write fails, so the running game sees the new value.
    void Write(std::string_view key, Value v) {
        if (!readOnly_)
            Store(key, v);
        cache_[std::string(key)] = std::move(v);
    }

    void Store(std::string_view key, const Value& v) {
        // A batch's writes wait in one transaction for its commit. Should it not begin (the
        // file busy), each write is committed on its own.
        if (batching_ && !inTransaction_)
            inTransaction_ =
                sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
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
        if (sqlite3_step(upsert_) != SQLITE_DONE)
            ReportWriteFailure();
        sqlite3_reset(upsert_);
    }

    // Keep playing with the values in memory; say once that they are not being kept.
    void ReportWriteFailure() {
        if (writeFailureReported_)
            return;
        writeFailureReported_ = true;
        Log::Error("Cannot save settings to " + path_ + ": " + sqlite3_errmsg(db_));
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value, std::less<>> cache_;
    std::set<std::string, std::less<>> refusedKeys_;
    bool readOnly_ = false;  // the file cannot be written: values live in the cache only
    bool writeFailureReported_ = false;
    bool batching_ = false;       // writes join one transaction until CommitBatch
    bool inTransaction_ = false;  // that transaction has begun
};

}  // namespace

Result<std::unique_ptr<PrefsStore>> OpenSqlitePrefsStore(const std::string& path) {
    return SqlitePrefsStore::Open(path);
}

}  // namespace gpr
