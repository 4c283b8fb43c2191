/*
 * Wraps libpq so that results and connections are freed by their owners, and shares a fixed number
 * of connections between threads. A caller takes a Lease from SqlPool::Acquire, runs statements
 * with Exec and reads the SqlRows; the lease's destructor gives the connection back through
 * Return. Under mutex_ the pool tracks idle connections and missing_, the slots with no open
 * connection. Idle, leased, missing and currently opening slots together make up size_, which
 * bounds the connections open at once.
 */
#include "Db.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace gpr::server {

namespace {

// Must run before the result is cleared, since the fields it copies belong to it. The result's
// primary message is preferred; the connection's own message serves when there is no result or its
// text is empty.
SqlError ErrorOf(pg_conn* conn, pg_result* result) {
    SqlError e;
    if (result != nullptr) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        e.state = state != nullptr ? state : "";
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        e.message = primary != nullptr ? primary : PQresultErrorMessage(result);
    }
    if (e.message.empty())
        e.message = conn != nullptr ? PQerrorMessage(conn) : "no connection";
    while (!e.message.empty() && (e.message.back() == '\n' || e.message.back() == ' '))
        e.message.pop_back();
    // Class 08 is a connection failure; a connection that is no longer OK is gone whatever
    // the statement said.
    e.connection = conn == nullptr || PQstatus(conn) != CONNECTION_OK ||
                   e.state.rfind("08", 0) == 0 || e.state == "57P01" || e.state == "57P02" ||
                   e.state == "57P03";
    if (e.message.empty())
        e.message = "the database did not answer";
    return e;
}

}  // namespace

SqlParam SqlParam::Real(double v) {
    std::ostringstream s;
    // 17 significant digits are enough for any double to read back as the same value; the default
    // of 6 would lose digits.
    s.precision(17);
    s << v;
    return {s.str(), false};
}

SqlRows::SqlRows(pg_result* result) : result_(result) {}

SqlRows::SqlRows(SqlRows&& other) noexcept : result_(other.result_) {
    // The source gives up the result, otherwise both destructors would clear it.
    other.result_ = nullptr;
}

SqlRows& SqlRows::operator=(SqlRows&& other) noexcept {
    if (this != &other) {
        PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

SqlRows::~SqlRows() {
    PQclear(result_);
}

int SqlRows::rows() const {
    return result_ != nullptr ? PQntuples(result_) : 0;
}

bool SqlRows::IsNull(int row, int column) const {
    return result_ == nullptr || PQgetisnull(result_, row, column) != 0;
}

// NULL reads as an empty string, so a caller that must tell the two apart asks IsNull. Taking the
// length from libpq avoids searching for the terminator.
std::string SqlRows::Text(int row, int column) const {
    if (IsNull(row, column))
        return {};
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<size_t>(PQgetlength(result_, row, column)));
}

int64_t SqlRows::Int(int row, int column) const {
    if (IsNull(row, column))
        return 0;
    return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

double SqlRows::Real(int row, int column) const {
    if (IsNull(row, column))
        return 0.0;
    return std::strtod(PQgetvalue(result_, row, column), nullptr);
}

bool SqlRows::Bool(int row, int column) const {
    return !IsNull(row, column) && PQgetvalue(result_, row, column)[0] == 't';
}

std::string SqlRows::Bytes(int row, int column) const {
    if (IsNull(row, column))
        return {};
    size_t length = 0;
    // Results arrive in text format, where bytea is escaped; libpq decodes it into a buffer of its
    // own that must be released with PQfreemem.
    unsigned char* raw = PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &length);
    if (raw == nullptr)
        return {};
    std::string out(reinterpret_cast<const char*>(raw), length);
    PQfreemem(raw);
    return out;
}

int64_t SqlRows::affected() const {
    if (result_ == nullptr)
        return 0;
    // PQcmdTuples gives an empty string for commands that have no row count, such as CREATE TABLE,
    // and that becomes 0.
    const char* n = PQcmdTuples(result_);
    return n != nullptr && *n != '\0' ? std::strtoll(n, nullptr, 10) : 0;
}

Result<std::unique_ptr<SqlConnection>> SqlConnection::Open(const std::string& conninfo) {
    pg_conn* conn = PQconnectdb(conninfo.c_str());
    if (conn == nullptr)
        return Result<std::unique_ptr<SqlConnection>>::Fail("out of memory");
    // PQconnectdb returns an object even when connecting failed; its message has to be copied
    // before PQfinish frees it.
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string why = PQerrorMessage(conn);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
            why.pop_back();
        PQfinish(conn);
        return Result<std::unique_ptr<SqlConnection>>::Fail("cannot connect to the database: " +
                                                            why);
    }
    // Notices (such as "relation already exists, skipping") are not the log's business.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<SqlConnection>(new SqlConnection(conn));
}

