// One private cluster per test program, a fresh database per test, and the server (and, when
// asked, a worker) on it; requests go over loopback HTTP.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <string>

#include "Db.h"
#include "ServiceProcesses.h"
#include "platform/assets/TempFolder.h"

namespace gpr::server::test {

using Json = nlohmann::json;

class ServiceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        cluster_ = new PgCluster();
        ready_ = cluster_->Start(why_);
    }
    static void TearDownTestSuite() {
        delete cluster_;
        cluster_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(ready_) << why_;
        static std::atomic<int> next{0};
        database = "games_" + std::to_string(getpid()) + "_" + std::to_string(next++);
        auto admin = SqlConnection::Open(cluster_->Conninfo("postgres"));
        ASSERT_TRUE(admin) << admin.error();
        // The name is made here, not taken from anywhere: safe to put in the statement.
        auto made = admin.value()->Exec("CREATE DATABASE " + database);
        ASSERT_TRUE(made) << made.error.message;
    }

    std::string Conninfo() const { return cluster_->Conninfo(database); }
    PgCluster& cluster() { return *cluster_; }

    // The server on this test's database; false (with its output) when it does not start.
    ::testing::AssertionResult StartServer(std::vector<std::string> extra = {}) {
        server = std::make_unique<ServiceProcess>();
        if (!server->StartServer(Conninfo(), tmp.File("server.log"), std::move(extra)))
            return ::testing::AssertionFailure()
                   << "server did not start: " << server->firstLine << "\n"
                   << server->process.Stderr();
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult StartWorker(std::vector<std::string> extra = {}) {
        worker = std::make_unique<ServiceProcess>();
        if (!worker->StartWorker(Conninfo(), tmp.File("worker.log"), std::move(extra)))
            return ::testing::AssertionFailure() << "worker did not start";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<SqlConnection> Db() {
        auto c = SqlConnection::Open(Conninfo());
        EXPECT_TRUE(c) << c.error();
        return c ? std::move(c).value() : nullptr;
    }

    // Rows in a table of the service (its name is the test's own text).
    int64_t Count(const std::string& table) {
        auto db = Db();
        auto r = db ? db->Exec("SELECT count(*) FROM " + table) : SqlResult<SqlRows>{};
        EXPECT_TRUE(r) << table << ": " << r.error.message;
        return r ? r.value->Int(0, 0) : -1;
    }

    struct Answer {
        int status = 0;
        Json body;
        std::string text;
    };
    Answer Call(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& token = "") {
        httplib::Client client(server->url);
        client.set_read_timeout(30, 0);
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        httplib::Result r = method == "GET"
                                ? client.Get(path.c_str(), headers)
                                : client.Post(path.c_str(), headers, body, "application/json");
        Answer a;
        if (!r)
            return a;
        a.status = r->status;
        a.text = r->body;
        a.body = Json::parse(r->body, nullptr, false);
        return a;
    }
    // A new device account's token.
    std::string SignUp() {
        Answer a = Call("POST", "/v1/sign-in", "{}");
        EXPECT_EQ(a.status, 201) << a.text;
        return a.body.is_object() ? a.body.value("token", "") : "";
    }

    gpr::test::TempFolder tmp;
    std::string database;
    std::unique_ptr<ServiceProcess> server;
    std::unique_ptr<ServiceProcess> worker;

  private:
    static inline PgCluster* cluster_ = nullptr;
    static inline bool ready_ = false;
    static inline std::string why_;
};

}  // namespace gpr::server::test
