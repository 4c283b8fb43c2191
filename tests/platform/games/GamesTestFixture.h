// A temporary folder of the test's own, a small catalogue (two boards, three achievements)
// and helpers to open the local service on a file there and to run its callbacks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/TempFolder.h"
#include "platform/games/LocalGamesService.h"

namespace gpr::testing {

namespace fs = std::filesystem;

inline LocalGamesCatalogue TestCatalogue() {
    LocalGamesCatalogue c;
    c.boards = {{"race", "Race total"}, {"stunt", "Stunt total"}};
    c.achievements = {{"newbie", "Newbie", "Race total above 600"},
                      {"rookie", "Rookie", "Race total above 1500"},
                      {"expert", "Expert", "Race total above 8000"}};
    return c;
}

class GamesFileTest : public ::testing::Test {
  protected:
    std::unique_ptr<LocalGamesService> Open(LocalGamesCatalogue c = TestCatalogue()) {
        return OpenLocalGamesService(path, std::move(c));
    }
    // Activated and signed in, the sign-in answer delivered.
    std::unique_ptr<LocalGamesService> OpenSignedIn(LocalGamesCatalogue c = TestCatalogue()) {
        auto s = Open(std::move(c));
        s->ActivateDefault();
        std::optional<bool> ok;
        s->SignIn([&](bool success) { ok = success; });
        s->DeliverCallbacks();
        EXPECT_EQ(ok, true);
        return s;
    }
    // Reports a score and returns what its callback said.
    static bool Report(GamesClient& s, int64_t score, const std::string& board) {
        std::optional<bool> ok;
        s.ReportScore(score, board, [&](bool success) { ok = success; });
        EXPECT_FALSE(ok.has_value());  // never inside the call
        s.DeliverCallbacks();
        return ok.value_or(false);
    }
    static bool Progress(GamesClient& s, const std::string& id, double progress) {
        std::optional<bool> ok;
        s.ReportProgress(id, progress, [&](bool success) { ok = success; });
        s.DeliverCallbacks();
        return ok.value_or(false);
    }
    static PlayerScoreResult Load(GamesClient& s, const std::string& board) {
        std::optional<PlayerScoreResult> got;
        s.LoadPlayerScore(board, [&](const PlayerScoreResult& r) { got = r; });
        EXPECT_FALSE(got.has_value());
        s.DeliverCallbacks();
        EXPECT_TRUE(got.has_value());
        return got.value_or(PlayerScoreResult{});
    }
    static void WriteFile(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Files beside the service's file whose names begin with its name and ".corrupt-".
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
            std::string name = e.path().filename().string();
            if (name.rfind("games.sqlite.corrupt-", 0) == 0)
                out.push_back(e.path().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TempFolder tmp;
    const fs::path dir{tmp.path()};
    const std::string path = tmp.File("sub/games.sqlite");
};

}  // namespace gpr::testing
