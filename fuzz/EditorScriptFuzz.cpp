// A terrain editor script, applied to a copy of the shipped editable or endless terrain (the
// first byte chooses): it runs, or stops with a message naming the script and the line; either
// way every selection stays inside the terrain, and undoing every step gives the opened assets
// back byte for byte. Nothing is saved.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "EditorLimits.h"
#include "EditorScript.h"
#include "FuzzInput.h"
#include "TerrainDocument.h"
#include "platform/scene/Engine.h"

namespace {

// The shipped terrain folders (with the rule files the endless one names), copied once.
const std::string& Terrains() {
    static const std::string folder = [] {
        const std::string to = gpr::fuzz::TempFolder() + "/terrain";
        std::error_code ec;
        std::filesystem::copy(std::string(GPR_DATA_DIR) + "/terrain", to,
                              std::filesystem::copy_options::recursive, ec);
        if (ec)
            gpr::fuzz::Broken("cannot copy the shipped terrain", ec.message());
        return to;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    if (size == 0)
        return 0;
    const bool endless = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Engine engine;
    auto opened = TerrainDocument::Open(Terrains() + (endless ? "/endless" : "/editable"));
    if (!opened || !opened.value()->built())
        fuzz::Broken("the shipped terrain does not open", opened ? "" : opened.error());
    TerrainDocument& doc = *opened.value();
    const DocumentState initial = doc.state();

    Status run = RunEditorScript(doc, "script", text);
    if (!run && run.error().rfind("script:", 0) != 0)
        fuzz::Broken("a refused script without its name and line", run.error());
    if (doc.inGesture())
        fuzz::Broken("a script left a drag open", "");
    if (!doc.ValidSelection(doc.selection()))
        fuzz::Broken("a selection outside the terrain", "");

    // Each line makes at most one undo step; beyond the history's length the oldest are gone.
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (lines > static_cast<size_t>(editor_limits::kMaxUndoSteps))
        return 0;
    while (doc.CanUndo()) {
        if (Status undone = doc.Undo(); !undone)
            fuzz::Broken("an undo failed", undone.error());
    }
    if (!(doc.state() == initial))
        fuzz::Broken("undoing every step does not give the opened assets back", "");
    return 0;
}
