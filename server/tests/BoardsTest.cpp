// Ranks on a board of many players: the top in order with ties sharing a rank, the player's
// own rank from the rank cache, the neighbours on each side; accounts keep only a hash of
// their token.
#include <chrono>
#include <thread>

#include "Secrets.h"
#include "ServiceFixture.h"

namespace gpr::server::test {
namespace {

using BoardsTest = ServiceTest;

const std::string kRace = "/v1/leaderboards/GPR-LB-7Q3K9D2A";

TEST_F(BoardsTest, TopOwnRankAndNeighboursOnABoardOfManyPlayers) {
    ASSERT_TRUE(StartServer());
    const std::string token = SignUp();
    auto db = Db();
    ASSERT_TRUE(db);
    const int64_t me = db->Exec("SELECT id FROM accounts").value->Int(0, 0);
    // 40 others with totals 10, 20, … 400 and one more at 200, and this player at 200 too.
    std::vector<int> totals{200};
    for (int i = 1; i <= 41; ++i) {
        ASSERT_TRUE(db->Exec("INSERT INTO accounts (id, token_hash, name) VALUES ($1, $2, $3)",
                             {SqlParam::Int(1000 + i), SqlParam::Bytes(Sha256(std::to_string(i))),
                              SqlParam::Text("P" + std::to_string(i))}));
        totals.push_back(i == 41 ? 200 : i * 10);
        ASSERT_TRUE(
            db->Exec("INSERT INTO board_totals (board, account_id, total) VALUES ('race', $1, $2)",
                     {SqlParam::Int(1000 + i), SqlParam::Int(totals.back())}));
    }
    ASSERT_TRUE(
        db->Exec("INSERT INTO board_totals (board, account_id, total) VALUES ('race', $1, 200)",
                 {SqlParam::Int(me)}));
    auto rankOf = [&](int score) {
        int above = 0;
        for (int t : totals)
            above += t > score ? 1 : 0;
        return above + 1;
    };

    Answer top = Call("GET", kRace + "/top?limit=3");
    ASSERT_EQ(top.status, 200) << top.text;
    EXPECT_EQ(top.body, (Json{{"entries",
                               {{{"rank", 1}, {"score", 400}, {"player", "P40"}},
                                {{"rank", 2}, {"score", 390}, {"player", "P39"}},
                                {{"rank", 3}, {"score", 380}, {"player", "P38"}}}}}));
    EXPECT_EQ(Call("GET", kRace + "/top").body["entries"].size(), 10u);
    Answer all = Call("GET", kRace + "/top?limit=100");
    ASSERT_EQ(all.body["entries"].size(), 42u);
    for (const Json& e : all.body["entries"])
        EXPECT_EQ(e["rank"], rankOf(e["score"])) << e;  // ties share a rank

    // The caches read the new rows within their refresh (0.1 s here).
    Answer own;
    for (int i = 0; i < 100; ++i) {
        own = Call("GET", kRace + "/me", "", token);
        if (own.body.value("rank", 0) == rankOf(200))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(own.body["rank"], 21) << own.text;  // 210 … 400 above; three share 200
    EXPECT_EQ(own.body["score"], 200);

    Answer around = Call("GET", kRace + "/around?count=2", "", token);
    ASSERT_EQ(around.status, 200) << around.text;
    const Json& entries = around.body["entries"];
    ASSERT_EQ(entries.size(), 5u) << around.text;
    EXPECT_EQ(entries[2]["player"], own.body["player"]);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]["rank"], rankOf(entries[i]["score"])) << entries[i];
        if (i > 0) {
            EXPECT_GE(entries[i - 1]["score"], entries[i]["score"]);
        }
    }
    EXPECT_EQ(around.body["player"]["rank"], 21);

    // A player with no verified run has no place and no neighbours.
    const std::string newcomer = SignUp();
    Answer none = Call("GET", kRace + "/around", "", newcomer);
    EXPECT_EQ(none.body, (Json{{"entries", Json::array()}, {"player", nullptr}}));
    EXPECT_EQ(Call("GET", kRace + "/me", "", newcomer).body["rank"], 0);
}

TEST_F(BoardsTest, AccountsKeepOnlyTheirTokensHash) {
    ASSERT_TRUE(StartServer());
    const std::string token = SignUp();
    ASSERT_EQ(token.size(), 43u);
    Answer resumed = Call("POST", "/v1/sign-in", "", token);
    EXPECT_EQ(resumed.status, 200) << resumed.text;
    EXPECT_EQ(resumed.body["created"], false);
    EXPECT_FALSE(resumed.body.contains("token"));
    EXPECT_EQ(Call("POST", "/v1/sign-in", "", token + "x").status, 401);

    auto db = Db();
    ASSERT_TRUE(db);
    auto rows = db->Exec("SELECT token_hash FROM accounts");
    ASSERT_EQ(rows.value->rows(), 1);
    EXPECT_EQ(rows.value->Bytes(0, 0), Sha256(token));
    // Nowhere in the database, nor in the server's log.
    auto dump = db->Exec(
        "SELECT count(*) FROM (SELECT row_to_json(a)::text AS t FROM accounts a) x "
        "WHERE position($1 in t) > 0",
        {SqlParam::Text(token)});
    EXPECT_EQ(dump.value->Int(0, 0), 0);
    server.reset();
    EXPECT_EQ(tmp.Read("server.log").find(token), std::string::npos);
}

}  // namespace
}  // namespace gpr::server::test
