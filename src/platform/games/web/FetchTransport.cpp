// The games client's HTTP in a browser: the page's fetch, answers delivered on the main thread
// when the page's event loop gets to them. As the desktop's libcurl transport: no redirects
// followed, answers of at most kMaxHttpResponseBytes, the request's time limit; the browser
// checks certificates, and the page's content security policy names the hosts it may reach.
#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/app/Application.h"
#include "platform/games/GamesTransport.h"

// Starts one request (web/fetch.js); its answer comes back through gpr_fetch_done(id, ...).
EM_JS(void, gpr_fetch_start,
      (int id, const char* method, const char* url, const char* headersJson, const char* body,
       double timeoutMs, double maxBytes),
      {
          Module.gprFetch(id, UTF8ToString(method), UTF8ToString(url),
                          JSON.parse(UTF8ToString(headersJson)), UTF8ToString(body), timeoutMs,
                          maxBytes);
      });

namespace gpr {

namespace {

class FetchTransport;

// Requests under way, by id; an answer for a transport that went is dropped.
std::map<int, std::pair<FetchTransport*, GamesTransport::Done>>& Pending() {
    static std::map<int, std::pair<FetchTransport*, GamesTransport::Done>> pending;
    return pending;
}

class FetchTransport final : public GamesTransport {
  public:
    ~FetchTransport() override {
        for (auto it = Pending().begin(); it != Pending().end();)
            it = it->second.first == this ? Pending().erase(it) : std::next(it);
    }

    void Send(HttpRequest request, Done done) override {
        static int nextId = 0;
        const int id = ++nextId;
        Pending()[id] = {this, std::move(done)};
        std::string headers = "{";
        for (const auto& [name, value] : request.headers)
            headers += (headers.size() > 1 ? ", " : "") + JsonQuote(name) + ": " + JsonQuote(value);
        headers += "}";
        gpr_fetch_start(id, request.method.c_str(), request.url.c_str(), headers.c_str(),
                        request.body.c_str(), request.timeoutSeconds * 1000.0,
                        static_cast<double>(kMaxHttpResponseBytes));
    }

    // Answers come only between the game's frames, when the page's event loop runs.
    bool answersWhileBlocked() const override { return false; }
};

}  // namespace

std::unique_ptr<GamesTransport> MakeHttpTransport() {
    return std::make_unique<FetchTransport>();
}

}  // namespace gpr

extern "C" EMSCRIPTEN_KEEPALIVE void gpr_fetch_done(int id, int status, const char* body,
                                                    const char* error) {
    auto it = gpr::Pending().find(id);
    if (it == gpr::Pending().end())
        return;
    gpr::GamesTransport::Done done = std::move(it->second.second);
    gpr::Pending().erase(it);
    gpr::HttpResponse response;
    response.status = status;
    response.body = body != nullptr ? body : "";
    response.error = error != nullptr ? error : "";
    if (done)
        done(std::move(response));
}
