// The platform's debug log: levelled messages to stderr, observable by tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gpr {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
  public:
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);
    // The same, unless this process wrote the same text before (a LogCapture starts afresh):
    // for what every build of a scene finds again (a broken car file, a car not in the list).
    static void WarningOnce(std::string_view message) { WriteOnce(LogLevel::Warning, message); }
    static void ErrorOnce(std::string_view message) { WriteOnce(LogLevel::Error, message); }
    static void WriteOnce(LogLevel level, std::string_view message);

    // Messages below this level are dropped (default Info; GPR_LOG_LEVEL=debug, warning or
    // error sets it).
    static void SetMinLevel(LogLevel level);
    // Receives every message that passes the level; replaces stderr output while set.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);
};

// Collects log messages for the lifetime of the object (tests use it to check warnings).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Entry {
        LogLevel level;
        std::string message;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // Number of messages at the level that contain the text.
    int Count(LogLevel level, std::string_view containing = {}) const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace gpr
