/*
 * Formats each message into one complete line and writes it to stderr with a single call under a
 * mutex, so lines from different threads do not mix. The quiet flag is atomic because it is read
 * before the mutex is taken.
 */
#include "ServerLog.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace gpr::server {

namespace {
std::mutex gMutex;
std::atomic<bool> gQuiet{false};
}  // namespace

void ServerLog::Write(std::string_view level, std::string_view message) {
    if (gQuiet && level == "info")
        return;
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The reentrant form is needed: this runs outside the lock, and gmtime shares one buffer
    // between threads.
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string line = std::string(stamp) + " " + std::string(level) + ": ";
    // Control characters (a client's text in a message) are not passed to the terminal.
    for (char c : message)
        line += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? '?' : c;
    line += '\n';
    std::lock_guard<std::mutex> lock(gMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void ServerLog::SetQuiet(bool quiet) {
    gQuiet = quiet;
}

}  // namespace gpr::server
