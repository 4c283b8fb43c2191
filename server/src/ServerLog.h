// The service's log: one line per message on stderr, with the time and the level, whole lines
// even from many threads. Nothing secret is ever passed to it (tokens, connection strings,
// request bodies).
#pragma once

#include <string_view>

namespace gpr::server {

class ServerLog {
  public:
    static void Info(std::string_view message) { Write("info", message); }
    static void Warning(std::string_view message) { Write("warning", message); }
    static void Error(std::string_view message) { Write("error", message); }
    static void Write(std::string_view level, std::string_view message);
    // Leaves out info lines (benchmarks and tests that only want the warnings).
    static void SetQuiet(bool quiet);
};

}  // namespace gpr::server
