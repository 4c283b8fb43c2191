// The server's start: the schema is applied once however many servers start together, the
// address line comes first, health answers with the schema version, and a database of a
// newer schema is refused.
#include <regex>

#include "Migrations.h"
#include "ServiceFixture.h"

namespace gpr::server::test {
namespace {

using SchemaTest = ServiceTest;

TEST_F(SchemaTest, ServersStartingTogetherApplyTheSchemaOnceAndReportItsVersion) {
    ChildProcess a, b;
    const std::vector<std::string> migrate = {
        GPR_SERVER_BINARY, "--db", Conninfo(), "--data", GPR_DATA_DIR, "--migrate-only", "--quiet"};
    // Both processes are started before either is waited for, so their migrations can overlap.
    ASSERT_TRUE(a.Start(migrate, tmp.File("a.log")));
    ASSERT_TRUE(b.Start(migrate, tmp.File("b.log")));
    EXPECT_EQ(a.Wait(60), 0) << a.Stderr();
    EXPECT_EQ(b.Wait(60), 0) << b.Stderr();
    auto db = Db();
    ASSERT_TRUE(db);
    // The rows are compared element by element with Migrations(), so the order matters; a version
    // recorded twice would make the list too long.
    auto versions = db->Exec("SELECT version FROM schema_migrations ORDER BY version");
    ASSERT_TRUE(versions) << versions.error.message;
    std::vector<int64_t> got;
    for (int i = 0; i < versions.value->rows(); ++i)
        got.push_back(versions.value->Int(i, 0));
    std::vector<int64_t> want{0};  // the lock row
    for (const Migration& m : Migrations())
        want.push_back(m.version);
    EXPECT_EQ(got, want);

    ASSERT_TRUE(StartServer());
    // regex_match must cover the whole line, so extra text fails too. The port is left open
    // because the fixture starts the server with port 0.
    EXPECT_TRUE(std::regex_match(server->firstLine,
                                 std::regex("games service: http://127\\.0\\.0\\.1:[0-9]+")))
        << server->firstLine;
    Answer health = Call("GET", "/v1/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, (Json{{"status", "ok"}, {"schemaVersion", LatestSchemaVersion()}}));
}

TEST_F(SchemaTest, ADatabaseOfANewerSchemaIsRefused) {
    ASSERT_TRUE(StartServer());
    // Destroying the ServiceProcess kills the first server with SIGKILL and reaps it, so the row
    // below is added with that server gone.
    server.reset();
    auto db = Db();
    ASSERT_TRUE(db);
    // The test holds only while the program's own latest version is below 999.
    ASSERT_TRUE(db->Exec("INSERT INTO schema_migrations (version) VALUES (999)"));
    ChildProcess p;
    ASSERT_TRUE(
        p.Start({GPR_SERVER_BINARY, "--db", Conninfo(), "--data", GPR_DATA_DIR, "--port", "0"},
                tmp.File("newer.log")));
    // ReadLine gives nothing both at the end of output and on timeout. The exit status below tells
    // them apart: a program still running would give -1, not 1.
    EXPECT_FALSE(p.ReadLine(60).has_value());
    EXPECT_EQ(p.Wait(30), 1);
    EXPECT_NE(p.Stderr().find("schema is version 999, newer than this program's"),
              std::string::npos)
        << p.Stderr();
}

}  // namespace
}  // namespace gpr::server::test
