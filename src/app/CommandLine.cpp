#include "app/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/content/CarTemplates.h"

namespace gpr {

namespace {

// Over 190 days of frames at 60 a second, and within a long everywhere (32 bits in the
// browser build).
constexpr long long kMaxFrames = 1'000'000'000;

// 64-bit on every platform.
bool ParseLong(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// "Level1" ... "Level10".
bool IsLevelScene(const std::string& name) {
    for (int n = 1; n <= 10; ++n) {
        if (name == "Level" + std::to_string(n))
            return true;
    }
    return false;
}

}  // namespace

std::string CommandLineHelp(const std::vector<std::string>& sceneNames,
                            const std::string& defaultScene) {
    std::string scenes;
    for (const std::string& name : sceneNames)
        scenes += "                      " + name + (name == defaultScene ? " (default)\n" : "\n");
    return "Usage: gravel-peak-rally [options]\n"
           "  --headless          run without a window or sound (fixed 1/60 s frames); without\n"
           "                      it the game needs a display and stops when there is none\n"
           "  --frames N          stop after N frames\n"
           "  --scene NAME        start in scene NAME, one of:\n" +
           scenes +
           "  --autopilot         drive by itself: the sandbox (DriveDemo) or a level\n"
           "                      (Level1 ... Level10), pressing the on-screen buttons\n"
           "  --car N             drive car N for this run without storing the choice\n"
           "  --seed N            seed the random generator (default: from the clock) and the\n"
           "                      endless terrain (default: its asset's seed)\n"
           "  --prefs FILE        use FILE as the preference store instead of the player's\n"
           "  --report            print one JSON line with the outcome on exit\n"
           "  --screenshot FILE   write a PNG of the last frame (with --frames)\n"
           "  --level-dir DIR     the level of --scene reads its level and terrain files\n"
           "                      from DIR instead of data/levels/levelN\n"
           "  --script FILE       drive the widgets from FILE, one command a line: click NAME,\n"
           "                      press NAME, release NAME, drag NAME DX DY SECONDS,\n"
           "                      wait SECONDS, wait N frames, quit (headless without\n"
           "                      --frames, the run ends with the script)\n"
           "  --replay FILE       play a recorded run again headless and print its report\n"
           "                      (best runs are kept in best-runs/ beside the store)\n"
           "  --games-service URL the online games service to sign in to and post to (default:\n"
           "                      menu/config.json's games.serviceAddress; none: offline)\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --gles              draw through an OpenGL ES 3.0 context, as phones do (default:\n"
           "                      desktop OpenGL 3.3 core)\n"
           "  --help              show this help\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine p;
    CommandLine& o = p.options;
    auto need = [&](size_t& i, const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            p.error = flag + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    // A file or folder name: not empty and of a bounded length.
    auto needName = [&](size_t& i, const std::string& flag, const char* what, std::string& to) {
        if (const auto* s = need(i, flag)) {
            if (s->empty() || s->size() > 4096)
                p.error = flag + " needs a " + what + " (at most 4096 characters)";
            to = *s;
        }
    };
    for (size_t i = 0; i < args.size() && p.error.empty(); ++i) {
        const std::string& a = args[i];
        long long v = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            if (const auto* s = need(i, a)) {
                if (!ParseLong(*s, 0, kMaxFrames, v))
                    p.error = "--frames needs a whole number 0.." + std::to_string(kMaxFrames);
                o.frames = static_cast<long>(v);
            }
        } else if (a == "--seed") {
            if (const auto* s = need(i, a)) {
                if (!ParseLong(*s, 0, 4294967295LL, v))
                    p.error = "--seed needs a number 0..4294967295";
                o.seed = static_cast<uint32_t>(v);
            }
        } else if (a == "--car") {
            if (const auto* s = need(i, a)) {
                if (!ParseLong(*s, 0, kMaxCarCount - 1, v))
                    p.error = "--car needs a car number 0 to " + std::to_string(kMaxCarCount - 1);
                o.car = static_cast<int>(v);
            }
        } else if (a == "--prefs") {
            // An empty name would quietly fall back to the player's own store.
            if (const auto* s = need(i, a)) {
                if (s->empty() || s->size() > 4096)
                    p.error = "--prefs needs a file name (at most 4096 characters)";
                o.prefsPath = *s;
            }
        } else if (a == "--scene") {
            if (const auto* s = need(i, a))
                o.scene = *s;
        } else if (a == "--level-dir") {
            needName(i, a, "folder name", o.levelDir);
        } else if (a == "--script") {
            needName(i, a, "file name", o.script);
        } else if (a == "--replay") {
            needName(i, a, "file name", o.replay);
        } else if (a == "--games-service") {
            needName(i, a, "service address", o.gamesService);
        } else if (a == "--screenshot") {
            if (const auto* s = need(i, a)) {
                if (s->empty() || s->size() > 4096)
                    p.error = "--screenshot needs a file name (at most 4096 characters)";
                o.screenshot = *s;
            }
        } else if (a == "--size") {
            if (const auto* s = need(i, a)) {
                auto x = s->find('x');
                long long w = 0;
                long long h = 0;
                if (x == std::string::npos || !ParseLong(s->substr(0, x), 64, 16384, w) ||
                    !ParseLong(s->substr(x + 1), 64, 16384, h)) {
                    p.error = "--size needs WIDTHxHEIGHT, e.g. 1280x720";
                }
                o.width = static_cast<int>(w);
                o.height = static_cast<int>(h);
            }
        } else {
            p.error = "unknown option " + a;
        }
    }
    if (p.error.empty() && !o.levelDir.empty() && !IsLevelScene(o.scene))
        p.error = "--level-dir needs --scene Level1 ... Level10 (the level it replaces)";
    if (p.error.empty() && !o.replay.empty() &&
        (!o.scene.empty() || o.autopilot || !o.levelDir.empty() || o.car || !o.screenshot.empty() ||
         !o.script.empty()))
        p.error =
            "--replay plays the recorded level, car and input; it takes no --scene, "
            "--autopilot, --level-dir, --car, --screenshot or --script";
    return p;
}

}  // namespace gpr
