// How the online games client reaches its service: one HTTP request at a time handed to a
// transport, whose answer comes back through a callback. This is the seam between the client
// and the platform's HTTP: libcurl on its own thread on the desktop (CurlTransport), the
// browser's fetch in a web build, a scripted one in tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gpr {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;             // absolute, checked by the client
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent as application/json when not empty
    double timeoutSeconds = 15.0;
};

struct HttpResponse {
    int status = 0;     // the HTTP status; 0 when no answer came (see error)
    std::string body;   // at most kMaxHttpResponseBytes
    std::string error;  // why no answer came
};

// Longest answer a transport takes; longer ones fail.
inline constexpr size_t kMaxHttpResponseBytes = 4u << 20;

class GamesTransport {
  public:
    using Done = std::function<void(HttpResponse)>;
    virtual ~GamesTransport() = default;
    // Sends the request; done runs exactly once, on any thread (the client hands the answer
    // to the main thread itself), unless the transport is destroyed first.
    virtual void Send(HttpRequest request, Done done) = 0;
    // Whether answers can arrive while the main thread waits for them (a thread of the
    // transport's own delivers them); the browser's fetch answers only between frames.
    virtual bool answersWhileBlocked() const { return true; }
};

// The platform's HTTP for the games client: libcurl on the desktop, fetch in a browser.
std::unique_ptr<GamesTransport> MakeHttpTransport();

// libcurl on a thread of its own, requests in order, connections kept open between them.
// TLS certificates and host names are verified; redirects are not followed. Desktop only.
std::unique_ptr<GamesTransport> MakeCurlTransport();

}  // namespace gpr
