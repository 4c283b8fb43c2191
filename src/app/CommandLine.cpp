/*
 * Turns the program's arguments into a CommandLine and writes the help text, both from one table
 * of options. For each argument the parser looks up a row, then either stores the value through
 * the row's member pointer or hands it to the row's function. The first error ends the parse and
 * is returned beside whatever options were set before it. Rules that involve several options are
 * checked only after the loop, so they don't depend on the order of the arguments. Adding a row is
 * enough for both the parser and the help to know an option.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "app/formats/CarFile.h"
#include "platform/math/NumberChars.h"

namespace gpr {

namespace {

// Over 190 days of frames at 60 a second, and within a long everywhere (32 bits in the
// browser build).
constexpr long long kMaxFrames = 1'000'000'000;

// "Level1" ... "Level10".
bool IsLevelScene(const std::string& name) {
    // The names are compared whole, so "Level01", "Level11" and an empty scene name are all turned
    // down.
    for (int n = 1; n <= 10; ++n) {
        if (name == "Level" + std::to_string(n))
            return true;
    }
    return false;
}

// A file or folder name: not empty and of a bounded length.
void TakeName(const std::string& flag, const char* what, const std::string& value, std::string& to,
              std::string& error) {
    // The value is stored even when it is refused, so the target means something only while error
    // is empty.
    to = value;
    if (value.empty() || value.size() > 4096)
        error = flag + " needs a " + what + " (at most 4096 characters)";
}

// One option: how --help shows it and what it sets. `value` names the value the option takes
// (null: a switch); help lines after the first are indented under it; `listsScenes` puts the
// registered scene names after the option's help. An option that names a file, a folder or an
// address keeps it in `name` (checked as a name of the kind `what`); the others run `take`.
struct Option {
    const char* flag;
    const char* alias;
    const char* value;
    const char* help;
    bool listsScenes;
    // A plain function pointer, so the lambdas in the table can't capture anything; all they work
    // on comes in as arguments. It is null in rows that set name, which is why the parser must
    // test name first.
    void (*take)(CommandLine& o, const std::string& value, std::string& error);
    // Points to a string member of CommandLine, not to a string of one object, so the static table
    // can serve each parse.
    std::string CommandLine::*name = nullptr;
    const char* what = nullptr;
};

// Every option, in the order --help lists them: the help and the parser both read this table.
const std::vector<Option>& Options() {
    using O = CommandLine;
    using S = const std::string&;
    // Built on the first call and kept until the program ends, so the pointer the parser holds
    // into it stays valid.
    static const std::vector<Option> options{
        {"--headless", nullptr, nullptr,
         "run without a window or sound (fixed 1/60 s frames); without\n"
         "it the game needs a display and stops when there is none",
         false, [](O& o, S, std::string&) { o.headless = true; }},
        {"--frames", nullptr, "N", "stop after N frames", false,
         [](O& o, S v, std::string& error) {
             // An empty result means the text was refused. The error is set then, and the 0 stored
             // below is only a filler, as in the other number options.
             auto n = ParseWholeNumber(v, 0, kMaxFrames);
             if (!n)
                 error = "--frames needs a whole number 0.." + std::to_string(kMaxFrames);
             o.frames = static_cast<long>(n.value_or(0));
         }},
        {"--scene", nullptr, "NAME", "start in scene NAME, one of:", true,
         [](O& o, S v, std::string&) { o.scene = v; }},
        {"--autopilot", nullptr, nullptr,
         "drive by itself: the sandbox (DriveDemo) or a level\n"
         "(Level1 ... Level10), pressing the on-screen buttons",
         false, [](O& o, S, std::string&) { o.autopilot = true; }},
        {"--car", nullptr, "N", "drive car N for this run without storing the choice", false,
         [](O& o, S v, std::string& error) {
             auto n = ParseWholeNumber(v, 0, kMaxCarCount - 1);
             if (!n)
                 error = "--car needs a car number 0 to " + std::to_string(kMaxCarCount - 1);
             o.car = static_cast<int>(n.value_or(0));
         }},
        {"--seed", nullptr, "N",
         "seed the random generator (default: from the clock) and the\n"
         "endless terrain (default: its asset's seed)",
         false,
         [](O& o, S v, std::string& error) {
             // The upper bound is the largest 32-bit unsigned value, so the cast below loses
             // nothing.
             auto n = ParseWholeNumber(v, 0, 4294967295LL);
             if (!n)
                 error = "--seed needs a number 0..4294967295";
             o.seed = static_cast<uint32_t>(n.value_or(0));
         }},
        // An empty name would quietly fall back to the player's own store.
        {"--prefs", nullptr, "FILE", "use FILE as the preference store instead of the player's",
         false, nullptr, &O::prefsPath, "file name"},
        {"--report", nullptr, nullptr, "print one JSON line with the outcome on exit", false,
         [](O& o, S, std::string&) { o.report = true; }},
        {"--screenshot", nullptr, "FILE", "write a PNG of the last frame (with --frames)", false,
         nullptr, &O::screenshot, "file name"},
        {"--level-dir", nullptr, "DIR",
         "the level of --scene reads its level and terrain files\n"
         "from DIR instead of data/levels/levelN",
         false, nullptr, &O::levelDir, "folder name"},
        {"--script", nullptr, "FILE",
         "drive the widgets from FILE, one command a line: click NAME,\n"
         "press NAME, release NAME, drag NAME DX DY SECONDS,\n"
         "wait SECONDS, wait N frames, quit (headless without\n"
         "--frames, the run ends with the script)",
         false, nullptr, &O::script, "file name"},
        {"--replay", nullptr, "FILE",
         "play a recorded run again headless and print its report\n"
         "(best runs are kept in best-runs/ beside the store)",
         false, nullptr, &O::replay, "file name"},
        {"--games-service", nullptr, "URL",
         "the online games service to sign in to and post to (default:\n"
         "menu/config.json's games.serviceAddress; none: offline)",
         false, nullptr, &O::gamesService, "service address"},
        {"--size", nullptr, "WxH", "window size (default 1280x720)", false,
         [](O& o, S v, std::string& error) {
             // Splits at the first lower-case x: "1280x720" gives 1280 and 720. Without an x both
             // numbers stay empty and the check below reports the error. Each side must lie in 64
             // to 16384.
             const auto x = v.find('x');
             std::optional<long long> w;
             std::optional<long long> h;
             if (x != std::string::npos) {
                 w = ParseWholeNumber(std::string_view(v).substr(0, x), 64, 16384);
                 h = ParseWholeNumber(std::string_view(v).substr(x + 1), 64, 16384);
             }
             if (!w || !h)
                 error = "--size needs WIDTHxHEIGHT, e.g. 1280x720";
             o.width = static_cast<int>(w.value_or(0));
             o.height = static_cast<int>(h.value_or(0));
         }},
        {"--gles", nullptr, nullptr,
         "draw through an OpenGL ES 3.0 context, as phones do (default:\n"
         "desktop OpenGL 3.3 core)",
         false, [](O& o, S, std::string&) { o.gles = true; }},
        {"--help", "-h", nullptr, "show this help", false,
         [](O& o, S, std::string&) { o.help = true; }},
    };
    return options;
}

constexpr size_t kHelpColumn = 22;  // where the options' help text begins

}  // namespace

// Builds the text row by row in table order. Scene names come from the caller, and the one equal
// to defaultScene is marked.
std::string CommandLineHelp(const std::vector<std::string>& sceneNames,
                            const std::string& defaultScene) {
    const std::string indent(kHelpColumn, ' ');
    std::string out = "Usage: gravel-peak-rally [options]\n";
    for (const Option& option : Options()) {
        std::string head = std::string("  ") + option.flag;
        if (option.value != nullptr)
            head += std::string(" ") + option.value;
        // Pads the flag to the help column but leaves at least one space. "  --frames N" grows
        // from 12 characters to 22; "  --games-service URL" has 21 and just fits with its one
        // space. A longer head would push its own first help line to the right.
        head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
        std::string_view help = option.help;
        // Takes one line of help per pass; the first goes beside the flag, the rest under the
        // indent. The flag is printed only with a help line, so a row with empty help would not
        // appear at all.
        for (bool first = true; !help.empty(); first = false) {
            const size_t end = help.find('\n');
            out += (first ? head : indent) + std::string(help.substr(0, end)) + "\n";
            // The end must be tested before adding 1: npos + 1 wraps to 0, which would yield the
            // same text again and never finish.
            help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
        }
        if (option.listsScenes) {
            for (const std::string& name : sceneNames)
                out += indent + name + (name == defaultScene ? " (default)\n" : "\n");
        }
    }
    return out;
}

// args must not include the program's name, as its first element is already parsed as an option.
// The caller has to look at error before using the options, which may be partly filled.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine p;
    CommandLine& o = p.options;
    // Stops at the first error, so a later argument can't overwrite its message.
    for (size_t i = 0; i < args.size() && p.error.empty(); ++i) {
        const std::string& a = args[i];
        const Option* option = nullptr;
        // Only the exact flag or alias matches; "--frames=10" is an unknown option, since values
        // come as the next argument.
        for (const Option& candidate : Options()) {
            if (a == candidate.flag || (candidate.alias != nullptr && a == candidate.alias))
                option = &candidate;
        }
        if (option == nullptr) {
            p.error = "unknown option " + a;
        } else if (option->value == nullptr) {
            // A switch gets an empty value and leaves i alone, so the next argument is read as an
            // option.
            option->take(o, std::string(), p.error);
        } else if (i + 1 >= args.size()) {
            p.error = a + " needs a value";
        } else if (option->name != nullptr) {
            // The ++i consumes the value, and the branch before has made sure there is one.
            // Whatever follows is taken as the value, even if it looks like a flag: "--prefs
            // --report" names a file "--report".
            TakeName(a, option->what, args[++i], o.*(option->name), p.error);
        } else {
            option->take(o, args[++i], p.error);
        }
    }
    // Checked after the loop so that --level-dir may come before --scene.
    if (p.error.empty() && !o.levelDir.empty() && !IsLevelScene(o.scene))
        p.error = "--level-dir needs --scene Level1 ... Level10 (the level it replaces)";
    // An empty string stands for an option not given. This works for the names because TakeName
    // refuses empty values; an empty --scene passes as if it were absent.
    if (p.error.empty() && !o.replay.empty() &&
        (!o.scene.empty() || o.autopilot || !o.levelDir.empty() || o.car || !o.screenshot.empty() ||
         !o.script.empty()))
        p.error =
            "--replay plays the recorded level, car and input; it takes no --scene, "
            "--autopilot, --level-dir, --car, --screenshot or --script";
    return p;
}

}  // namespace gpr
