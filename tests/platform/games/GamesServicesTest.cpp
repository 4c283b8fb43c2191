/*
 * Checks when answers of the games client reach the game: requests only queue them, and a system
 * attached to the engine delivers them as frames run. The client is installed process-wide, apart
 * from any engine, so the fixture installs a scripted one, attaches delivery to its own engine and
 * uninstalls the client at the end. Tests then alternate requests with single frames and compare
 * what the callbacks recorded.
 */
#include "platform/games/GamesServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/games/ScriptedGamesClient.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

using Strings = std::vector<std::string>;

// A component that asks for a score in its Update and records when the answer arrives.
class Asker : public Component {
  public:
    std::vector<std::string>* log = nullptr;
    bool ask = true;
    void Update() override {
        if (!ask)
            return;
        ask = false;
        log->push_back("ask at frame " + std::to_string(Engine::Current().frameCount()));
        // The callback captures a copy of the log pointer and not the component, so it does not
        // depend on the component still existing when the answer arrives. The log itself has to
        // outlive the request.
        auto* l = log;
        GamesServices::client().LoadPlayerScore("race", [l](const PlayerScoreResult& r) {
            l->push_back("answer " + std::to_string(r.playerScore.value_or(-1)) + " at frame " +
                         std::to_string(Engine::Current().frameCount()));
        });
        log->push_back("asked");
    }
};

class GamesServicesTest : public ::testing::Test {
  protected:
    GamesServicesTest() {
        auto s = std::make_unique<ScriptedGamesClient>();
        client = s.get();
        GamesServices::SetClient(std::move(s));
        GamesServices::AttachTo(engine);
    }
    // The installed client is shared by the whole process, so it is taken out here and the next
    // test does not inherit it.
    ~GamesServicesTest() override { GamesServices::SetClient(nullptr); }

    ScriptedGamesClient* client = nullptr;
    Engine engine;
};

TEST_F(GamesServicesTest, AnswersArriveAtTheStartOfALaterFrameNeverInsideTheRequest) {
    Strings log;
    SceneObject::Create("Asker")->AddComponent<Asker>()->log = &log;
    engine.Frame(1.0f / 60);
    EXPECT_EQ(log, (Strings{"ask at frame 0", "asked"}));
    client->AnswerScore("race", 42);
    // Scripting the answer delivers nothing yet: the log keeps its two entries until the next
    // frame runs.
    EXPECT_EQ(log.size(), 2u);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(log, (Strings{"ask at frame 0", "asked", "answer 42 at frame 1"}));
}

TEST_F(GamesServicesTest, ARequestMadeInsideACallbackIsAnsweredAtTheNextFrame) {
    Strings log;
    client->SignIn([&](bool) {
        log.push_back("signed in");
        // Asks again while answers are being delivered. Were the new answer handed out in the same
        // pass, the first frame would already log both lines.
        GamesServices::client().SignIn([&](bool) { log.push_back("signed in again"); });
    });
    engine.Frame(1.0f / 60);
    EXPECT_EQ(log, (Strings{"signed in"}));
    engine.Frame(1.0f / 60);
    EXPECT_EQ(log, (Strings{"signed in", "signed in again"}));
}

TEST_F(GamesServicesTest, TheClientAndItsSignInOutliveScenesAndEngines) {
    engine.RegisterScene("A", -1, [](Scene&) {});
    engine.LoadSceneNow("A");
    client->SignIn(nullptr);
    engine.Frame(1.0f / 60);
    ASSERT_TRUE(GamesServices::client().IsSignedIn());
    engine.LoadScene("A");
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(GamesServices::client().IsSignedIn());
    {
        Engine other;
        // A second engine gets its own delivery, while the client and its signed-in state stay the
        // same object.
        GamesServices::AttachTo(other);
        EXPECT_EQ(&GamesServices::client(), client);
        EXPECT_TRUE(GamesServices::client().IsSignedIn());
    }
}

TEST_F(GamesServicesTest, AttachingTwiceAddsOneDeliverySystem) {
    // The fixture's constructor has already attached this engine, so this is the second call for
    // it.
    GamesServices::AttachTo(engine);
    int answers = 0;
    client->SignIn([&](bool) { ++answers; });
    engine.Frame(1.0f / 60);
    EXPECT_EQ(answers, 1);
    EXPECT_NE(engine.GetSystem<GamesCallbackSystem>(), nullptr);
}

TEST_F(GamesServicesTest, ReplacingTheClientDropsTheOldOnesAnswers) {
    int answers = 0;
    client->SignIn([&](bool) { ++answers; });
    // The sign-in answer is still waiting here, as no frame has run since the request. After this
    // call the fixture's client pointer must not be used.
    GamesServices::SetClient(nullptr);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(answers, 0);
}

// Without an installed client the game talks to an offline service that knows no board.
TEST_F(GamesServicesTest, TheDefaultClientSignsInAndIgnoresEveryIdentifier) {
    GamesServices::SetClient(nullptr);
    GamesClient& c = GamesServices::client();
    EXPECT_FALSE(c.IsSignedIn());
    c.ActivateDefault();
    bool signedIn = false;
    // Starts as true so that the false expected below can only come from the callback having run.
    bool reported = true;
    c.SignIn([&](bool ok) { signedIn = ok; });
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(signedIn);
    c.ReportScore(5, "race", [&](bool ok) { reported = ok; });
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace gpr
