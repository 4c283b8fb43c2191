/*
 * Checks how the seven games-services identifiers travel from a JSON file into a GamesIdentifiers,
 * using the shipped data folder and then files written to a temporary folder. GamesWith builds the
 * text, Write stores it at the fixture's path, and All flattens the result into a list in the same
 * order as the names in GamesWith, so one index serves both. A LogCapture has to exist before the
 * read whose messages it counts. The last tests cover installing the result as the process-wide
 * current set and building the local catalogue from it.
 */
#include "services/GamesConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"

namespace gpr {
namespace {

namespace fs = std::filesystem;

// The order must match the names in GamesWith: position i is expected to hold "ID" followed by i,
// and Case::index points into this list.
std::vector<std::string> All(const GamesIdentifiers& ids) {
    return {ids.leaderboard_race_master, ids.leaderboard_stunt_master, ids.achievement_newbie,
            ids.achievement_rookie,      ids.achievement_beginner,     ids.achievement_talented,
            ids.achievement_expert};
}

class GamesConfigTest : public ::testing::Test {
  protected:
    // The temporary stream is destroyed at the end of the statement, which closes and flushes the
    // file before a reader opens it. An earlier file at the same path is overwritten.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Must stay declared before path, whose initializer calls it; members are initialised in
    // declaration order.
    test::TempFolder tmp;
    const std::string path = tmp.File("config.json");
};

// The seven names of the file with made-up values, one of them replaced.
std::string GamesWith(const std::string& field, const std::string& valueJson) {
    const std::vector<std::string> names = {"leaderboard_race_master", "leaderboard_stunt_master",
                                            "achievement_newbie",      "achievement_rookie",
                                            "achievement_beginner",    "achievement_talented",
                                            "achievement_expert"};
    std::string out = "{\"publisherHost\": \"example.org\", \"games\": {";
    bool first = true;
    for (size_t i = 0; i < names.size(); ++i) {
        // The number comes from the position in names, so leaving a member out does not renumber
        // the ones after it.
        std::string value = "\"ID" + std::to_string(i) + "\"";
        // An empty field matches no name, so GamesWith("", "") gives the complete, faultless file.
        if (names[i] == field) {
            if (valueJson.empty())
                continue;  // left out
            value = valueJson;
        }
        // The separator depends on what was written, not on i: with leaderboard_race_master left
        // out, the first member written has i = 1 and must not start with a comma.
        out += (first ? "" : ", ") + ("\"" + names[i] + "\": ") + value;
        first = false;
    }
    return out + "}}";
}

TEST_F(GamesConfigTest, TheShippedFileHoldsSevenDistinctIdentifiers) {
    LogCapture log;
    GamesIdentifiers ids = ReadGamesIdentifiers(GamesConfigPath(GPR_DATA_DIR));
    EXPECT_TRUE(log.entries().empty());
    std::vector<std::string> all = All(ids);
    std::set<std::string> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 7u);
    // An empty identifier would count as one of the seven distinct values, so it needs its own
    // check.
    EXPECT_EQ(distinct.count(""), 0u);
}

TEST_F(GamesConfigTest, AGoodFileGivesEveryIdentifierAndLeavesTheMenusFieldsAlone) {
    Write(GamesWith("", ""));
    LogCapture log;
    GamesIdentifiers ids = ReadGamesIdentifiers(path);
    // The publisherHost member beside the games object must not draw a message either.
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(All(ids),
              (std::vector<std::string>{"ID0", "ID1", "ID2", "ID3", "ID4", "ID5", "ID6"}));
}

// One bad identifier: one message naming it, that identifier empty, the others kept.
TEST_F(GamesConfigTest, ABadIdentifierIsReportedOnceByNameAndOnlyItIsLeftEmpty) {
    struct Case {
        const char* field;
        std::string value;  // JSON; empty: the member is left out
        const char* problem;
        // Position in All of the one identifier expected to come back empty.
        size_t index;
    };
    // The long value has 129 characters, one above the limit of 128. The "\\t" reaches the file as
    // a JSON escape and becomes a real tab only when parsed. "ID0" is what GamesWith already gives
    // leaderboard_race_master, and of the two equal identifiers the later one is dropped.
    const std::vector<Case> cases = {
        {"achievement_rookie", "", "missing", 3},
        {"leaderboard_race_master", "\"\"", "is empty", 0},
        {"achievement_expert", "17", "expected a string", 6},
        {"leaderboard_stunt_master", "null", "expected a string", 1},
        {"achievement_newbie", "\"" + std::string(129, 'x') + "\"", "longer than 128", 2},
        {"achievement_talented", "\"two words\"", "not printable", 5},
        {"achievement_beginner", "\"tab\\there\"", "not printable", 4},
        {"achievement_beginner", "\"ID0\"", "same identifier as games.leaderboard_race_master", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        Write(GamesWith(c.field, c.value));
        LogCapture log;
        GamesIdentifiers ids = ReadGamesIdentifiers(path);
        ASSERT_EQ(log.entries().size(), 1u);
        const std::string& message = log.entries()[0].message;
        EXPECT_NE(message.find(path + ": games." + c.field + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        std::vector<std::string> all = All(ids);
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i], i == c.index ? "" : "ID" + std::to_string(i)) << i;
        }
    }
}

TEST_F(GamesConfigTest, AFileWithoutUsableGamesObjectIsReportedOnceAndGivesNoIdentifier) {
    struct Case {
        const char* name;
        std::string text;  // empty: no file
        const char* expected;
    };
    // The two entries expecting only "config.json" leave the wording of the parse error open and
    // require just that the file is named. The padding of 70 KiB takes the last text above the 64
    // KiB limit.
    const std::vector<Case> cases = {
        {"no file", "", "cannot open"},
        {"not JSON", "{\"games\": {", "config.json"},
        {"no games", "{\"publisherHost\": \"example.org\"}", "games: missing"},
        {"games not an object", "{\"games\": [1, 2]}", "games: expected an object"},
        {"duplicate member", "{\"games\": {}, \"games\": {}}", "config.json"},
        {"too large", "{\"pad\": \"" + std::string(70 * 1024, 'x') + "\"}", "larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file; when there is none, remove returns false and does not
        // throw.
        fs::remove(path);
        if (!c.text.empty())
            Write(c.text);
        LogCapture log;
        GamesIdentifiers ids = ReadGamesIdentifiers(path);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_NE(log.entries()[0].message.find(c.expected), std::string::npos)
            << log.entries()[0].message;
        for (const std::string& id : All(ids))
            EXPECT_EQ(id, "");
    }
}

TEST_F(GamesConfigTest, UseGamesConfigInstallsWhatTheFileHolds) {
    // With one identifier left out, the other six must still be installed.
    Write(GamesWith("achievement_expert", ""));
    LogCapture log;
    UseGamesConfig(path);
    EXPECT_EQ(GamesIdentifiers::Current().leaderboard_race_master, "ID0");
    EXPECT_EQ(GamesIdentifiers::Current().achievement_expert, "");
    // The current set outlives this test, so it is emptied again for the tests that follow in the
    // same process.
    GamesIdentifiers::SetCurrent({});
}

TEST(GamesCatalogueTest, TheLocalCatalogueNamesTheBoardsAndTheFiveThresholds) {
    GamesIdentifiers ids;
    ids.leaderboard_race_master = "R";
    ids.achievement_newbie = "N";
    ids.achievement_expert = "E";
    LocalGamesCatalogue c = MakeLocalGamesCatalogue(ids);
    ASSERT_EQ(c.boards.size(), 2u);
    EXPECT_EQ(c.boards[0].id, "R");
    EXPECT_EQ(c.boards[0].title, "Race total");
    EXPECT_EQ(c.boards[1].id, "");  // left out by the service
    // Entries keep their places when their identifier is empty: only newbie and expert are set
    // here, yet expert is still found at index 4.
    ASSERT_EQ(c.achievements.size(), 5u);
    EXPECT_EQ(c.achievements[0].id, "N");
    EXPECT_EQ(c.achievements[0].description, "Race total above 600");
    EXPECT_EQ(c.achievements[4].id, "E");
    EXPECT_EQ(c.achievements[4].description, "Race total above 8000");
}

}  // namespace
}  // namespace gpr
