#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Host.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

namespace fs = std::filesystem;

TEST(ApplicationTest, OpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
    // A stand-in opener that records its arguments; shell syntax in the URL must stay inert.
    fs::path dir = fs::temp_directory_path() / "gpr-openurl-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path script = dir / "opener";
    fs::path out = dir / "args";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " << out.string()
          << "; done\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    Application::SetUrlOpener(script.string());
    std::string url =
        "https://example.invalid/p?q=1;touch " + (dir / "pwned").string() + "&x=$(id)";
    ASSERT_TRUE(Application::OpenURL(url).ok());
    for (int i = 0; i < 200 && !fs::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    for (const char* bad : {"file:///etc/passwd", "--help", "javascript:alert(1)", ""}) {
        EXPECT_FALSE(Application::OpenURL(bad).ok()) << bad;
    }
    Application::SetUrlOpener("xdg-open");
    fs::remove_all(dir);
}

TEST(HostTest, HeadlessFramesAdvanceAFixedSixtiethAndStopOnQuit) {
    Engine engine;
    HostOptions o;
    o.headless = true;
    o.frames = 90;
    HostResult r = Host::Run(engine, o);
    EXPECT_EQ(r.frames, 90);
    EXPECT_NEAR(Time::timeAsDouble(), 1.5, 1e-5);

    o.frames = -1;  // until quit
    long seen = 0;
    r = Host::Run(engine, o, {}, [&](long frame) {
        seen = frame;
        if (frame == 10)
            Application::Quit();
    });
    Application::ResetQuit();
    EXPECT_EQ(r.frames, 10);
    EXPECT_EQ(seen, 10);
}

TEST(RunReportTest, WritesValidJsonInInsertionOrder) {
    RunReport::Clear();
    RunReport::SetString("scene", "Drive\"Demo");
    RunReport::SetInt("frames", 3);
    RunReport::SetBool("broken", false);
    RunReport::SetInt("frames", 4);  // replaces in place
    EXPECT_EQ(RunReport::ToJson(), R"({"scene": "Drive\"Demo", "frames": 4, "broken": false})");
    RunReport::Clear();
}

TEST(RunReportTest, NumbersThatJsonCannotHoldAreNull) {
    struct Case {
        double value;
        const char* written;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c :
         {Case{std::nan(""), "null"}, Case{-std::nan(""), "null"}, Case{inf, "null"},
          Case{-inf, "null"}, Case{868.25, "868.25"}, Case{-1e300, "-1e+300"}, Case{0.0, "0"}}) {
        RunReport::Clear();
        RunReport::SetNumber("truckX", c.value);
        RunReport::SetString("scene", "Drive\nDemo\x01");
        std::string line = RunReport::ToJson();
        EXPECT_EQ(line, std::string("{\"truckX\": ") + c.written +
                            R"(, "scene": "Drive\u000aDemo\u0001"})");
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
    RunReport::Clear();
}

}  // namespace
}  // namespace gpr