SqlConnection::~SqlConnection() {
    PQfinish(conn_);
}

SqlResult<SqlRows> SqlConnection::Exec(const std::string& sql,
                                       const std::vector<SqlParam>& params) {
    // These arrays only borrow from params, which outlives the call. A null pointer sends SQL
    // NULL, while an empty string still has a non-null pointer and is sent as an empty value. For
    // text parameters libpq ignores the length and relies on the terminator that std::string
    // provides.
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size());
    std::vector<int> formats(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const SqlParam& p = params[i];
        values[i] = p.value ? p.value->data() : nullptr;
        lengths[i] = p.value ? static_cast<int>(p.value->size()) : 0;
        formats[i] = p.binary ? 1 : 0;
    }
    // The null type list lets the server infer parameter types, and the final 0 asks for results
    // as text, which the SqlRows readers depend on.
    pg_result* r = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                values.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType status = r != nullptr ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return {SqlRows(r), {}};
    SqlError e = ErrorOf(conn_, r);
    PQclear(r);
    return {std::nullopt, e};
}

// Both tests read state libpq holds locally and send nothing to the server. An open or failed
// transaction also counts as unhealthy.
bool SqlConnection::healthy() const {
    return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

bool SqlConnection::Reconnect() {
    PQreset(conn_);
    return PQstatus(conn_) == CONNECTION_OK;
}

SqlPool::SqlPool(std::string conninfo, int size) : conninfo_(std::move(conninfo)), size_(size) {}

Status SqlPool::Connect() {
    std::string firstError;
    std::lock_guard<std::mutex> lock(mutex_);
    // One open connection is enough to succeed. With a size of 4 and one failure, three go idle
    // and missing_ becomes 1, a slot Acquire can fill later.
    for (int i = 0; i < size_; ++i) {
        auto conn = SqlConnection::Open(conninfo_);
        if (conn) {
            idle_.push_back(std::move(conn).value());
        } else {
            ++missing_;
            if (firstError.empty())
                firstError = conn.error();
        }
    }
    if (idle_.empty())
        return Status::Fail(firstError);
    return Status::Ok();
}

// Tries an idle connection first, then an empty slot, and only then waits for a return. An empty
// Lease means none could be had; wait limits the waiting, not the time spent connecting.
SqlPool::Lease SqlPool::Acquire(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (!idle_.empty()) {
            std::unique_ptr<SqlConnection> conn = std::move(idle_.back());
            idle_.pop_back();
            // Reconnecting can block on the network, so the lock is dropped; the connection is
            // already off the idle list and no other thread can reach it.
            lock.unlock();
            // A connection the database dropped (a restart) is made again before use.
            if (conn->healthy() || conn->Reconnect())
                return Lease(this, std::move(conn));
            lock.lock();
            // Goes to the front because connections are taken from the back, so the next caller
            // tries a different one first if there is one.
            idle_.insert(idle_.begin(), std::move(conn));
            return Lease();
        }
        if (missing_ > 0) {
            // Claims the slot before unlocking, so two threads cannot both open a connection for
            // it; a failed attempt gives it back below.
            --missing_;
            lock.unlock();
            auto conn = SqlConnection::Open(conninfo_);
            if (conn)
                return Lease(this, std::move(conn).value());
            lock.lock();
            ++missing_;
            return Lease();
        }
        // A timeout gives up only if nothing is idle, so a connection returned at the last moment
        // is still used. Other wake-ups, spurious ones included, go round and check again.
        if (available_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty())
            return Lease();
    }
}

void SqlPool::Return(std::unique_ptr<SqlConnection> conn) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A connection left inside a transaction (a failure halfway) is not handed out again.
        if (conn->healthy()) {
            idle_.push_back(std::move(conn));
        } else {
            conn.reset();
            ++missing_;
        }
    }
    // Either outcome gives a waiter something to do: take the idle connection or open one for the
    // freed slot.
    available_.notify_one();
}

SqlPool::Lease& SqlPool::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        // The connection already held goes back to its own pool before the new one is taken over.
        // Since leases call into the pool, it must outlive them.
        if (pool_ != nullptr && conn_ != nullptr)
            pool_->Return(std::move(conn_));
        pool_ = other.pool_;
        conn_ = std::move(other.conn_);
        other.pool_ = nullptr;
    }
    return *this;
}

SqlPool::Lease::~Lease() {
    if (pool_ != nullptr && conn_ != nullptr)
        pool_->Return(std::move(conn_));
}

}  // namespace gpr::server
