/*
 * Turns a relative file name found in data into a normalised path, or a failure that gives the
 * reason. The name's text is checked first, then it is joined to its folder and normalised, and
 * last the result is compared with the root part by part. DataDirectory runs the same steps with
 * one process-wide folder as both root and starting point.
 */
#include "platform/assets/DataPath.h"

#include <filesystem>
#include <system_error>

namespace gpr {

namespace fs = std::filesystem;

namespace {

std::string& DataFolder() {
    static std::string folder = GPR_DEFAULT_DATA_DIR;
    return folder;
}

fs::path Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path.empty() ? "." : path), ec);
    return (ec ? fs::path(path) : p).lexically_normal();
}

}  // namespace

// Compares whole path parts, not text, so /d/database does not count as inside /d/data.
bool IsInsideFolder(const std::string& root, const std::string& path) {
    fs::path r = Absolute(root);
    fs::path p = Absolute(path);
    // "a/b/" normalises with an empty last part; it adds nothing to compare.
    auto rEnd = r.end();
    if (r.has_filename() == false && r != r.root_path())
        --rEnd;
    auto pi = p.begin();
    for (auto ri = r.begin(); ri != rEnd; ++ri, ++pi) {
        if (pi == p.end() || *pi != *ri)
            return false;
    }
    return true;
}

Result<std::string> ResolveDataPath(const std::string& root, const std::string& from,
                                    const std::string& reference) {
    using R = Result<std::string>;
    if (reference.empty())
        return R::Fail("the file name is empty");
    if (reference.size() > kMaxDataPathLength)
        return R::Fail("the file name is longer than " + std::to_string(kMaxDataPathLength) +
                       " characters");
    // The unsigned type matters: UTF-8 bytes from 0x80 up would be negative as signed char and be
    // refused as control characters.
    for (unsigned char c : reference) {
        if (c < 0x20 || c == 0x7f)
            return R::Fail("the file name holds a control character");
    }
    fs::path ref(reference);
    if (ref.is_absolute() || ref.has_root_name() || ref.has_root_directory())
        return R::Fail("\"" + reference +
                       "\" is an absolute path; file names in data are relative to their folder");
    // Normalising must come before the check, which then judges where ".." ends up: from /d/data,
    // a/../b.wav becomes /d/data/b.wav and passes, while ../b.wav becomes /d/b.wav and is refused.
    fs::path resolved = (fs::path(from.empty() ? "." : from) / ref).lexically_normal();
    if (!IsInsideFolder(root, resolved.string()))
        return R::Fail("\"" + reference + "\" leads out of " + fs::path(root).generic_string());
    return resolved.generic_string();
}

const std::string& DataDirectory::Path() {
    return DataFolder();
}

void DataDirectory::Set(std::string path) {
    DataFolder() = std::move(path);
}

Result<std::string> DataDirectory::Resolve(const std::string& reference) {
    return ResolveDataPath(Path(), Path(), reference);
}

}  // namespace gpr
