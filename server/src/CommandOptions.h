// The small command-line reader the two programs share: "--name value" pairs and flags, each
// value checked where it is read, with a message naming the option.
#pragma once

#include <string>
#include <vector>

#include "RateLimiter.h"

namespace gpr::server {

class CommandOptions {
  public:
    CommandOptions(int argc, char** argv) : args_(argv + 1, argv + argc) {}

    // Whether the next argument is flag (consumed when it is).
    bool Flag(const char* flag);
    // The value after option, when the next argument is option.
    bool Text(const char* option, std::string& out);
    bool Number(const char* option, double lo, double hi, double& out);
    bool Int(const char* option, long lo, long hi, long& out);
    // "RATE,BURST" (requests a second, bucket size).
    bool Rate(const char* option, RateLimit& out);

    bool done() const { return next_ >= args_.size(); }
    // The argument not understood, or the first bad value.
    const std::string& error() const { return error_; }
    void Unknown() { error_ = "unknown option " + args_[next_]; }
    bool failed() const { return !error_.empty(); }

  private:
    const std::string* Value(const char* option);
    std::vector<std::string> args_;
    size_t next_ = 0;
    std::string error_;
};

// The database address: the --db value, else $GPR_GAMES_DB; empty when neither is set.
std::string DatabaseAddress(const std::string& fromOption);

}  // namespace gpr::server
