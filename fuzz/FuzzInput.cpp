/*
 * Gives the fuzz targets one temporary folder per process, made on first use and deleted at normal
 * exit, and writes inputs into it, aborting through Broken when a step fails.
 */
#include "FuzzInput.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace gpr::fuzz {

const std::string& TempFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/gpr-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so afterwards pattern is the real path.
        if (!mkdtemp(pattern.data()))
            Broken("temporary folder", pattern);
        // Removed at exit so corpus replays leave nothing behind.
        static const struct Cleanup {
            std::string path;
            ~Cleanup() {
                // With an error_code remove_all reports a failed removal here; an exception
                // leaving a destructor would end the process.
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        } cleanup{pattern};
        return pattern;
    }();
    return folder;
}

std::string WriteInput(std::string_view name, const uint8_t* data, size_t size) {
    std::string path = TempFolder() + "/" + std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        Broken("write input", path);
    return path;
}

}  // namespace gpr::fuzz
