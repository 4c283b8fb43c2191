// The editor's keyboard and mouse shortcuts, listed once for the help panel, --help and the
// README.
#pragma once

#include <string>
#include <vector>

namespace gpr {

struct EditorShortcut {
    const char* keys;
    const char* action;
};

const std::vector<EditorShortcut>& EditorShortcuts();
std::string EditorShortcutsHelp();

}  // namespace gpr
