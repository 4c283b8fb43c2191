#include "platform/games/GamesClient.h"

#include <utility>

namespace gpr {

void GamesClient::Post(std::function<void()> work) {
    if (work)
        queue_.push_back(std::move(work));
}

void GamesClient::SubmitRun(RunSubmission, DoneCallback callback) {
    Post([cb = std::move(callback)] {
        if (cb)
            cb(false);
    });
}

void GamesClient::DeliverCallbacks() {
    Pump();
    // Only what was queued before this delivery: a callback that makes a new request gets its
    // answer at a later frame, so callbacks never nest.
    std::deque<std::function<void()>> batch = std::exchange(queue_, {});
    for (auto& work : batch)
        work();
}

}  // namespace gpr
