/*
 * Keeps one table pairing input names with what they do, and formats it as two-column text for
 * help output. The strings only describe the bindings and nothing here reads input, so a changed
 * binding needs its row changed as well.
 */
#include "EditorShortcuts.h"

namespace gpr {

const std::vector<EditorShortcut>& EditorShortcuts() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The order of the rows is the order in which the help text prints them.
    static const std::vector<EditorShortcut> list{
        {"Left drag on a point", "move a junction or handle (the start moves the terrain)"},
        {"Left drag on a clone", "move the clone along the ground"},
        {"Left click elsewhere", "deselect; in place mode, place a clone there"},
        {"Right or middle drag", "pan the view"},
        {"Mouse wheel", "zoom around the pointer"},
        {"Tab / Shift+Tab", "select the next / previous control point"},
        {"Arrow keys", "nudge the selection by 0.1 (with Shift: by 1)"},
        {"M", "cycle the selected junction's mode (free, aligned, mirrored)"},
        {"I / Insert", "insert a curve after the selected point's curve (or at the end)"},
        {"Delete", "delete the selected clone, or the selected point's curve"},
        {"C", "place clones of the selected template (Esc stops)"},
        {"D", "duplicate the selected clone"},
        {"+ / -", "scale the selected clone up / down"},
        {"Page Up / Page Down", "raise / lower the selected clone's offset by 0.1"},
        {"G", "endless terrain: generate with a random seed"},
        {"F", "frame the whole terrain"},
        {"Esc", "deselect, stop placing"},
        {"Ctrl+Z", "undo"},
        {"Ctrl+Y / Ctrl+Shift+Z", "redo"},
        {"Ctrl+S", "save"},
        {"Ctrl+R", "reload from the files"},
        {"F5", "test drive: start the level in the game from the edited assets"},
        {"F1", "show or hide this help"},
        {"F3", "frame-time overlay"},
        {"F11", "fullscreen"},
        {"Ctrl+Q", "quit"},
    };
    return list;
}

std::string EditorShortcutsHelp() {
    std::string out = "Shortcuts:\n";
    for (const EditorShortcut& s : EditorShortcuts()) {
        std::string line = std::string("  ") + s.keys;
        // Actions start at column 26: "  F5" has 4 characters and gets 22 spaces. A key text that
        // already fills the column gets a single space, so that it cannot run into its action.
        if (line.size() < 26)
            line.append(26 - line.size(), ' ');
        else
            line += ' ';
        out += line + s.action + "\n";
    }
    return out;
}

}  // namespace gpr
