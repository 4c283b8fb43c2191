#include "HttpServer.h"

#include <sys/socket.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace gpr::server {

namespace {

// Threads made as work comes, up to a ceiling, and kept for the next connection.
class GrowingPool final : public httplib::TaskQueue {
  public:
    explicit GrowingPool(int maxThreads) : max_(maxThreads) {}
    ~GrowingPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::unique_lock<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(fn));
        // Every connection holds its thread while it is open: one more job than idle threads
        // needs one more thread.
        if (static_cast<int>(jobs_.size()) > idle_ && static_cast<int>(threads_.size()) < max_)
            threads_.emplace_back([this] { Work(); });
        wake_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                return;
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

  private:
    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty())
                return;  // stopping, nothing left
            std::function<void()> fn = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            fn();
            lock.lock();
        }
    }

    const int max_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    bool stopping_ = false;
};

}  // namespace

HttpServer::HttpServer(const HttpLimits& limits) : limits_(limits) {
    const int maxThreads = limits.maxThreads;
    new_task_queue = [maxThreads] { return new GrowingPool(maxThreads); };
    set_read_timeout(limits.readTimeoutSeconds, 0);
    set_write_timeout(limits.readTimeoutSeconds, 0);
    set_keep_alive_timeout(limits.keepAliveSeconds);
    set_keep_alive_max_count(1u << 20);
    set_payload_max_length(limits.maxBodyBytes);
    set_tcp_nodelay(true);
}

int HttpServer::Bind(const std::string& host, int port) {
    int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound < 0)
        return -1;
    // The library listens with a short backlog; Linux takes a second listen() as the new
    // length, so a crowd connecting at once is not turned away.
    ::listen(svr_sock_, limits_.backlog);
    return bound;
}

}  // namespace gpr::server
