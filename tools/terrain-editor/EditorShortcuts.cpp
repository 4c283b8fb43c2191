/*
 * Keeps one table that ties each help line to the key presses that run its commands, and turns
 * commands, keys and the table itself into text. The table is built on the first call and then
 * shared by reference, so the help text and whoever handles keys read the same rows. No two
 * bindings match the same press: where a key stands in two bindings, as Z and Tab do, the Shift
 * column separates them. The two switch functions return string literals, so callers have nothing
 * to free.
 */
#include "EditorShortcuts.h"

namespace gpr {

// The list is a function-local static: it is built once, on the first call, and the returned
// reference stays valid until static objects are destroyed at exit. The help prints the rows in
// the order written here.
const std::vector<EditorShortcut>& EditorShortcuts() {
    using C = EditorCommand;
    using K = EditorKey;
    using N = EditorNeeds;
    // A binding reads key, Ctrl, Shift, repeat, command. The no under Ctrl matters for plain
    // letters: with any there, Ctrl+D would duplicate a clone as well.
    constexpr Held no = Held::No;
    constexpr Held yes = Held::Yes;
    // With any, a press matches whether or not the modifier is held. The arrows use it for Shift
    // although their step differs, so the code that runs a nudge has to look at Shift itself to
    // choose 0.1 or 1.
    constexpr Held any = Held::Either;
    static const std::vector<EditorShortcut> list{
        {"Left drag on a point",
         "move a junction or handle (the start moves the terrain)",
         N::Anytime,
         {}},
        {"Left drag on a clone", "move the clone along the ground", N::Anytime, {}},
        {"Left click elsewhere", "deselect; in place mode, place a clone there", N::Anytime, {}},
        {"Right or middle drag", "pan the view", N::Anytime, {}},
        {"Mouse wheel", "zoom around the pointer", N::Anytime, {}},
        {"Tab / Shift+Tab",
         "select the next / previous control point",
         N::Editable,
         {{K::Tab, no, no, true, C::NextPoint}, {K::Tab, no, yes, true, C::PreviousPoint}}},
        {"Arrow keys",
         "nudge the selection by 0.1 (with Shift: by 1)",
         N::Editable,
         {{K::Left, no, any, true, C::NudgeLeft},
          {K::Right, no, any, true, C::NudgeRight},
          {K::Up, no, any, true, C::NudgeUp},
          {K::Down, no, any, true, C::NudgeDown}}},
        {"M",
         "cycle the selected junction's mode (free, aligned, mirrored)",
         N::Editable,
         {{K::M, no, any, false, C::CycleMode}}},
        {"I / Insert",
         "insert a curve after the selected point's curve (or at the end)",
         N::Editable,
         {{K::I, no, any, false, C::InsertCurve}, {K::Insert, no, any, false, C::InsertCurve}}},
        {"Delete",
         "delete the selected clone, or the selected point's curve",
         N::Editable,
         {{K::Delete, no, any, false, C::DeleteSelection}}},
        {"C",
         "place clones of the selected template (Esc stops)",
         N::Editable,
         {{K::C, no, any, false, C::PlaceClones}}},
        {"D",
         "duplicate the selected clone",
         N::Editable,
         {{K::D, no, any, false, C::DuplicateClone}}},
        {"+ / -",
         "scale the selected clone up / down",
         N::Editable,
         {{K::Equals, no, any, true, C::ScaleUp},
          {K::KeypadPlus, no, any, true, C::ScaleUp},
          {K::Minus, no, any, true, C::ScaleDown},
          {K::KeypadMinus, no, any, true, C::ScaleDown}}},
        {"Page Up / Page Down",
         "raise / lower the selected clone's offset by 0.1",
         N::Editable,
         {{K::PageUp, no, any, true, C::RaiseOffset},
          {K::PageDown, no, any, true, C::LowerOffset}}},
        {"G",
         "endless terrain: generate with a random seed",
         N::Endless,
         {{K::G, no, any, false, C::GenerateRandomSeed}}},
        {"F", "frame the whole terrain", N::Document, {{K::F, no, any, false, C::FrameAll}}},
        {"Esc", "deselect, stop placing", N::Document, {{K::Escape, no, any, false, C::Deselect}}},
        {"Ctrl+Z", "undo", N::Document, {{K::Z, yes, no, true, C::Undo}}},
        {"Ctrl+Y / Ctrl+Shift+Z",
         "redo",
         N::Document,
         {{K::Y, yes, any, true, C::Redo}, {K::Z, yes, yes, true, C::Redo}}},
        {"Ctrl+S", "save", N::Document, {{K::S, yes, any, false, C::Save}}},
        {"Ctrl+R", "reload from the files", N::Document, {{K::R, yes, any, false, C::Reload}}},
        {"F5",
         "test drive: start the level in the game from the edited assets",
         N::Document,
         {{K::F5, no, any, false, C::TestDrive}}},
        {"F1", "show or hide this help", N::Anytime, {{K::F1, any, any, false, C::ToggleHelp}}},
        {"F3", "frame-time overlay", N::Anytime, {}},
        {"F11", "fullscreen", N::Anytime, {}},
        {"Ctrl+Q", "quit", N::Keyboard, {{K::Q, yes, any, false, C::Quit}}},
    };
    return list;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a command is added. The enumerators count up from 0 without gaps: number 24 gives "LowerOffset",
// while 25 passes every case and reaches the null at the end.
const char* EditorCommandName(EditorCommand command) {
    using C = EditorCommand;
    switch (command) {
        case C::ToggleHelp:
            return "ToggleHelp";
        case C::Quit:
            return "Quit";
        case C::Save:
            return "Save";
        case C::Reload:
            return "Reload";
        case C::Undo:
            return "Undo";
        case C::Redo:
            return "Redo";
        case C::TestDrive:
            return "TestDrive";
        case C::FrameAll:
            return "FrameAll";
        case C::Deselect:
            return "Deselect";
        case C::GenerateRandomSeed:
            return "GenerateRandomSeed";
        case C::NudgeLeft:
            return "NudgeLeft";
        case C::NudgeRight:
            return "NudgeRight";
        case C::NudgeUp:
            return "NudgeUp";
        case C::NudgeDown:
            return "NudgeDown";
        case C::NextPoint:
            return "NextPoint";
        case C::PreviousPoint:
            return "PreviousPoint";
        case C::CycleMode:
            return "CycleMode";
        case C::InsertCurve:
            return "InsertCurve";
        case C::DeleteSelection:
            return "DeleteSelection";
        case C::DuplicateClone:
            return "DuplicateClone";
        case C::PlaceClones:
            return "PlaceClones";
        case C::ScaleUp:
            return "ScaleUp";
        case C::ScaleDown:
            return "ScaleDown";
        case C::RaiseOffset:
            return "RaiseOffset";
        case C::LowerOffset:
            return "LowerOffset";
    }
    return nullptr;
}

// Labels are for reading only: several keys share one, so a label cannot be turned back into a
// single key.
const char* EditorKeyLabel(EditorKey key) {
    using K = EditorKey;
    switch (key) {
        case K::F1:
            return "F1";
        case K::F5:
            return "F5";
        case K::C:
            return "C";
        case K::D:
            return "D";
        case K::F:
            return "F";
        case K::G:
            return "G";
        case K::I:
            return "I";
        case K::M:
            return "M";
        case K::Q:
            return "Q";
        case K::R:
            return "R";
        case K::S:
            return "S";
        case K::Y:
            return "Y";
        case K::Z:
            return "Z";
        case K::Escape:
            return "Esc";
        case K::Tab:
            return "Tab";
        case K::Insert:
            return "Insert";
        case K::Delete:
            return "Delete";
        case K::Left:
        case K::Right:
        case K::Up:
        case K::Down:
            return "Arrow";
        case K::PageUp:
            return "Page Up";
        case K::PageDown:
            return "Page Down";
        // The main-row key and the keypad key run the same command, so the help writes them alike.
        case K::Equals:
        case K::KeypadPlus:
            return "+";
        case K::Minus:
        case K::KeypadMinus:
            return "-";
    }
    // Empty rather than null, unlike EditorCommandName, so the result can be appended to a string
    // without a test.
    return "";
}

std::string EditorShortcutsHelp() {
    std::string out = "Shortcuts:\n";
    for (const EditorShortcut& s : EditorShortcuts()) {
        std::string line = std::string("  ") + s.keys;
        // Pads the keys to 26 columns so the actions line up: "Tab / Shift+Tab" with its indent is
        // 17 characters and gets 9 spaces. A line of 26 or more gets one space instead, which also
        // keeps the unsigned subtraction from wrapping.
        if (line.size() < 26)
            line.append(26 - line.size(), ' ');
        else
            line += ' ';
        out += line + s.action + "\n";
    }
    return out;
}

}  // namespace gpr
