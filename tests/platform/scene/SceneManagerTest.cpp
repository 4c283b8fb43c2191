/*
 * Drives scene loading through an Engine, one Frame call at a time, and checks when each kind of
 * load takes effect. The fixture registers small scenes whose builders create one named object
 * each, so looking that object up by name shows whether its scene is loaded. A test puts a first
 * scene in place with LoadSceneNow, asks for further loads through the static SceneManager, steps
 * frames and looks again.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/scene/SceneManager.h"

namespace gpr {
namespace {

class SceneManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.RegisterScene("MainMenu", 0, [](Scene&) { SceneObject::Create("MenuCamera"); });
        engine.RegisterScene("Level1", 1, [](Scene&) { SceneObject::Create("Truck"); });
        engine.RegisterScene("ControllerUi", -1, [](Scene&) { SceneObject::Create("GasButton"); });
    }
    Engine engine;
};

TEST_F(SceneManagerTest, SingleLoadReplacesAtEndOfFrame) {
    engine.LoadSceneNow("MainMenu");
    SceneManager::LoadScene(1);
    EXPECT_NE(SceneObject::Find("MenuCamera"), nullptr);  // not before the frame ends
    engine.Frame(0.016f);
    EXPECT_EQ(SceneObject::Find("MenuCamera"), nullptr);
    EXPECT_NE(SceneObject::Find("Truck"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level1");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

TEST_F(SceneManagerTest, AdditiveKeepsAndPersistentSurvives) {
    engine.LoadSceneNow("Level1");
    SceneObject* music = SceneObject::Create("Music");
    SceneObject* note = SceneObject::Create("Note");
    note->transform().SetParent(&music->transform());
    KeepAcrossLoads(note);  // moves the whole root
    SceneManager::LoadScene("ControllerUi", LoadSceneMode::Additive);
    engine.Frame(0.016f);
    EXPECT_NE(SceneObject::Find("Truck"), nullptr);
    EXPECT_NE(SceneObject::Find("GasButton"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level1");  // additive does not activate
    // The two are Level1 and ControllerUi; the kept Music and Note add no scene to the count.
    EXPECT_EQ(SceneManager::sceneCount(), 2);

    SceneManager::LoadScene("MainMenu");
    engine.Frame(0.016f);
    EXPECT_EQ(SceneObject::Find("Truck"), nullptr);
    EXPECT_EQ(SceneObject::Find("GasButton"), nullptr);
    // Comparing pointers shows that the very same objects survived, not new ones with the same
    // names.
    EXPECT_EQ(SceneObject::Find("Music"), music);
    EXPECT_EQ(SceneObject::Find("Note"), note);
}

TEST_F(SceneManagerTest, AsyncLoadTakesEffectOnTheNextFrame) {
    engine.LoadSceneNow("MainMenu");
    auto op = SceneManager::LoadSceneAsync("Level1");
    engine.Frame(0.016f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(SceneObject::Find("MenuCamera"), nullptr);
    engine.Frame(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(SceneObject::Find("Truck"), nullptr);
}

TEST_F(SceneManagerTest, UnknownSceneIsLoggedAndLoadsNothing) {
    engine.LoadSceneNow("MainMenu");
    // The capture starts before the requests, so an error counts whether it is logged at the
    // request or during the frame.
    LogCapture capture;
    SceneManager::LoadScene("Level99");
    SceneManager::LoadScene(42);
    engine.Frame(0.016f);
    EXPECT_EQ(capture.Count(LogLevel::Error, "Level99"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "42"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_NE(SceneObject::Find("MenuCamera"), nullptr);
}

// A level that loads itself again: its first pass asks for its overlay additively (async) and
// for itself (single) in the same frame; the second pass asks for the overlay again.
class SelfReloader : public Component {
  public:
    // Static because each reload makes a new component, while the count has to carry on across
    // them.
    static inline int builds = 0;
    void Start() override {
        SceneManager::LoadSceneAsync("ControllerUi", LoadSceneMode::Additive);
        // Only the first pass reloads; without this check each pass would ask for Level1 again and
        // the test would never settle.
        if (builds == 1)
            SceneManager::LoadScene("Level1");
    }
};

TEST_F(SceneManagerTest, ASingleLoadDropsTheAdditiveLoadsAskedForBeforeIt) {
    SelfReloader::builds = 0;
    engine.RegisterScene("Level1", 1, [](Scene&) {
        // Counted before the component is added, so Start sees 1 on the first pass and 2 on the
        // second.
        ++SelfReloader::builds;
        SceneObject::Create("Level")->AddComponent<SelfReloader>();
    });
    engine.LoadSceneNow("Level1");
    for (int i = 0; i < 6; ++i)
        engine.Frame(0.016f);
    EXPECT_EQ(SelfReloader::builds, 2);
    int overlays = 0;
    for (Scene* s : engine.loadedScenes())
        overlays += s->name() == "ControllerUi" ? 1 : 0;
    // The first pass's overlay request is dropped by the single load after it. Had it landed as
    // well, there would be two overlays and three scenes.
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(SceneManager::sceneCount(), 2);

    // Asked for after the single load (for the scene it brings), an additive load still lands.
    SceneManager::LoadScene("MainMenu");
    auto op = SceneManager::LoadSceneAsync("ControllerUi", LoadSceneMode::Additive);
    engine.Frame(0.016f);
    engine.Frame(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(SceneObject::Find("MenuCamera"), nullptr);
    EXPECT_NE(SceneObject::Find("GasButton"), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

}  // namespace
}  // namespace gpr
