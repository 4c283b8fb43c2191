// The game's own set-up of the games services, played through the components: the offline
// service on its file beside the preference store, with the identifiers of the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ServicesFixture.h"
#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"
#include "platform/games/LocalGamesService.h"

namespace gpr::testing {
namespace {

namespace fs = std::filesystem;

class OfflineGamesTest : public ServicesTest {
  protected:
    OfflineGamesTest() {
        fs::create_directories(dir / "data" / "menu");
        std::ofstream(dir / "data" / "menu" / "config.json")
            << R"({"games": {"leaderboard_race_master": "race", "leaderboard_stunt_master": )"
            << R"("stunt", "achievement_newbie": "newbie", "achievement_rookie": "rookie", )"
            << R"("achievement_beginner": "beginner", "achievement_talented": "talented", )"
            << R"("achievement_expert": "expert"}})";
        client = nullptr;  // the scripted client is replaced by the game's own
    }

    // A start of the game: the identifiers read and the service opened again.
    LocalGamesService& StartGame() {
        GamesIdentifiers::SetCurrent({});
        UseOfflineGamesServices(prefsPath, (dir / "data").string());
        auto* local = dynamic_cast<LocalGamesService*>(&GamesServices::client());
        EXPECT_NE(local, nullptr);
        return *local;
    }
    static bool SignedIn() { return GamesServices::client().IsSignedIn(); }
    static std::vector<std::string> UnlockedIds(const LocalGamesService& s) {
        std::vector<std::string> out;
        for (const LocalAchievementState& a : s.achievements()) {
            if (a.unlocked)
                out.push_back(a.achievement.id);
        }
        return out;
    }
    int MovedAside() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir / "profile"))
            n += e.path().filename().string().rfind("games.sqlite.corrupt-", 0) == 0 ? 1 : 0;
        return n;
    }

    test::TempFolder tmp;
    const fs::path dir{tmp.path()};
    const std::string prefsPath = tmp.File("profile/prefs.sqlite");
    const std::string gamesPath = tmp.File("profile/games.sqlite");
};

TEST_F(OfflineGamesTest, TheBestScoresSurviveALowerRunAndARestartAndComeBackAtSignIn) {
    LocalGamesService* service = &StartGame();
    EXPECT_TRUE(fs::exists(gamesPath));  // beside the preference store
    EXPECT_EQ(GamesIdentifiers::Current().leaderboard_race_master, "race");

    StartMenu();
    Frames();  // the sign-in answer
    ASSERT_TRUE(SignedIn());
    EXPECT_TRUE(service->hasProfile());
    InGameService* level = StartLevel();
    ASSERT_NE(level, nullptr);
    level->saveRaceScore(5000);
    level->saveStuntScore(40);
    level->saveRaceScore(3000);  // a lower total never lowers the best
    level->saveStuntScore(12);
    Frames();

    // The game restarts on a store that lost both totals.
    Prefs::SetStore(MakeMemoryPrefsStore());
    GamesServices::SetClient(nullptr);
    service = &StartGame();
    EXPECT_FALSE(SignedIn());
    StartMenu();
    Frames(2);  // the sign-in, then the two own scores
    EXPECT_EQ(Prefs::GetInt("RaceScore"), 5000);
    EXPECT_EQ(Prefs::GetInt("StuntPoint"), 40);
    // Judged on the totals stored before this sign-in's merge; the merged one counts from the
    // next check on.
    EXPECT_TRUE(UnlockedIds(*service).empty());
    FindSingle<PlayGameService>()->ShowLeaderboardsUI();
    Frames(2);
    EXPECT_EQ(UnlockedIds(*service), (std::vector<std::string>{"newbie", "rookie", "beginner"}));
}

TEST_F(OfflineGamesTest, ADamagedServiceFileGetsOneMessageAndTheGamePlaysOnSignedOut) {
    fs::create_directories(dir / "profile");
    std::ofstream(gamesPath, std::ios::binary) << std::string(8192, 'x');
    Prefs::SetInt("RaceScore", 900);
    {
        LogCapture log;
        StartGame();
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, gamesPath), 1);
        EXPECT_EQ(MovedAside(), 1);
        EXPECT_FALSE(fs::exists(gamesPath));

        StartMenu();
        Frames(3);
        EXPECT_FALSE(SignedIn());
        InGameService* level = StartLevel();
        ASSERT_NE(level, nullptr);
        level->saveRaceScore(1200);
        Frames(2);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(Prefs::GetInt("RaceScore"), 900);
    }
    // The next start begins a fresh file and signs in.
    GamesServices::SetClient(nullptr);
    LogCapture log;
    StartGame();
    StartMenu();
    Frames();
    EXPECT_TRUE(SignedIn());
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(fs::exists(gamesPath));
}

// The service address: the command line's, else the configuration's; one that would send the
// token in the clear over a network is refused, and the game plays offline.
TEST_F(OfflineGamesTest, AServiceAddressWithoutTlsOffThisMachinePlaysOffline) {
    const std::string config = (dir / "data" / "menu" / "config.json").string();
    struct Case {
        const char* games;
        const char* address;
    };
    const Case cases[] = {
        {R"({"a": 1})", ""},
        {R"({"serviceAddress": ""})", ""},
        {R"({"serviceAddress": "https://games.example.com"})", "https://games.example.com"},
        {R"({"serviceAddress": 8765})", ""}};
    for (const Case& c : cases) {
        std::ofstream(config) << "{\"games\": " << c.games << "}";
        EXPECT_EQ(ReadGamesServiceAddress(config), c.address) << c.games;
    }
    LogCapture log;
    GamesServices::SetClient(nullptr);
    UseGamesServices(prefsPath, (dir / "data").string(), "http://games.example.com");
    EXPECT_EQ(log.Count(LogLevel::Error, "must use https://"), 1);
    EXPECT_NE(dynamic_cast<LocalGamesService*>(&GamesServices::client()), nullptr);
}

}  // namespace
}  // namespace gpr::testing
