/*
 * Turns the command line into an EditorOptions with an error text, and puts together the text that
 * --help shows. ParseEditorOptions walks the arguments once from left to right, and an option that
 * takes a value also consumes the argument after it. Rules that involve two options are tested
 * only after that walk, so the options may come in any order. The first problem ends the parse.
 */
#include "EditorOptions.h"

#include <optional>

#include "EditorScript.h"
#include "EditorShortcuts.h"
#include "platform/math/NumberChars.h"

namespace gpr {

namespace {

// The game's number form: plain decimals within the bounds.
bool ParseInt(const std::string& text, long lo, long hi, long& out) {
    // When the text is refused, out keeps the value it had.
    std::optional<long long> v = ParseWholeNumber(text, lo, hi);
    if (!v)
        return false;
    out = static_cast<long>(*v);
    return true;
}

}  // namespace

ParsedEditorOptions ParseEditorOptions(const std::vector<std::string>& args) {
    ParsedEditorOptions r;
    EditorOptions& o = r.options;
    // Returns a copy of r that still holds the options read before the problem, so a caller has to
    // look at error before using them.
    auto fail = [&r](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not see it again as an option or folder. The
        // value is taken as it stands, even with a leading dash; an empty one counts as missing.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return !out.empty();
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script))
                return fail("--script needs a file");
        } else if (a == "--game") {
            if (!value(o.game))
                return fail("--game needs a file");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot))
                return fail("--screenshot needs a file");
        } else if (a == "--level") {
            long n = 0;
            // Starting at 1 keeps 0 free to mean that no level was given.
            if (!value(v) || !ParseInt(v, 1, 10, n))
                return fail("--level needs a level number 1 to 10");
            o.level = static_cast<int>(n);
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !ParseInt(v, 1, 1000000, n))
                return fail("--frames needs a number 1 to 1000000");
            o.frames = n;
        } else if (a == "--size") {
            long w = 0;
            long h = 0;
            // A missing value leaves x at npos, and the test below then stops before either
            // substr. For "1280x720", x is 4 and the halves are "1280" and "720".
            size_t x = std::string::npos;
            if (value(v))
                x = v.find('x');
            if (x == std::string::npos || !ParseInt(v.substr(0, x), 320, 8192, w) ||
                !ParseInt(v.substr(x + 1), 240, 8192, h))
                return fail("--size needs WIDTHxHEIGHT (320x240 to 8192x8192)");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option " + a);
        } else if (o.folder.empty()) {
            o.folder = a;
        } else {
            return fail("one terrain folder at a time (got " + o.folder + " and " + a + ")");
        }
    }
    // Help skips the checks below, so --help works without a folder. A bad argument anywhere on
    // the line has already failed by now.
    if (o.help)
        return r;
    if (o.folder.empty())
        return fail("no terrain folder given");
    if (o.headless && o.script.empty())
        return fail("--headless needs --script (the editor itself needs a window)");
    // frames is -1 unless --frames set it to 1 or more, so a value below 1 means the option is
    // absent.
    if (!o.screenshot.empty() && (o.headless || o.frames < 1))
        return fail("--screenshot needs --frames N and a window");
    return r;
}

std::string EditorHelp() {
    return "Usage: gpr-terrain-editor [options] FOLDER\n"
           "\n"
           "Opens a folder of terrain assets and shows the terrain as the game draws it.\n"
           "An editable terrain folder holds terrain.json, spline.json and prefabs.json\n"
           "(data/terrain/editable/, the levels under data/levels/levelN/); an endless one\n"
           "holds terrain.json, noise.json and prefabs.json (data/terrain/endless/).\n"
           "\n"
           "Options:\n"
           "  --script FILE      apply the operations in FILE and save (exit status 0; 1 when\n"
           "                     an asset does not load or a file cannot be written; 2 for a\n"
           "                     bad script line, and then no file is written). Without\n"
           "                     --headless the window opens afterwards.\n"
           "  --headless         with --script: no window, nothing drawn\n"
           "  --game FILE        the game binary the test drive starts (default: beside the\n"
           "                     editor, or the build tree's src/app/gravel-peak-rally)\n"
           "  --level N          the test drive's level (default: from a folder named levelN)\n"
           "  --size WxH         window size (default 1280x720)\n"
           "  --frames N         end the window run after N frames\n"
           "  --screenshot FILE  write a PNG of the last frame (needs --frames)\n"
           "  --help             this text\n"
           "\n" +
           EditorShortcutsHelp() + "\n" + EditorScriptHelp();
}

}  // namespace gpr
