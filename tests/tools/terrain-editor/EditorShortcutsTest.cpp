#include "EditorShortcuts.h"

#include <gtest/gtest.h>

#include <string>

namespace gpr {
namespace {

bool Overlap(Held a, Held b) {
    return a == Held::Either || b == Held::Either || a == b;
}
// An endless terrain is never an editable one; every other pair can hold at once.
bool Overlap(EditorNeeds a, EditorNeeds b) {
    const bool ae = a == EditorNeeds::Endless;
    const bool be = b == EditorNeeds::Endless;
    const bool ad = a == EditorNeeds::Editable;
    const bool bd = b == EditorNeeds::Editable;
    return !((ae && bd) || (ad && be));
}

// The help and the handling are one table; what keeps it whole: every command has a key, no
// key press runs two commands, and each row's keys text names the keys bound in it.
TEST(EditorShortcutsTest, EveryCommandHasOneKeyThatTheHelpNames) {
    struct Bound {
        const EditorShortcut* row;
        const EditorBinding* binding;
    };
    std::vector<Bound> all;
    for (const EditorShortcut& row : EditorShortcuts()) {
        const std::string keys = row.keys;
        for (const EditorBinding& b : row.bindings) {
            all.push_back({&row, &b});
            EXPECT_NE(keys.find(EditorKeyLabel(b.key)), std::string::npos)
                << keys << " does not name " << EditorKeyLabel(b.key);
            if (b.ctrl == Held::Yes) {
                EXPECT_NE(keys.find("Ctrl+"), std::string::npos) << keys;
            }
            if (b.shift == Held::Yes) {
                EXPECT_NE(keys.find("Shift+"), std::string::npos) << keys;
            }
        }
    }
    for (int code = 0; code < 256; ++code) {
        const auto command = static_cast<EditorCommand>(code);
        if (EditorCommandName(command) == nullptr)
            continue;
        bool bound = false;
        for (const Bound& b : all)
            bound = bound || b.binding->command == command;
        EXPECT_TRUE(bound) << EditorCommandName(command) << " has no key";
    }
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            const EditorBinding& a = *all[i].binding;
            const EditorBinding& b = *all[j].binding;
            const bool clash = a.key == b.key && Overlap(a.ctrl, b.ctrl) &&
                               Overlap(a.shift, b.shift) &&
                               Overlap(all[i].row->needs, all[j].row->needs);
            EXPECT_FALSE(clash) << all[i].row->keys << " and " << all[j].row->keys
                                << " take the same key press";
        }
    }
}

}  // namespace
}  // namespace gpr
