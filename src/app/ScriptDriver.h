// The scripted UI driver behind --script FILE: one command a line, acting on widgets found by
// object name through the same pointer events a player's mouse or finger makes, headless or in
// a window.
//   click NAME                 press and release NAME at its centre
//   press NAME / release NAME  hold NAME down / let it go
//   drag NAME DX DY SECONDS    press NAME, move the pointer by (DX, DY) canvas units over
//                              SECONDS of unscaled time, release
//   wait SECONDS | wait N seconds | wait N frames
//   quit
// Blank lines and lines starting with '#' are skipped. A widget command waits up to
// kWidgetWaitSeconds for its widget to be active and on top at its centre.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Engine.h"

namespace gpr {

inline constexpr float kWidgetWaitSeconds = 10.0f;
inline constexpr size_t kMaxScriptBytes = 1 << 20;
inline constexpr size_t kMaxScriptCommands = 100000;

struct ScriptCommand {
    enum class Kind { Click, Press, Release, Drag, WaitSeconds, WaitFrames, Quit };
    Kind kind = Kind::Quit;
    int line = 0;
    std::string target;
    Vector2 distance;  // drag, canvas units
    float seconds = 0.0f;
    long frames = 0;
};

// Parses a script; the message names the file and the line ("FILE:LINE: ...").
Result<std::vector<ScriptCommand>> ParseUiScript(std::string_view text, const std::string& file);
// Reads and parses a script file.
Result<std::vector<ScriptCommand>> LoadUiScript(const std::string& path);

// An active widget of that name on top at its centre, where a finger there would touch it.
struct TouchableWidget {
    SceneObject* object = nullptr;
    Vector2 centre;      // pixels, from the bottom left
    Vector2 size;        // pixels
    float scale = 1.0f;  // pixels per canvas unit
};
bool FindTouchableWidget(const std::string& name, TouchableWidget& out);

class ScriptDriver final : public EngineSystem {
  public:
    ScriptDriver(std::vector<ScriptCommand> commands, std::string file);
    void PollInput() override;
    // Every command has run (or one failed).
    bool finished() const { return next_ >= commands_.size() || !error_.empty(); }
    // Empty unless a command failed; names the file and the line.
    const std::string& error() const { return error_; }

  private:
    void Fail(const ScriptCommand& c, const std::string& message);
    void Advance();

    std::vector<ScriptCommand> commands_;
    std::string file_;
    size_t next_ = 0;
    float elapsed_ = 0.0f;  // in the current command, unscaled seconds
    long frames_ = 0;       // in the current command
    bool dragging_ = false;
    Vector2 dragFrom_;
    Vector2 dragTo_;
    std::map<std::string, std::pair<int, Vector2>> held_;  // pressed widgets: pointer, place
    int nextPointer_ = 100;
    std::string error_;
};

}  // namespace gpr
