/*
 * Performs HTTP requests through libcurl on one worker thread, in the order they were queued. Send
 * only queues a job and wakes the worker, which owns the curl handle, runs the transfer outside
 * the lock and calls the job's callback on its own thread. The table of libcurl functions is
 * loaded once per process; if that fails, the worker still runs and answers requests with the
 * reason. Destruction stops the transfer under way, drops the jobs still queued and joins the
 * thread, so a callback must not destroy its own transport.
 */
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/app/ondemand/OnDemandLibrary.h"
#include "platform/games/GamesTransport.h"

namespace gpr {

namespace {

// libcurl and the libraries under it (TLS, HTTP/2, name lookups) are opened only when a games
// service is used: an offline game never maps them.
struct Curl {
    // These pointers may be null when error is set, so error has to be checked before calling
    // through them.
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    void (*easy_reset)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    std::string error;  // why it is not there (empty when every function was found)

    static const Curl& Get() {
        static const Curl curl = [] {
            // Static, so the library object outlives this lambda just as the table of its
            // functions does.
            static OnDemandLibrary lib("libcurl.so.4");
            Curl c{};
            auto find = [&](auto& fn, const char* name) {
                // The cast takes the field's own type, so the compiler cannot notice a name paired
                // with the wrong field.
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib.Symbol(name));
                if (fn == nullptr && c.error.empty())
                    c.error = lib.error();
            };
            find(c.global_init, "curl_global_init");
            find(c.easy_init, "curl_easy_init");
            find(c.easy_cleanup, "curl_easy_cleanup");
            find(c.easy_reset, "curl_easy_reset");
            find(c.easy_setopt, "curl_easy_setopt");
            find(c.easy_perform, "curl_easy_perform");
            find(c.easy_getinfo, "curl_easy_getinfo");
            find(c.easy_strerror, "curl_easy_strerror");
            find(c.slist_append, "curl_slist_append");
            find(c.slist_free_all, "curl_slist_free_all");
            // Thread-safe since libcurl 7.84 (Debian 12 has 7.88); once per process either way.
            if (c.error.empty() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                c.error = "libcurl could not be initialised";
            return c;
        }();
        return curl;
    }
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    // libcurl hands over a body in pieces, so the limit is tested against the total so far.
    // Returning less than n makes the transfer fail.
    if (body->size() + n > kMaxHttpResponseBytes)
        return 0;  // libcurl stops the transfer
    body->append(data, n);
    return n;
}

class CurlTransport final : public GamesTransport {
  public:
    CurlTransport() : curl_(Curl::Get()) {
        // Started in the constructor's body, when the mutex, queue and flags that Run uses already
        // exist.
        thread_ = std::thread([this] { Run(); });
    }
    ~CurlTransport() override {
        {
            // Changing stopping_ under the lock keeps the worker from missing it between testing
            // its condition and falling asleep. abort_ is atomic because the progress callback
            // reads it without the lock.
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            abort_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Send(HttpRequest request, Done done) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back({std::move(request), std::move(done)});
        }
        wake_.notify_one();
    }

  private:
    struct Job {
        HttpRequest request;
        Done done;
    };

    void Run() {
        // A null handle does not end the worker: Perform turns it into an error answer, so
        // callbacks still run.
        CURL* curl = curl_.error.empty() ? curl_.easy_init() : nullptr;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tested before the queue is touched, so jobs waiting at shutdown are dropped without
            // their callbacks.
            if (stopping_)
                break;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            // Unlocked for both the transfer and the callback: Send does not wait for the network,
            // and a callback may call Send itself.
            lock.unlock();
            HttpResponse response = Perform(curl, job.request);
            if (job.done)
                job.done(std::move(response));
            lock.lock();
        }
        if (curl != nullptr)
            curl_.easy_cleanup(curl);
    }

    // A transfer under way when the transport goes stops at libcurl's next progress call.
    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // A non-zero result makes libcurl end the transfer with an error, which the job's callback
        // still receives before the thread ends.
        return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
    }

    HttpResponse Perform(CURL* curl, const HttpRequest& r) {
        HttpResponse out;
        if (curl == nullptr) {
            out.error = curl_.error.empty() ? "libcurl could not start" : curl_.error;
            return out;
        }
        // The reset also clears the options of the previous request, such as POST and its body, so
        // all of them are set again below.
        curl_.easy_reset(curl);  // keeps the open connections
        char error[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : r.headers)
            headers = curl_.slist_append(headers, (name + ": " + value).c_str());
        if (!r.body.empty())
            headers = curl_.slist_append(headers, "Content-Type: application/json");
        // No "Expect: 100-continue" wait on larger bodies.
        headers = curl_.slist_append(headers, "Expect:");
        const bool secure = r.url.rfind("https://", 0) == 0;
        curl_.easy_setopt(curl, CURLOPT_URL, r.url.c_str());
        curl_.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http");
        curl_.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for its timeouts, which does not suit a program with
        // several threads.
        curl_.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_.easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_.easy_setopt(curl, CURLOPT_USERAGENT, "gravel-peak-rally");
        curl_.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
        // Connecting gets at most 5 seconds of the whole limit: 5000 ms for a 15 second request,
        // 3000 ms for a 3 second one.
        curl_.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                          static_cast<long>(std::min(5.0, r.timeoutSeconds) * 1000));
        curl_.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_.easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_.easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
        // libcurl calls the progress function only when this is 0, and stopping a transfer depends
        // on that call.
        curl_.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_.easy_setopt(curl, CURLOPT_XFERINFODATA, &abort_);
        if (r.method == "POST") {
            curl_.easy_setopt(curl, CURLOPT_POST, 1L);
            // libcurl keeps this pointer without copying the body, which the job holds until the
            // transfer is over. The explicit size lets the body contain zero bytes.
            curl_.easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.data());
            curl_.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(r.body.size()));
        }
        const CURLcode code = curl_.easy_perform(curl);
        // libcurl reads the list during the transfer, so it can be freed only now.
        curl_.slist_free_all(headers);
        if (code != CURLE_OK) {
            // Part of a body may have arrived before the failure; it must not pass for an answer.
            out.body.clear();
            // Some failures leave the buffer empty; the general text for the code stands in then.
            out.error = error[0] != '\0' ? error : curl_.easy_strerror(code);
            return out;
        }
        // libcurl writes a long through this pointer. Statuses such as 404 arrive here too, since
        // a completed exchange counts as success.
        long status = 0;
        curl_.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        out.status = static_cast<int>(status);
        return out;
    }

    const Curl& curl_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<GamesTransport> MakeHttpTransport() {
    return MakeCurlTransport();
}

std::unique_ptr<GamesTransport> MakeCurlTransport() {
    return std::make_unique<CurlTransport>();
}

}  // namespace gpr
