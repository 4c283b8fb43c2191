// A preference store holding anything under every key the game keeps: each key absent or of
// any kind with any value, as a damaged or foreign store file could leave it. The game must
// start from it without crashing: every start below runs on the filled store.
//
// Input: one byte for the level to start, then per registered key a byte choosing absent, int,
// float or text, followed by its value (4 bytes; text: a length byte and that many bytes).
// Floats that are not finite are left out, since no store file can hold them.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/content/LevelScene.h"
#include "app/content/MenuScene.h"
#include "app/harness/LevelRun.h"
#include "platform/app/Application.h"
#include "platform/assets/DataPath.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"
#include "save/PrefKeys.h"

namespace {

class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | Byte();
        return w;
    }
    std::string Text() {
        size_t n = Byte() % 65;
        std::string s;
        while (n-- > 0)
            s.push_back(static_cast<char>(Byte()));
        return s;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void Fill(Bytes& in) {
    using gpr::Prefs;
    for (const gpr::save::RegisteredKey& key : gpr::save::RegisteredKeys()) {
        switch (in.Byte() % 4) {
            case 0:
                break;
            case 1:
                Prefs::SetInt(key.name, static_cast<int>(in.Word()));
                break;
            case 2: {
                uint32_t bits = in.Word();
                float v;
                std::memcpy(&v, &bits, sizeof v);
                if (std::isfinite(v))
                    Prefs::SetFloat(key.name, v);
                break;
            }
            default:
                Prefs::SetString(key.name, in.Text());
                break;
        }
    }
}

// A level entered the way the game enters it (both passes of the double load) on the car the
// store names, then a short autopilot run.
void LevelStart(const uint8_t* data, size_t size) {
    using namespace gpr;
    Bytes in(data, size);
    LevelRunOptions o;
    o.level = 1 + in.Byte() % kLevelCount;
    o.carFromStore = true;
    o.maxFrames = 90;
    o.fillStore = [&in] { Fill(in); };
    LevelRunResult r = RunLevelHeadless(o);
    if (!r.loaded)
        fuzz::Broken("a shipped level did not load", std::to_string(o.level));
    if (r.controllerUis != 1)
        fuzz::Broken("on-screen controls after the double load", std::to_string(r.controllerUis));
}

// The game's first scene, the menu (the shop, the car chooser, the level buttons read the
// store), built and run for half a second in the game's scene table.
void MenuStart(const uint8_t* data, size_t size) {
    using namespace gpr;
    Bytes in(data, size);
    in.Byte();  // the level byte, read by the level start
    const bool wasHeadless = Application::isHeadless();
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    Fill(in);
    DataDirectory::Set(GPR_DATA_DIR);
    {
        Engine engine;
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        engine.AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        RegisterScenes(engine, CommandLine{});
        engine.LoadSceneNow(kMainMenuScene);
        for (int i = 0; i < 30; ++i)
            engine.Frame(1.0f / 60.0f);
        if (engine.activeScene() == nullptr || engine.activeScene()->name() != kMainMenuScene)
            fuzz::Broken("the menu did not stay up", "");
    }
    Prefs::SetStore(nullptr);
    Application::SetHeadless(wasHeadless);
}

struct Start {
    const char* what;
    void (*run)(const uint8_t* data, size_t size);
};
// Every way a player starts playing.
const Start kStarts[] = {{"menu start", &MenuStart}, {"level start", &LevelStart}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const Start& start : kStarts)
        start.run(data, size);
    return 0;
}
