/*
 * Filters messages by level and hands the ones that pass to the installed sink, or to stderr when
 * there is none. One state for the whole process, built at first use, holds the level, the sink
 * and the texts already written. A capture works by installing itself as that sink, so stderr
 * stays quiet while it lives.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace gpr {

namespace {

// Texts WriteOnce remembers; beyond this many it writes every message again rather than grow.
constexpr size_t kMaxRememberedMessages = 4096;

struct LogState {
    LogLevel minLevel = LogLevel::Info;
    Log::Sink sink;
    // The transparent comparison lets WriteOnce look up a string_view without building a string
    // first.
    std::set<std::string, std::less<>> written;
    LogState() {
        const char* env = std::getenv("GPR_LOG_LEVEL");
        if (env == nullptr)
            return;
        // The match is exact and case-sensitive; other values, "info" among them, leave the level
        // at Info.
        if (std::strcmp(env, "debug") == 0)
            minLevel = LogLevel::Debug;
        else if (std::strcmp(env, "warning") == 0)
            minLevel = LogLevel::Warning;
        else if (std::strcmp(env, "error") == 0)
            minLevel = LogLevel::Error;
    }
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (level < s.minLevel)
        return;
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    // A string_view need not end in a zero, so the precision bounds what is read.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                 message.data());
}

void Log::WriteOnce(LogLevel level, std::string_view message) {
    LogState& s = State();
    // The text alone is the key: the same words at another level count as a repeat.
    if (s.written.find(message) != s.written.end())
        return;
    if (s.written.size() < kMaxRememberedMessages)
        s.written.emplace(message);
    Write(level, message);
}

void Log::SetMinLevel(LogLevel level) {
    State().minLevel = level;
}

void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

LogCapture::LogCapture() {
    // Without this, a text written once before the capture would be missing from it.
    State().written.clear();
    Log::SetSink([this](LogLevel level, std::string_view m) {
        entries_.push_back({level, std::string(m)});
    });
}

LogCapture::~LogCapture() {
    Log::SetSink({});
}

// The default empty text is found in any message, so leaving it out counts by level alone.
int LogCapture::Count(LogLevel level, std::string_view containing) const {
    int n = 0;
    for (const auto& e : entries_) {
        if (e.level == level && e.message.find(containing) != std::string::npos)
            ++n;
    }
    return n;
}

}  // namespace gpr
