// A --script file: it parses, or is refused with "FILE:LINE: ..." naming a line the text has.
// A parsed script keeps every command's line, in order, and every number inside its bounds;
// writing the commands out again gives a script that parses to the same commands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "FuzzInput.h"
#include "app/ScriptDriver.h"

namespace {

using gpr::ScriptCommand;

std::string Number(float v) {
    // Nine significant digits identify a float exactly, so the text reads back as the same value
    // and Same can compare with ==. For example 0.1f is written as 0.100000001, which parses to
    // 0.1f again.
    char b[64];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

// Writes one command a line in the forms ParseUiScript accepts. Blank and comment lines of the
// source are not in the list, so they vanish and commands may move to lower line numbers.
std::string Write(const std::vector<ScriptCommand>& commands) {
    using Kind = ScriptCommand::Kind;
    std::string out;
    for (const ScriptCommand& c : commands) {
        switch (c.kind) {
            case Kind::Click:
                out += "click " + c.target;
                break;
            case Kind::Press:
                out += "press " + c.target;
                break;
            case Kind::Release:
                out += "release " + c.target;
                break;
            case Kind::Drag:
                out += "drag " + c.target + " " + Number(c.distance.x) + " " +
                       Number(c.distance.y) + " " + Number(c.seconds);
                break;
            case Kind::WaitSeconds:
                // Without a unit the parser takes the number as seconds, so only the frame form
                // below has to name its unit.
                out += "wait " + Number(c.seconds);
                break;
            case Kind::WaitFrames:
                out += "wait " + std::to_string(c.frames) + " frames";
                break;
            case Kind::Quit:
                out += "quit";
                break;
        }
        out += "\n";
    }
    return out;
}

bool Same(const ScriptCommand& a, const ScriptCommand& b) {
    return a.kind == b.kind && a.target == b.target && a.distance.x == b.distance.x &&
           a.distance.y == b.distance.y && a.seconds == b.seconds && a.frames == b.frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    using Kind = ScriptCommand::Kind;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteInput("fuzz.script", data, size);
    auto parsed = LoadUiScript(path);
    if (!parsed) {
        const std::string& e = parsed.error();
        if (e.rfind(path + ":", 0) != 0)
            fuzz::Broken("a refusal that does not start with the file", e);
        const long line = std::strtol(e.c_str() + path.size() + 1, nullptr, 10);
        const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (line < 1 || line > lines)
            fuzz::Broken("a refusal naming a line the script does not have", e);
        return 0;
    }
    const auto& commands = parsed.value();
    if (commands.size() > kMaxScriptCommands)
        fuzz::Broken("more commands than the limit", std::to_string(commands.size()));
    // Starting at 0 makes the first command prove a line of at least 1. Equal lines are refused as
    // well, since a line holds one command.
    int last = 0;
    for (const ScriptCommand& c : commands) {
        if (c.line <= last)
            fuzz::Broken("command lines out of order", std::to_string(c.line));
        last = c.line;
        const bool widget = c.kind == Kind::Click || c.kind == Kind::Press ||
                            c.kind == Kind::Release || c.kind == Kind::Drag;
        if (widget && (c.target.empty() || c.target.size() > 128))
            fuzz::Broken("a widget command without a usable name", c.target);
        // Checked for each kind, so fields a command does not use must be in bounds too. The
        // finite tests are needed because NaN compares false with both limits.
        if (!std::isfinite(c.seconds) || c.seconds < 0.0f || c.seconds > 3600.0f ||
            !std::isfinite(c.distance.x) || !std::isfinite(c.distance.y) ||
            std::fabs(c.distance.x) > 100000.0f || std::fabs(c.distance.y) > 100000.0f ||
            c.frames < 0 || c.frames > 10000000)
            fuzz::Broken("a number out of its bounds", std::to_string(c.line));
    }
    auto again = ParseUiScript(Write(commands), "again");
    if (!again)
        fuzz::Broken("a parsed script written out does not parse", again.error());
    // The sizes are compared first because this form of std::equal reads as many elements from the
    // second list as the first one has.
    if (again.value().size() != commands.size() ||
        !std::equal(commands.begin(), commands.end(), again.value().begin(), Same))
        fuzz::Broken("a parsed script written out parses to other commands", path);
    return 0;
}
