// The client of the online games service: a device account (made on the first contact, its
// token kept in the games file), scores proved by the runs it sends, the service's boards and
// achievements on its screens. Over the local offline service: every report also goes there,
// so without the service the game plays exactly as offline, and says so once. What is posted
// is queued in the games file before anything is sent, with an id of the client's own, and
// sent in order whenever the service answers: nothing posted is lost, nothing counts twice.
// Requests go through a GamesTransport; their answers reach the game on the main thread at
// the next delivery.
#pragma once

#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/games/GamesTransport.h"
#include "platform/games/LocalGamesService.h"

namespace gpr {

// A service address as the client takes it: scheme, host and optional port, nothing after
// (a trailing / aside). https everywhere; plain http only to this machine (localhost, 127.*,
// [::1]), where nothing crosses a network.
Result<std::string> CheckServiceAddress(const std::string& address);

struct OnlineGamesOptions {
    std::string service;        // a checked address
    double retrySeconds = 5.0;  // wait after the first failed contact, doubling
    double maxRetrySeconds = 300.0;
    double requestSeconds = 15.0;  // longest a request may take
};

// A fresh id for one post: 128 random bits in hex.
std::string NewPostId();
// The service's report of a run (the body of POST /v1/runs) under the post's id: what the
// run claims and its file in base64.
std::string RunReportBody(const RunSubmission& run, const std::string& id);

std::unique_ptr<GamesClient> MakeOnlineGamesClient(std::unique_ptr<LocalGamesService> local,
                                                   std::unique_ptr<GamesTransport> transport,
                                                   OnlineGamesOptions options);

}  // namespace gpr
