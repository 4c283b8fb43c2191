// A headless run never maps the window, GL, audio, text, Ogg, image or HTTP libraries: the game's
// scene table, the menu and a level run headless, then none of them is loaded in the process. (This
// test program links none of them itself.)
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/content/LevelScene.h"
#include "level/Tags.h"
#include "platform/app/Application.h"
#include "platform/app/ondemand/OnDemandLibrary.h"
#include "platform/assets/DataPath.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace gpr {
namespace {

bool Mapped(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

TEST(HeadlessStartTest, TheMenuAndALevelRunWithoutTheWindowAndSoundLibraries) {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    DataDirectory::Set(GPR_DATA_DIR);
    {
        Engine engine;
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        RegisterScenes(engine, CommandLine{});
        ASSERT_NE(engine.LoadSceneNow("MainMenu"), nullptr);
        for (int i = 0; i < 30; ++i)
            engine.Frame(1.0f / 60.0f);
        engine.LoadScene("Level1");
        for (int i = 0; i < 120; ++i)
            engine.Frame(1.0f / 60.0f);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "Level1");
        ASSERT_NE(SceneObject::FindFirstWithTag(kPlayerTag), nullptr) << "the truck drives";
    }
    Prefs::SetStore(nullptr);
    for (OnDemandLibrary* lib :
         {&Sdl2Library(), &Sdl2TtfLibrary(), &OpenGlLibrary(), &OpenAlLibrary(), &X11Library(),
          &VorbisFileLibrary(), &StbLibrary()})
        EXPECT_FALSE(Mapped(lib->soname())) << lib->soname() << " was loaded";
    // The check itself sees a library that is loaded.
    EXPECT_TRUE(Mapped("libbox2d.so.2"));
}

}  // namespace
}  // namespace gpr
