/*
 * Checks that a URL reaches an external program as a single argument, that headless runs advance
 * time in fixed steps and stop on request, and that the run report writes valid JSON. The URL
 * opener, the quit request and the report are all reached through static calls, so they are shared
 * by the whole test process. Each test therefore puts back what it changed, and the report tests
 * clear the report both before and after their work.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/assets/TempFolder.h"
#include "platform/host/Host.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

namespace fs = std::filesystem;

TEST(ApplicationTest, OpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
    // A stand-in opener that writes its arguments into a pipe; shell syntax in the URL must
    // stay inert. The pipe reaches end-of-file when the opener has exited, so the test waits
    // on the opener itself.
    test::TempFolder dir;
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    int writeEnd = fcntl(fds[1], F_DUPFD, 10);  // inherited by the opener (no close-on-exec)
    // Only the copy at writeEnd may stay open for writing: a leftover writer in this process would
    // keep the read loop below from seeing end-of-file.
    close(fds[1]);
    ASSERT_GE(writeEnd, 10);
    // Each argument gets a line of its own, so a URL split at its space would arrive as two lines
    // and fail the comparison.
    dir.Write("opener", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >/dev/fd/" +
                            std::to_string(writeEnd) + "\n");
    fs::permissions(dir.File("opener"), fs::perms::owner_all);
    Application::SetUrlOpener(dir.File("opener"));
    // If a shell read this string, the semicolon would end the first command and touch would
    // create the file that the last check looks for.
    std::string url = "https://example.invalid/p?q=1;touch " + dir.File("pwned") + "&x=$(id)";
    Status opened = Application::OpenURL(url);
    // Closed only after OpenURL, since the opener has to inherit it, and before reading, since
    // read returns 0 only once no writer is left.
    close(writeEnd);
    std::string args;
    char buf[256];
    ssize_t n;
    while (opened.ok() && (n = read(fds[0], buf, sizeof buf)) > 0)
        args.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(args, url + "\n") << "one argument, exactly the URL";
    EXPECT_FALSE(fs::exists(dir.File("pwned")));

    // Another scheme, something that reads as a command-line option, a script URL and an empty
    // string are all refused.
    for (const char* bad : {"file:///etc/passwd", "--help", "javascript:alert(1)", ""}) {
        EXPECT_FALSE(Application::OpenURL(bad).ok()) << bad;
    }
    Application::SetUrlOpener("xdg-open");
}

TEST(HostTest, HeadlessFramesAdvanceAFixedSixtiethAndStopOnQuit) {
    Engine engine;
    HostOptions o;
    o.headless = true;
    o.frames = 90;
    HostResult r = Host::Run(engine, o);
    EXPECT_EQ(r.frames, 90);
    // 90 frames of 1/60 s make 1.5 s, however long the run really took.
    EXPECT_NEAR(Time::timeAsDouble(), 1.5, 1e-5);

    o.frames = -1;  // until quit
    long seen = 0;
    // Quit is asked for during frame 10. That frame still counts and no further one starts, so
    // both numbers are 10.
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

// A key keeps its place and shows the last value set, whatever its kind.
// A filler's values are read as the report is written, in the places their keys took.
TEST(RunReportTest, FillersSetTheirValuesWhenTheReportIsWritten) {
    RunReport::Clear();
    int score = 1;
    RunReport::SetInt("score", 0);
    RunReport::SetInt("frames", 3);
    // The filler holds score by reference, so it must be removed before score goes out of scope.
    const int id = RunReport::AddFiller([&score] { RunReport::SetInt("score", score); });
    score = 7;
    EXPECT_EQ(RunReport::ToJson(), R"({"score": 7, "frames": 3})");
    RunReport::RemoveFiller(id);
    score = 9;
    // With the filler gone, the 7 it last wrote stays in the report and the later 9 is not picked
    // up.
    EXPECT_EQ(RunReport::ToJson(), R"({"score": 7, "frames": 3})");
    RunReport::Clear();
}

TEST(RunReportTest, TheLastValueOfAKeyIsWrittenWhateverItsKind) {
    RunReport::Clear();
    RunReport::SetNumber("a", 1.5);
    RunReport::SetString("b", "x");
    RunReport::SetInt("a", 7);
    RunReport::SetNumber("b", 2.25);
    RunReport::SetNumber("b", 3.5);
    EXPECT_EQ(RunReport::ToJson(), R"({"a": 7, "b": 3.5})");
    RunReport::SetBool("b", true);
    RunReport::SetNumber("a", std::nan(""));
    EXPECT_EQ(RunReport::ToJson(), R"({"a": null, "b": true})");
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
