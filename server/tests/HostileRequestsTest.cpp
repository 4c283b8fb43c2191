// Hostile requests: each gets its 4xx and changes nothing in the database; an address or
// account over its rate is turned away with a time to come back.
#include "ServiceFixture.h"
#include "TestRuns.h"

namespace gpr::server::test {
namespace {

using HostileRequestsTest = ServiceTest;

// Every row of every table of the service, as one text: equal before and after means nothing
// changed.
std::string Everything(SqlConnection& db) {
    std::string all;
    for (const char* table :
         {"accounts", "runs", "verify_jobs", "level_bests", "board_totals", "achievements"}) {
        // Sorting the rows by their text makes the result independent of the order the database
        // returns them in. An empty table aggregates to null, which coalesce turns into an empty
        // text.
        auto r = db.Exec(std::string("SELECT coalesce(string_agg(t::text, '|' ORDER BY t::text), "
                                     "'') FROM ") +
                         table + " t");
        EXPECT_TRUE(r) << r.error.message;
        all += std::string(table) + ":" + (r ? r.value->Text(0, 0) : "?") + "\n";
    }
    return all;
}

// Alice's accepted run gives the tables something to lose and Bob something to ask for. No worker
// is started, so that run stays pending and no verdict alters the rows between the two snapshots.
TEST_F(HostileRequestsTest, EachGetsItsRefusalAndChangesNothing) {
    ASSERT_TRUE(StartServer());
    const std::string alice = SignUp();
    const std::string bob = SignUp();
    const RecordedRun& run = Level1Run(7);
    ASSERT_EQ(Call("POST", "/v1/runs", ReportBody(run, "alice-run-1"), alice).status, 202);

    // Each altered body starts as a valid report and has one value changed, so the refusal can
    // only come from that value.
    Json absurd = Json::parse(ReportBody(run, "absurd-0001"));
    absurd["score"] = 2000000000;
    Json level = Json::parse(ReportBody(run, "level-0001"));
    level["level"] = 999;
    Json flips = Json::parse(ReportBody(run, "flips-0001"));
    flips["frontFlips"] = -5;
    std::string damaged = SerialiseRun(run);
    // Flips one bit in the middle of the file. It is encoded to base64 again afterwards, so the
    // body itself is well formed and the refusal has to come from reading the run: 422, not 400.
    damaged[damaged.size() / 2] ^= 0x40;
    Json damagedBody = Json::parse(ReportBody(run, "damaged-001"));
    damagedBody["run"] = Base64Encode(damaged);
    Json notARun = Json::parse(ReportBody(run, "notarun-001"));
    notARun["run"] = Base64Encode("SELECT * FROM accounts;");

    struct Case {
        std::string method, path, body, token;
        int status;
        // Left empty where no field is expected; the loop then skips the field check.
        std::string field;
    };
    const std::string race = "/v1/leaderboards/GPR-LB-7Q3K9D2A";
    // 400 answers a malformed or out-of-range value, 422 a well-formed one that cannot be
    // accepted, such as level 999. The body of 3 << 20 bytes, 3145728, is over the size limit and
    // gets 413. Bob asking for Alice's run gets 404 and not a refusal that would confirm it
    // exists. A progress of 1e400 is too large for a double and fails as text, with no field
    // named, while true parses and fails as the wrong type.
    const Case cases[] = {
        {"POST", "/v1/runs", "{\"id\": ", alice, 400, ""},
        {"POST", "/v1/runs", "[]", alice, 400, ""},
        {"POST", "/v1/runs", std::string(3 << 20, 'x'), alice, 413, ""},
        {"POST", "/v1/runs", absurd.dump(), alice, 400, "score"},
        {"POST", "/v1/runs", level.dump(), alice, 422, "level"},
        {"POST", "/v1/runs", flips.dump(), alice, 400, "frontFlips"},
        {"POST", "/v1/runs", damagedBody.dump(), alice, 422, "run"},
        {"POST", "/v1/runs", notARun.dump(), alice, 422, "run"},
        {"POST", "/v1/runs", ReportBody(run, "x'); DELETE FROM runs;--"), alice, 400, "id"},
        {"POST", "/v1/runs", ReportBody(run, "no-token-01"), "", 401, "Authorization"},
        {"POST", "/v1/runs", ReportBody(run, "bad-token-1"), "' OR '1'='1", 401, "Authorization"},
        {"GET", "/v1/runs/alice-run-1", "", bob, 404, "id"},
        {"GET", "/v1/runs/alice-run-1'--", "", alice, 400, "id"},
        {"GET", "/v1/leaderboards/GPR-LB-7Q3K9D2A' OR 1=1--/top", "", "", 404, "board"},
        {"GET", race + "/top?limit=0", "", "", 400, "limit"},
        {"GET", race + "/top?limit=1;DROP TABLE runs", "", "", 400, "limit"},
        {"GET", race + "/top?limit=5&limit=6", "", "", 400, "limit"},
        {"GET", race + "/top?offset=5", "", "", 400, "offset"},
        {"GET", race + "/around?count=1000", "", alice, 400, "count"},
        {"GET", race + "/me", "", "", 401, "Authorization"},
        {"POST", "/v1/achievements/GPR-AC-2H5N7R1E/progress",
         "{\"id\": \"abcdefgh\", "
         "\"progress\": 1e400}",
         alice, 400, ""},
        {"POST", "/v1/achievements/GPR-AC-2H5N7R1E/progress",
         "{\"id\": \"abcdefgh\", "
         "\"progress\": true}",
         alice, 400, "progress"},
        {"POST", "/v1/achievements/'; TRUNCATE achievements;--/progress",
         "{\"id\": \"abcdefgh\", \"progress\": 100}", alice, 404, "achievement"},
        {"POST", "/v1/sign-in", "{\"account\": 1}", "", 400, "account"},
        {"GET", "/v1/nowhere", "", "", 404, ""},
        {"GET", "/v2/health", "", "", 404, ""},
    };
    auto db = Db();
    ASSERT_TRUE(db);
    // Taken after the sign-ups and the accepted run, since those do change the tables.
    const std::string before = Everything(*db);
    for (const Case& c : cases) {
        Answer a = Call(c.method, c.path, c.body, c.token);
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.path.substr(0, 60) << ": " << a.text;
        // Stops the test here, because value() below throws on JSON that is not an object.
        ASSERT_TRUE(a.body.is_object()) << c.path << ": " << a.text.substr(0, 200);
        EXPECT_TRUE(a.body.contains("error")) << a.text;
        if (!c.field.empty()) {
            // A missing field reads as an empty text, so it fails the comparison instead of
            // throwing.
            EXPECT_EQ(a.body.value("field", ""), c.field) << c.path << ": " << a.text;
        }
    }
    // One comparison covers all the cases, so a difference here does not tell which request caused
    // it.
    EXPECT_EQ(Everything(*db), before);
    // The server took it all and still answers.
    EXPECT_EQ(Call("GET", "/v1/health").status, 200);
}

TEST_F(HostileRequestsTest, RatesAreLimitedPerAddressAndPerAccount) {
    // Each option is a rate per second, then a burst. Sign-ups get two at once and then one per
    // 100 seconds, so a slow machine does not earn a third before it is tried.
    ASSERT_TRUE(StartServer({"--account-rate", "1,3", "--signup-rate", "0.01,2"}));
    const std::string token = SignUp();
    SignUp();
    Answer third = Call("POST", "/v1/sign-in", "{}");
    EXPECT_EQ(third.status, 429) << third.text;
    // Uses up the account's burst of three. The next call is refused as long as less than a second
    // has gone by, since one request per second comes back.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Call("GET", "/v1/achievements", "", token).status, 200) << i;
    Answer limited = Call("GET", "/v1/achievements", "", token);
    EXPECT_EQ(limited.status, 429) << limited.text;

    // The limits above belonged to the old process; the new one is given only the address limit.
    server.reset();
    ASSERT_TRUE(StartServer({"--address-rate", "1,5"}));
    int refused = 0;
    for (int i = 0; i < 8; ++i)
        refused += Call("GET", "/v1/health").status == 429 ? 1 : 0;
    // Eight requests less the burst of five leaves three, provided the loop ends before a second
    // has earned another.
    EXPECT_EQ(refused, 3);
}

}  // namespace
}  // namespace gpr::server::test
