/*
 * Turns a line-based UI script into a list of commands, then plays the list back by submitting
 * pointer events to the UI system. ParseUiScript checks the whole text first, so playback starts
 * only from well-formed commands. PollInput takes at most one command further per call: next_
 * marks the current one, elapsed_ and frames_ measure it, and Advance clears them for the next.
 * Click, press and the start of a drag wait until FindTouchableWidget succeeds, while release
 * relies on what press stored in held_. A failing command fills error_, which ends playback.
 */
#include "app/ScriptDriver.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/assets/AssetFile.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace gpr {

namespace {

// These limits are also spelled out as text in the parse errors below, so the two have to change
// together.
constexpr size_t kMaxNameLength = 128;
constexpr float kMaxSeconds = 3600.0f;
constexpr long kMaxFrames = 10000000;
constexpr float kMaxDistance = 100000.0f;

// Accepts the word only if all of it is one finite number within [lo, hi]; "1.5x", "inf" and "nan"
// are refused. out keeps its old value on failure.
bool ParseFloat(const std::string& s, float lo, float hi, float& out) {
    if (s.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Base 10 and whole numbers only: for "1.5" strtol stops at the dot, *end is not the terminator
// and the word is refused.
bool ParseFrames(const std::string& s, long& out) {
    if (s.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v < 0 || v > kMaxFrames)
        return false;
    out = v;
    return true;
}

// The object is target or lies below it.
bool Within(const Transform* t, const Transform& target) {
    for (; t != nullptr; t = t->parent()) {
        if (t == &target)
            return true;
    }
    return false;
}

}  // namespace

// Stops at the first bad line, so the caller gets either the complete script or one error, not a
// partial list.
Result<std::vector<ScriptCommand>> ParseUiScript(std::string_view text, const std::string& file) {
    using Kind = ScriptCommand::Kind;
    std::vector<ScriptCommand> out;
    std::istringstream in{std::string(text)};
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        const std::string where = file + ":" + std::to_string(line) + ": ";
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Words split by >> are never empty, so w[0][0] exists. '#' counts only at the start of
        // the first word: "quit # done" has three words and fails as a quit with something after
        // it.
        if (w.empty() || w[0][0] == '#')
            continue;
        // Checked after blank and comment lines are skipped, so those do not use up the limit.
        if (out.size() >= kMaxScriptCommands)
            return Result<std::vector<ScriptCommand>>::Fail(
                where + "more than " + std::to_string(kMaxScriptCommands) + " commands");
        ScriptCommand c;
        c.line = line;
        auto fail = [&](const std::string& problem) {
            return Result<std::vector<ScriptCommand>>::Fail(where + problem);
        };
        // Stores word i as the target, or returns false when it is missing or too long.
        auto name = [&](size_t i) -> bool {
            if (w.size() <= i || w[i].size() > kMaxNameLength)
                return false;
            c.target = w[i];
            return true;
        };
        const std::string& verb = w[0];
        if (verb == "click" || verb == "press" || verb == "release") {
            c.kind = verb == "click" ? Kind::Click : verb == "press" ? Kind::Press : Kind::Release;
            if (w.size() != 2 || !name(1))
                return fail(verb + " needs one object name (at most 128 characters)");
        } else if (verb == "drag") {
            if (w.size() != 5 || !name(1))
                return fail("drag needs an object name, DX, DY and SECONDS");
            c.kind = Kind::Drag;
            if (!ParseFloat(w[2], -kMaxDistance, kMaxDistance, c.distance.x) ||
                !ParseFloat(w[3], -kMaxDistance, kMaxDistance, c.distance.y))
                return fail("drag: DX and DY must be numbers within ±100000 canvas units");
            if (!ParseFloat(w[4], 0.0f, kMaxSeconds, c.seconds))
                return fail("drag: SECONDS must be a number from 0 to 3600");
        } else if (verb == "wait") {
            // "wait 2" and "wait 2 seconds" give the same command; the unit has to be written out
            // only for frames.
            if (w.size() == 2 || (w.size() == 3 && w[2] == "seconds")) {
                c.kind = Kind::WaitSeconds;
                if (!ParseFloat(w[1], 0.0f, kMaxSeconds, c.seconds))
                    return fail("wait: seconds must be a number from 0 to 3600");
            } else if (w.size() == 3 && w[2] == "frames") {
                c.kind = Kind::WaitFrames;
                if (!ParseFrames(w[1], c.frames))
                    return fail("wait: frames must be a whole number from 0 to 10000000");
            } else {
                return fail("wait needs SECONDS, N seconds or N frames");
            }
        } else if (verb == "quit") {
            if (w.size() != 1)
                return fail("quit takes nothing after it");
            c.kind = Kind::Quit;
        } else {
            // The unknown word is cut to 32 characters to keep the message short whatever the line
            // holds.
            return fail("unknown command '" + verb.substr(0, 32) +
                        "' (click, press, release, drag, wait, quit)");
        }
        out.push_back(std::move(c));
    }
    return out;
}

Result<std::vector<ScriptCommand>> LoadUiScript(const std::string& path) {
    // A pipe or a device would keep the game waiting, or reading, before its first frame: only
    // a regular file is opened. Without a line to name, the message names the file alone.
    auto text = ReadTextFile(path, kMaxScriptBytes);
    if (!text)
        return Result<std::vector<ScriptCommand>>::Fail(text.error());
    return ParseUiScript(text.value(), path);
}

ScriptDriver::ScriptDriver(std::vector<ScriptCommand> commands, std::string file)
    : commands_(std::move(commands)), file_(std::move(file)) {}

// Several objects may share a name: inactive, rectless or covered ones are passed over and the
// first that qualifies is taken. out is written only on success.
bool FindTouchableWidget(const std::string& name, TouchableWidget& out) {
    UiSystem& ui = UiSystem::Get();
    for (SceneObject* go : Engine::Current().AllObjects()) {
        if (go->name != name || !go->activeInHierarchy())
            continue;
        auto* rt = go->GetComponent<UiRect>();
        if (rt == nullptr)
            continue;
        const Rect r = rt->screenRect();
        const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // On top at its centre: what a finger there would touch.
        Graphic* hit = ui.Raycast(centre);
        // The topmost graphic may be the object itself or something below it, such as a label on a
        // button. A hit on a parent or an unrelated graphic means the widget is covered.
        if (hit == nullptr || !Within(&hit->sceneObject().transform(), go->transform()))
            continue;
        out.object = go;
        out.centre = centre;
        out.size = {r.width, r.height};
        Canvas* canvas = rt->canvas();
        out.scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
        return true;
    }
    return false;
}

// A non-empty error_ makes finished() true, so later polls return at once; next_ stays on the
// failed command.
void ScriptDriver::Fail(const ScriptCommand& c, const std::string& message) {
    error_ = file_ + ":" + std::to_string(c.line) + ": " + message;
    Application::Quit();
}

// frames_ goes back to 0 so that the next command's first poll adds no time that passed before it
// began.
void ScriptDriver::Advance() {
    ++next_;
    elapsed_ = 0.0f;
    frames_ = 0;
    dragging_ = false;
}

void ScriptDriver::PollInput() {
    using Kind = ScriptCommand::Kind;
    if (finished())
        return;
    UiSystem& ui = UiSystem::Get();
    const ScriptCommand& c = commands_[next_];
    // Time spent in this command so far (the first frame counts nothing).
    if (frames_ > 0)
        elapsed_ += Time::unscaledDeltaTime();
    ++frames_;
    switch (c.kind) {
        // The small margin absorbs rounding in the summed frame times. With frames of 0.25 s,
        // "wait 1" sees 0, 0.25, 0.5, 0.75 and 1.0, and ends on its fifth poll.
        case Kind::WaitSeconds:
            if (elapsed_ + 1e-6f >= c.seconds)
                Advance();
            return;
        // frames_ already counts this poll, hence the strict comparison: "wait 3" ends on its
        // fourth poll, three frames after its first, and "wait 0" ends on its first.
        case Kind::WaitFrames:
            if (frames_ > c.frames)
                Advance();
            return;
        case Kind::Quit:
            Application::Quit();
            Advance();
            return;
        // Lets go with the pointer and place stored by the press, without looking the widget up,
        // so it works even if the widget has since moved or vanished.
        case Kind::Release: {
            auto it = held_.find(c.target);
            if (it == held_.end()) {
                Fail(c, "release " + c.target + ": it was not pressed");
                return;
            }
            ui.Submit(UiInputEvent::Up(it->second.first, it->second.second));
            held_.erase(it);
            Advance();
            return;
        }
        case Kind::Drag:
            // Once pressed, the drag no longer looks for its widget; the first poll falls through
            // to the search below.
            if (dragging_) {
                // The clamp keeps a long frame from overshooting. 0.5 s into a 2 s drag t is 0.25,
                // a quarter of the way; a drag of 0 seconds jumps to its end on the poll after the
                // press.
                const float t = c.seconds > 0 ? std::min(elapsed_ / c.seconds, 1.0f) : 1.0f;
                const Vector2 at = dragFrom_ + (dragTo_ - dragFrom_) * t;
                ui.Submit(UiInputEvent::Move(nextPointer_, at));
                if (t >= 1.0f) {
                    // The same pointer number must serve press, moves and release, so it is
                    // advanced only here.
                    ui.Submit(UiInputEvent::Up(nextPointer_, at));
                    ++nextPointer_;
                    Advance();
                }
                return;
            }
            break;
        default:
            break;
    }
    // Widget commands: wait for the widget, then act.
    TouchableWidget w;
    // Laid out before the search, which reads screen rectangles and raycasts against them.
    ui.Layout();
    if (!FindTouchableWidget(c.target, w)) {
        // elapsed_ has been growing since the command's first poll, so this is the total wait. The
        // message writes out the 10 s itself and must follow kWidgetWaitSeconds.
        if (elapsed_ >= kWidgetWaitSeconds)
            Fail(c, "no widget named " + c.target + " appeared within 10 s");
        return;
    }
    switch (c.kind) {
        case Kind::Click:
            ui.Submit(UiInputEvent::Down(nextPointer_, w.centre));
            ui.Submit(UiInputEvent::Up(nextPointer_, w.centre));
            ++nextPointer_;
            Advance();
            break;
        case Kind::Press:
            ui.Submit(UiInputEvent::Down(nextPointer_, w.centre));
            // The pointer number is kept for the release; nextPointer_ then moves on, so other
            // widgets can be clicked or dragged while this one is held.
            held_[c.target] = {nextPointer_, w.centre};
            ++nextPointer_;
            Advance();
            break;
        case Kind::Drag:
            dragFrom_ = w.centre;
            // Script distances are canvas units and pointer positions are pixels: 50 units at a
            // scale of 2 move the pointer 100 pixels.
            dragTo_ = w.centre + c.distance * w.scale;
            ui.Submit(UiInputEvent::Down(nextPointer_, dragFrom_));
            dragging_ = true;
            // The drag's own clock starts with the press.
            elapsed_ = 0.0f;
            // 1 rather than 0, so that the next poll already adds its frame time to the drag.
            frames_ = 1;
            break;
        default:
            break;
    }
}

}  // namespace gpr
