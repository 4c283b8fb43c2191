// Fuzz targets feed loaders that read files by path: each input is written to a file of the
// process' own temporary folder first. A broken property (not a crash) aborts, so libFuzzer
// and the corpus replay both report it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace gpr::fuzz {

// The process' temporary folder (made once, under TMPDIR or /tmp).
const std::string& TempFolder();

// Writes data to TempFolder()/name and returns the path.
std::string WriteInput(std::string_view name, const uint8_t* data, size_t size);

// The checksum a run file ends in: 64-bit FNV-1a of its first size bytes.
inline uint64_t RunFileChecksum(const std::string& bytes, size_t size) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ull;
    }
    return h;
}

[[noreturn]] inline void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz property broken: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace gpr::fuzz
