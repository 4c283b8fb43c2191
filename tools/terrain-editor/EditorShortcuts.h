// The editor's keyboard and mouse shortcuts, in one table: the help panel, --help and the key
// handling all read it. A row's bindings say which key presses run which command; a row without
// bindings is done by the mouse handling or the window (F3, F11) and is listed for the help.
#pragma once

#include <string>
#include <vector>

namespace gpr {

// What a key press does; EditorApp carries each one out.
enum class EditorCommand {
    ToggleHelp,
    Quit,
    Save,
    Reload,
    Undo,
    Redo,
    TestDrive,
    FrameAll,
    Deselect,
    GenerateRandomSeed,
    NudgeLeft,
    NudgeRight,
    NudgeUp,
    NudgeDown,
    NextPoint,
    PreviousPoint,
    CycleMode,
    InsertCurve,
    DeleteSelection,
    DuplicateClone,
    PlaceClones,
    ScaleUp,
    ScaleDown,
    RaiseOffset,
    LowerOffset,
};
// The command's name ("Save"), or null for a number that is no command.
const char* EditorCommandName(EditorCommand command);

// The keys the shortcuts use (EditorApp maps them to the window's key codes).
enum class EditorKey {
    F1,
    F5,
    C,
    D,
    F,
    G,
    I,
    M,
    Q,
    R,
    S,
    Y,
    Z,
    Escape,
    Tab,
    Insert,
    Delete,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Equals,
    KeypadPlus,
    Minus,
    KeypadMinus,
};
// How the help writes the key ("Esc", "Page Up", "+"; the arrows as "Arrow").
const char* EditorKeyLabel(EditorKey key);

// A modifier a binding needs held, needs not held, or leaves alone.
enum class Held { No, Yes, Either };

// When a row's commands can run: at any time (even while a text field has the keyboard), with
// the keyboard free, with a terrain open, with an endless terrain open, or with an editable
// terrain open and built.
enum class EditorNeeds { Anytime, Keyboard, Document, Endless, Editable };

struct EditorBinding {
    EditorKey key;
    Held ctrl;
    Held shift;
    bool repeat;  // runs again while the key is held down
    EditorCommand command;
};

struct EditorShortcut {
    const char* keys;  // as the help shows them
    const char* action;
    EditorNeeds needs = EditorNeeds::Anytime;
    std::vector<EditorBinding> bindings;
};

const std::vector<EditorShortcut>& EditorShortcuts();
std::string EditorShortcutsHelp();

}  // namespace gpr
