// Editing scripts for the terrain editor: a text of operations, one per line, applied to a
// document in order. Every line is checked where it is read (operation name, argument count,
// numbers, indices against the terrain as it is at that line); the first bad line stops the
// run with a message naming the script and the line, and the caller writes nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace gpr {

class TerrainDocument;

// Largest script the editor reads.
inline constexpr size_t kMaxScriptBytes = 1u << 20;
inline constexpr size_t kMaxScriptLineBytes = 4096;

// The text of a script file: a regular file of at most kMaxScriptBytes (a device or a pipe is
// refused before anything is read).
Result<std::string> ReadEditorScript(const std::string& path);

// Applies every line of text (named scriptName in messages) to doc.
Status RunEditorScript(TerrainDocument& doc, const std::string& scriptName, std::string_view text);

// The format, for --help and the README.
std::string EditorScriptHelp();

}  // namespace gpr
