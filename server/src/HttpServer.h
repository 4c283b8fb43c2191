// The HTTP listener: cpp-httplib's server with a thread per open connection (grown on demand
// up to a ceiling, so a thousand keep-alive clients are served at once), a listen backlog
// long enough for them to connect together, and bounded reads.
#pragma once

#include <httplib.h>

#include <string>

namespace gpr::server {

struct HttpLimits {
    int maxThreads = 2048;        // connections served at once; more wait in the queue
    int backlog = 4096;           // connections waiting to be accepted
    int readTimeoutSeconds = 10;  // a client that stops sending mid-request is dropped
    int keepAliveSeconds = 30;    // an idle keep-alive connection is closed after this
    size_t maxBodyBytes = 1 << 20;
};

class HttpServer : public httplib::Server {
  public:
    explicit HttpServer(const HttpLimits& limits);
    // Binds host:port (port 0: a free one) and returns the port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop (another thread or a signal handler's thread).
    bool Serve() { return listen_after_bind(); }

  private:
    HttpLimits limits_;
};

}  // namespace gpr::server
