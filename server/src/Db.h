// PostgreSQL through libpq: one connection, statements with parameters only (no value is ever
// spliced into SQL text), results read by column, and a fixed pool of connections shared by
// the request threads. Every call returns a Result; nothing throws.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"

struct pg_conn;
struct pg_result;

namespace gpr::server {

// One parameter of a statement: text (or SQL NULL), or raw bytes for a bytea column.
struct SqlParam {
    std::optional<std::string> value;
    bool binary = false;

    static SqlParam Text(std::string s) { return {std::move(s), false}; }
    static SqlParam Int(int64_t v) { return {std::to_string(v), false}; }
    static SqlParam Real(double v);
    static SqlParam Bool(bool v) { return {v ? "true" : "false", false}; }
    static SqlParam Bytes(std::string b) { return {std::move(b), true}; }
    static SqlParam Null() { return {std::nullopt, false}; }
};

// The rows a statement returned, in text form.
class SqlRows {
  public:
    SqlRows() = default;
    explicit SqlRows(pg_result* result);
    SqlRows(SqlRows&& other) noexcept;
    SqlRows& operator=(SqlRows&& other) noexcept;
    SqlRows(const SqlRows&) = delete;
    SqlRows& operator=(const SqlRows&) = delete;
    ~SqlRows();

    int rows() const;
    bool IsNull(int row, int column) const;
    std::string Text(int row, int column) const;
    int64_t Int(int row, int column) const;  // 0 for NULL
    double Real(int row, int column) const;
    bool Bool(int row, int column) const;          // "t"
    std::string Bytes(int row, int column) const;  // a bytea column, decoded
    // The number of rows an INSERT, UPDATE or DELETE touched.
    int64_t affected() const;

  private:
    pg_result* result_ = nullptr;
};

// What went wrong with a statement: the server's message and SQLSTATE, or a lost connection.
struct SqlError {
    std::string message;
    std::string state;        // five-character SQLSTATE, empty when the connection failed
    bool connection = false;  // the connection is gone (server down or restarted)
};

template <typename T>
struct SqlResult {
    std::optional<T> value;
    SqlError error;
    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
};

class SqlConnection {
  public:
    // Connects with a libpq connection string or URI; the message never repeats the string
    // (it may hold a password).
    static Result<std::unique_ptr<SqlConnection>> Open(const std::string& conninfo);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    SqlResult<SqlRows> Exec(const std::string& sql, const std::vector<SqlParam>& params = {});
    // Runs body between BEGIN and COMMIT; body returning false (or any failure) rolls back.
    // A serialization failure or deadlock is retried a few times.
    template <typename Body>
    SqlResult<bool> Transaction(Body body);

    bool healthy() const;
    // Tries to connect again after the server went away.
    bool Reconnect();

  private:
    explicit SqlConnection(pg_conn* conn) : conn_(conn) {}
    pg_conn* conn_ = nullptr;
};

// A fixed number of connections; a request thread borrows one for the length of its work.
class SqlPool {
  public:
    SqlPool(std::string conninfo, int size);
    // Connects every slot; fails when none can be made.
    Status Connect();

    class Lease {
      public:
        Lease() = default;
        Lease(SqlPool* pool, std::unique_ptr<SqlConnection> conn)
            : pool_(pool), conn_(std::move(conn)) {}
        Lease(Lease&&) = default;
        // Returns the connection held before, if any.
        Lease& operator=(Lease&& other) noexcept;
        ~Lease();
        SqlConnection* operator->() const { return conn_.get(); }
        SqlConnection& operator*() const { return *conn_; }
        explicit operator bool() const { return conn_ != nullptr; }

      private:
        SqlPool* pool_ = nullptr;
        std::unique_ptr<SqlConnection> conn_;
    };

    // A healthy connection within wait, else an empty lease (the database is down or every
    // connection is busy).
    Lease Acquire(std::chrono::milliseconds wait);

  private:
    void Return(std::unique_ptr<SqlConnection> conn);

    std::string conninfo_;
    int size_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    int missing_ = 0;  // slots whose connection is to be made again
};

// SQLSTATE of a unique-constraint violation.
inline constexpr const char* kUniqueViolation = "23505";

template <typename Body>
SqlResult<bool> SqlConnection::Transaction(Body body) {
    for (int attempt = 0;; ++attempt) {
        auto begin = Exec("BEGIN");
        if (!begin)
            return {std::nullopt, begin.error};
        SqlError failure;
        bool committed = false;
        bool wanted = body(failure);
        if (wanted && failure.message.empty()) {
            auto commit = Exec("COMMIT");
            if (commit)
                committed = true;
            else
                failure = commit.error;
        } else {
            (void)Exec("ROLLBACK");
        }
        if (committed)
            return {true, {}};
        if (failure.message.empty())
            return {false, {}};  // the body chose to roll back
        const bool retry = failure.state == "40001" || failure.state == "40P01";
        if (!retry || attempt >= 4)
            return {std::nullopt, failure};
    }
}

}  // namespace gpr::server
