// games_load: the games service under load, on loopback, bounded in time and count. Starts a
// private PostgreSQL cluster, seeds both boards with --entries players, starts the server (or
// several on one database) and --players simulated players, each on a keep-alive connection of
// its own, posting runs and reading their own rank and the top 20 with a think time between
// requests; prints p50/p99 latency per request kind beside the floor of a request that only
// asks the database its schema version. Then the throughput without think time of one server
// and of two, and how many runs one worker verifies per CPU-second.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "CommandOptions.h"
#include "Db.h"
#include "ServiceProcesses.h"
#include "app/content/TerrainContent.h"
#include "app/harness/LevelRun.h"
#include "app/replay/RunActions.h"
#include "app/replay/RunRecorder.h"
#include "platform/games/OnlineGamesClient.h"
#include "platform/scene/Engine.h"

namespace {

using namespace gpr;
using namespace gpr::server;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// The boards as the request paths name them. The rows seeded in main use the short names race and
// stunt instead.
constexpr const char* kRace = "GPR-LB-7Q3K9D2A";
constexpr const char* kStunt = "GPR-LB-4M8T1X6C";

// The values index kOpNames, Mix and the arrays in Stats. kOps is the count, so a new kind goes
// before it and needs a name and a share in each mix.
enum Op { kReport, kRank, kTop, kHealth, kOps };
const char* const kOpNames[kOps] = {"report score  POST /v1/runs", "own rank      GET .../me",
                                    "top-20        GET .../top?limit=20",
                                    "floor         GET /v1/health"};
// Shares of the requests: a player reads more than it posts.
using Mix = std::array<double, kOps>;
const Mix kPlayerMix = {0.2, 0.35, 0.35, 0.1};
// Only the top, which the servers answer from memory: what the servers themselves serve,
// without the database's share.
const Mix kTopOnly = {0.0, 0.0, 1.0, 0.0};

// Also called from the load threads, through Connect: one player that cannot connect ends the
// whole process.
[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "games_load: %s\n", why.c_str());
    std::exit(1);
}

// A level-1 run of the autopilot with seed, given up after giveUpFrame frames (0: played to
// its end panel).
RecordedRun Record(uint32_t seed, long giveUpFrame) {
    std::optional<RecordedRun> run;
    LevelRunOptions o;
    o.level = 1;
    o.seed = seed;
    // Adds the recorder while the level is being set up. The finished run is then picked up from
    // it in onFrame, since the engine belongs to RunLevelHeadless.
    o.setUp = [](Engine& engine) {
        engine.AddSystem(std::make_unique<RunRecorder>("", DataFolder() + "/cars"));
    };
    o.onFrame = [&](Engine& engine, long frame) {
        if (giveUpFrame > 0 && frame == giveUpFrame)
            TakeRunAction(RunAction::EndGame);
        auto* recorder = engine.GetSystem<RunRecorder>();
        // Keeps the first finished run. Later frames still see a lastRun, but the copy is made
        // once.
        if (recorder != nullptr && recorder->lastRun() && !run)
            run = recorder->lastRun();
    };
    RunLevelHeadless(o);
    if (!run)
        Die("a level-1 run did not reach its end panel");
    return *run;
}

// Builds the body of a POST from a copy without the ghost samples, so the file sent is smaller and
// the caller's run keeps them. The id is the caller's and must differ from post to post for each
// to count as a new one.
std::string ReportBody(const RecordedRun& run, const std::string& id) {
    RecordedRun sent = run;
    sent.ghostBodies = 0;
    sent.ghost.clear();
    return RunReportBody({sent.level, sent.car, RunOutcomeName(sent.outcome), sent.score,
                          sent.backFlips, sent.frontFlips, SerialiseRun(sent)},
                         id);
}

// Times are kept for good answers only, failures just as a count. total() therefore leaves errors
// out, and a throughput worked out from it is that of requests served.
struct Stats {
    std::vector<double> ms[kOps];
    long errors[kOps] = {};
    double seconds = 0.0;
    long total() const {
        long n = 0;
        for (const auto& v : ms)
            n += static_cast<long>(v.size());
        return n;
    }
};

// Nearest-rank percentile: the smallest sample with at least the share p of all samples at or
// below it. For five samples and p 0.5, ceil(2.5) - 1 = 2, the middle one. p has to be above 0, as
// the rank is lowered by one in an unsigned type.
double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// The simulated players: one connection each, closed loop with an exponential think time.
class LoadGenerator {
  public:
    struct Player {
        std::string token;
        int port;
    };
    LoadGenerator(std::vector<Player> players, const RecordedRun& runTemplate, double thinkSeconds,
                  Mix mix)
        : players_(std::move(players)), template_(runTemplate), think_(thinkSeconds), mix_(mix) {}

    // One thread serves all connections: epoll tells which sockets can go on, and sleeping_ holds
    // when each resting player asks again. Begin sends a request, Read takes the answer and puts
    // the player back to sleep. Figures gather in stats_, so a generator is made for one call.
    Stats Run(double seconds, double warmupSeconds) {
        ep_ = epoll_create1(0);
        conns_.resize(players_.size());
        for (size_t i = 0; i < players_.size(); ++i) {
            conns_[i].player = static_cast<int>(i);
            // All connections are made before the clock is read below, so setting them up takes
            // nothing from the warm-up or the measured time.
            Connect(conns_[i]);
        }
        const auto start = Clock::now();
        const auto measureFrom =
            start + std::chrono::milliseconds(static_cast<long>(warmupSeconds * 1000));
        const auto end = measureFrom + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        measureFrom_ = measureFrom;
        // Each player starts within its first think time, not all at once.
        for (Conn& c : conns_)
            Wake(c, Think());
        epoll_event events[1024];
        while (Clock::now() < end) {
            // The wait is never longer than 10 ms, so the end of the run is noticed even when
            // nothing happens. A player due in 3 ms shortens it to 3, one due in 250 ms leaves it
            // at 10, and one already due makes it 0.
            int timeout = 10;
            if (!sleeping_.empty()) {
                auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                                sleeping_.top().first - Clock::now())
                                .count();
                timeout = static_cast<int>(std::clamp<long>(wait, 0, 10));
            }
            int n = epoll_wait(ep_, events, 1024, timeout);
            for (int i = 0; i < n; ++i) {
                // The event carries the player's index, which is also the connection's place in
                // conns_. The vector is not resized after the start, so these references stay
                // good.
                Conn& c = conns_[events[i].data.u32];
                // One step per event, errors first. When a socket is both writable and readable,
                // Write goes first. The input is not lost, because epoll is level-triggered here
                // and reports it again in the next round.
                if (events[i].events & (EPOLLERR | EPOLLHUP))
                    Failed(c);
                else if (events[i].events & EPOLLOUT)
                    Write(c);
                else if (events[i].events & EPOLLIN)
                    Read(c);
            }
            const auto now = Clock::now();
            while (!sleeping_.empty() && sleeping_.top().first <= now) {
                Conn& c = conns_[sleeping_.top().second];
                // Popped before Begin, which can fail at once and push a new wake time. That could
                // change the top of the queue, and a later pop would then remove the wrong entry.
                sleeping_.pop();
                Begin(c);
            }
        }
        // Requests still unanswered at this point are dropped, counted neither as served nor as
        // errors.
        stats_.seconds = seconds;
        for (Conn& c : conns_) {
            if (c.fd >= 0)
                close(c.fd);
        }
        close(ep_);
        return stats_;
    }

  private:
    // A connection and its one request at a time. out and sent hold what is still to be written,
    // in gathers the answer, and busy is true from Begin until the answer is whole or the request
    // has failed.
    struct Conn {
        int fd = -1;
        int player = 0;
        Op op = kHealth;
        std::string out, in;
        size_t sent = 0;
        Clock::time_point started;
        bool busy = false;
    };

    // Gives the moment to wake, not a length. The distribution takes a rate, the inverse of the
    // mean: a think time of 2 s is a rate of 0.5. The test for zero avoids dividing by it and
    // makes the player due at once.
    Clock::time_point Think() {
        if (think_ <= 0.0)
            return Clock::now();
        std::exponential_distribution<double> d(1.0 / think_);
        return Clock::now() + std::chrono::microseconds(static_cast<long>(d(random_) * 1e6));
    }
    void Wake(Conn& c, Clock::time_point at) {
        sleeping_.emplace(at, static_cast<uint32_t>(c.player));
    }

    // Makes the first connection and also replaces a broken or closed one, whose descriptor is
    // released first. c.player must be set before, as it gives both the port and the index that
    // epoll hands back.
    void Connect(Conn& c) {
        if (c.fd >= 0) {
            epoll_ctl(ep_, EPOLL_CTL_DEL, c.fd, nullptr);
            close(c.fd);
        }
        c.fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(players_[static_cast<size_t>(c.player)].port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Done while the socket still blocks, so the connection is either ready or refused when
        // this returns. It is made non-blocking only afterwards, for the event loop.
        if (connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            Die(std::string("cannot connect: ") + std::strerror(errno));
        // Without this a small piece of a request could be held back until earlier data is
        // acknowledged, and that wait would show up in the latencies.
        int one = 1;
        setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fcntl(c.fd, F_SETFL, fcntl(c.fd, F_GETFL) | O_NONBLOCK);
        epoll_event e{};
        // Input only: Write asks for EPOLLOUT itself when the socket can take no more.
        e.events = EPOLLIN;
        e.data.u32 = static_cast<uint32_t>(c.player);
        epoll_ctl(ep_, EPOLL_CTL_ADD, c.fd, &e);
    }

    // Walks the shares, taking each from a draw in 0 to 1 until it falls below zero. With the
    // players' mix, 0.6 becomes 0.4, then 0.05, then -0.3, which picks kTop. A share of 0 cannot
    // be picked, since it does not lower the draw. The last return catches shares whose sum rounds
    // to just under 1.
    Op Pick() {
        double x = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
        for (int op = 0; op < kOps; ++op) {
            if ((x -= mix_[static_cast<size_t>(op)]) < 0)
                return static_cast<Op>(op);
        }
        return kHealth;
    }

    void Begin(Conn& c) {
        const Player& p = players_[static_cast<size_t>(c.player)];
        c.op = Pick();
        const std::string auth = "Authorization: Bearer " + p.token + "\r\n";
        switch (c.op) {
            case kReport: {
                RecordedRun run = template_;
                // Each post its own run: another seed makes another file (its replay would
                // refuse it; here only the intake is timed).
                const long n = ++posted_;
                run.seed = static_cast<uint32_t>(n);
                // The body is built before the clock of this request starts, so the generator's
                // own serialising is not part of the latency.
                std::string body = ReportBody(run, "load-" + std::to_string(n));
                c.out = "POST /v1/runs HTTP/1.1\r\nHost: l\r\n" + auth +
                        "Content-Type: application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body;
                break;
            }
            case kRank:
                // Odd players read the race board and even ones the stunt board, so both boards
                // are asked. The index is the one within this generator.
                c.out = std::string("GET /v1/leaderboards/") + (c.player % 2 ? kRace : kStunt) +
                        "/me HTTP/1.1\r\nHost: l\r\n" + auth + "\r\n";
                break;
            case kTop:
                // Sent without a token, unlike the player's own rank and the posts.
                c.out = std::string("GET /v1/leaderboards/") + kRace +
                        "/top?limit=20 HTTP/1.1\r\nHost: l\r\n\r\n";
                break;
            default:
                c.out = "GET /v1/health HTTP/1.1\r\nHost: l\r\n\r\n";
                break;
        }
        c.sent = 0;
        c.in.clear();
        c.busy = true;
        // Taken after the text is ready and before the first byte is sent: the latency runs from
        // here to the last byte of the answer. It also decides whether the request falls in the
        // warm-up.
        c.started = Clock::now();
        Write(c);
    }

    // Sends as much as the socket takes. If its buffer is full, sent keeps the place and the event
    // loop calls again once there is room, so a large run file may need several calls.
    void Write(Conn& c) {
        while (c.sent < c.out.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error for Failed.
            // Otherwise SIGPIPE would end the process.
            ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN) {
                    Watch(c, EPOLLIN | EPOLLOUT);
                    return;
                }
                Failed(c);
                return;
            }
            c.sent += static_cast<size_t>(n);
        }
        // Stops watching for room to write. An idle socket is nearly always writable, so leaving
        // EPOLLOUT on would wake the loop without pause.
        Watch(c, EPOLLIN);
    }

    // EPOLL_CTL_MOD replaces the whole entry, so the player's index has to be given again with the
    // new events.
    void Watch(Conn& c, uint32_t events) {
        epoll_event e{};
        e.events = events;
        e.data.u32 = static_cast<uint32_t>(c.player);
        epoll_ctl(ep_, EPOLL_CTL_MOD, c.fd, &e);
    }

    // Empties the socket, then checks whether the answer is whole. If not, it returns and keeps
    // what came in c.in for the next event.
    void Read(Conn& c) {
        char buffer[16384];
        for (;;) {
            ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n == 0) {
                Failed(c);
                return;
            }
            if (n < 0) {
                // EAGAIN only means that nothing more has arrived yet. After any other error
                // Failed has cleared busy, so the test below the loop returns before anything is
                // parsed.
                if (errno != EAGAIN)
                    Failed(c);
                break;
            }
            c.in.append(buffer, static_cast<size_t>(n));
        }
        if (!c.busy)
            return;
        size_t head = c.in.find("\r\n\r\n");
        if (head == std::string::npos)
            return;
        std::string headers = c.in.substr(0, head);
        // Header names may come in any case, so the search runs on a lower-case copy. The body
        // stays as it was in c.in.
        std::transform(headers.begin(), headers.end(), headers.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        // The name and its colon are 15 characters, and strtoul skips the blank after them. An
        // answer without this header counts as having no body.
        size_t at = headers.find("content-length:");
        size_t length =
            at == std::string::npos ? 0 : std::strtoul(headers.c_str() + at + 15, nullptr, 10);
        // The 4 is the blank line that ends the headers. With headers of 120 bytes and a body of
        // 50, the answer is whole at 174 bytes.
        if (c.in.size() < head + 4 + length)
            return;
        // The status follows the 9 characters of "HTTP/1.1 ", so "HTTP/1.1 202 Accepted" gives
        // 202.
        const int status = std::atoi(c.in.c_str() + 9);
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - c.started).count();
        // A posted run may be answered with 202 or 200. For the reads only 200 counts as good.
        const bool ok = c.op == kReport ? (status == 202 || status == 200) : status == 200;
        // Judged by when the request began: one sent during the warm-up is left out even if its
        // answer came later.
        if (c.started >= measureFrom_) {
            if (ok)
                stats_.ms[c.op].push_back(ms);
            else
                ++stats_.errors[c.op];
        }
        c.busy = false;
        c.in.erase(0, head + 4 + length);
        // The server will close this connection, so it is replaced now and the next request does
        // not fail on it.
        if (headers.find("connection: close") != std::string::npos)
            Connect(c);
        Wake(c, Think());
    }

    // Counts an error only if a measured request was under way, so a connection closed while its
    // player was resting costs nothing. The player gets a new connection and a think time, and the
    // lost request is not sent again.
    void Failed(Conn& c) {
        if (c.busy && c.started >= measureFrom_)
            ++stats_.errors[c.op];
        c.busy = false;
        Connect(c);
        Wake(c, Think());
    }

    std::vector<Player> players_;
    RecordedRun template_;
    double think_;
    Mix mix_;
    int ep_ = -1;
    std::vector<Conn> conns_;
    // std::greater puts the earliest time on top, where the default order would put the latest.
    // Run reads only the top to find both its timeout and who is due.
    std::priority_queue<std::pair<Clock::time_point, uint32_t>,
                        std::vector<std::pair<Clock::time_point, uint32_t>>, std::greater<>>
        sleeping_;
    // A fixed start value, so a generator makes the same series of draws in each run of the
    // program.
    std::mt19937_64 random_{7};
    static inline std::atomic<long> posted_{0};  // across generators: every post is new
    Clock::time_point measureFrom_;
    Stats stats_;
};

// The players split over threads, each with a generator and an epoll loop of its own, so the
// load is not bound by one core; their figures are put together.
Stats RunLoad(const std::vector<LoadGenerator::Player>& players, const RecordedRun& run,
              double think, double seconds, double warmup, int threads, Mix mix = kPlayerMix) {
    // Sized before any thread starts, and each thread writes only its own element, so no lock is
    // needed.
    std::vector<Stats> parts(static_cast<size_t>(threads));
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        // Players are dealt in turn: with 4 threads and 10 players, thread 1 gets players 1, 5 and
        // 9.
        std::vector<LoadGenerator::Player> mine;
        for (size_t i = static_cast<size_t>(t); i < players.size();
             i += static_cast<size_t>(threads))
            mine.push_back(players[i]);
        // mine is copied because it ends with this turn of the loop. parts and run are used by
        // reference, which holds because all threads are joined before the function returns.
        running.emplace_back([&parts, t, mine, &run, think, seconds, warmup, mix] {
            parts[static_cast<size_t>(t)] =
                LoadGenerator(mine, run, think, mix).Run(seconds, warmup);
        });
    }
    for (std::thread& th : running)
        th.join();
    Stats all;
    // Not summed over the threads, as they ran side by side: all their answers over this one span
    // give the joint rate.
    all.seconds = seconds;
    for (const Stats& p : parts) {
        for (int op = 0; op < kOps; ++op) {
            all.ms[op].insert(all.ms[op].end(), p.ms[op].begin(), p.ms[op].end());
            all.errors[op] += p.errors[op];
        }
    }
    return all;
}

// For statements that must succeed: a failure ends the program with the first 60 characters of the
// SQL and the database's message.
void Exec(SqlConnection& db, const std::string& sql, const std::vector<SqlParam>& params = {}) {
    auto r = db.Exec(sql, params);
    if (!r)
        Die(sql.substr(0, 60) + ": " + r.error.message);
}

// Servers on the database, each on its own port.
// Server i runs on cores i*cores … i*cores + cores - 1 only (cores 0: anywhere), so that two
// servers have twice the CPU of one and what they serve shows what adding a server adds.
std::vector<std::unique_ptr<test::ChildProcess>> StartServers(int count, const std::string& db,
                                                              const std::string& folder,
                                                              std::vector<int>& ports, long cores) {
    std::vector<std::unique_ptr<test::ChildProcess>> servers;
    // The caller's list is filled anew, so that ports[i] belongs to the server i returned here.
    ports.clear();
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<test::ChildProcess>();
        std::vector<std::string> argv;
        if (cores > 0) {
            // With 2 cores each, server 0 runs on 0-1 and server 1 on 2-3. taskset starts the
            // command that follows it, so the server's own arguments are simply added behind.
            argv = {"taskset", "-c",
                    std::to_string(i * cores) + "-" + std::to_string(i * cores + cores - 1)};
        }
        // Port 0 lets the system choose a free one, so several servers can start side by side. The
        // number is read from the line the server prints.
        for (const std::string& a :
             {std::string(GPR_SERVER_BINARY), std::string("--db"), db, std::string("--port"),
              std::string("0"), std::string("--data"), std::string(GPR_DATA_DIR),
              std::string("--no-rate-limits"), std::string("--quiet"), std::string("--pool"),
              std::string("24"), std::string("--threads"), std::string("8192")})
            argv.push_back(a);
        p->Start(argv, folder + "/server" + std::to_string(i) + ".log");
        auto line = p->ReadLine(600);
        // rfind from position 0 tests only the start of the line. Waiting for this line also means
        // that a server has announced its port before any load is sent to it.
        if (!line || line->rfind("games service: ", 0) != 0)
            Die("a server did not start: " + p->Stderr());
        // The port is what follows the last colon: a line ending in ":4312" gives 4312.
        ports.push_back(std::atoi(line->c_str() + line->rfind(':') + 1));
        servers.push_back(std::move(p));
    }
    return servers;
}

void PrintLatencies(const Stats& s) {
    for (int op = 0; op < kOps; ++op) {
        std::printf("  %-36s n=%-7zu p50 %7.2f ms  p99 %7.2f ms  errors %ld\n", kOpNames[op],
                    s.ms[op].size(), Percentile(s.ms[op], 0.50), Percentile(s.ms[op], 0.99),
                    s.errors[op]);
    }
    std::printf("  %-36s %.0f requests/s\n", "throughput",
                static_cast<double>(s.total()) / s.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    CommandOptions o(argc, argv);
    long entries = 1000000, players = 1000, verifyRuns = 30, serverCores = 2, loadThreads = 4;
    double seconds = 20.0, think = 1.0;
    std::string keep;
    while (!o.done() && !o.failed()) {
        if (o.Flag("--help")) {
            std::puts(
                "Usage: games_load [--entries N (1000000)] [--players N (1000)] [--seconds S "
                "(20)]\n"
                "                  [--think S (1.0)] [--verify-runs N (30)] [--server-cores N (2;\n"
                "                  0: not pinned)] [--load-threads N (4)]");
            return 0;
        }
        // Each call is true if it took the option, so the chain stops at the first match. The test
        // of failed() keeps a bad value for a known option from being reported as an unknown
        // option.
        if (!(o.Int("--entries", 0, 10000000, entries) || o.Int("--players", 1, 5000, players) ||
              o.Number("--seconds", 1, 300, seconds) || o.Number("--think", 0, 60, think) ||
              o.Int("--verify-runs", 0, 1000, verifyRuns) ||
              o.Int("--server-cores", 0, 64, serverCores) ||
              o.Int("--load-threads", 1, 64, loadThreads)) &&
            !o.failed())
            o.Unknown();
    }
    if (o.failed())
        Die(o.error());
    // Each simulated player holds a socket, so the soft limit on open files is raised to the hard
    // one, which needs no privilege.
    struct rlimit files {};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    // The database and this load generator keep off the servers' cores.
    const long ncores = static_cast<long>(std::thread::hardware_concurrency());
    // Two servers need twice serverCores, and at least two more must be left for the rest. With 2
    // each, 5 cores are too few and nothing is pinned, while 6 leave cores 4 and 5. An unknown
    // core count reads as 0 and also turns pinning off.
    if (serverCores > 0 && ncores <= 2 * serverCores + 1)
        serverCores = 0;
    if (serverCores > 0) {
        cpu_set_t rest;
        CPU_ZERO(&rest);
        for (long c = 2 * serverCores; c < ncores; ++c)
            CPU_SET(static_cast<int>(c), &rest);
        // Set before the cluster is started, because child processes and threads inherit it. The
        // servers get their own cores from taskset.
        sched_setaffinity(0, sizeof rest, &rest);
    }
    test::PgCluster cluster;
    std::string why;
    if (!cluster.Start(why))
        Die(why);
    const std::string db = cluster.Conninfo();
    {
        // Migrations, then the seeded boards.
        test::ChildProcess migrate;
        migrate.Start({GPR_SERVER_BINARY, "--db", db, "--migrate-only", "--quiet"},
                      cluster.folder() + "/migrate.log");
        // The tables have to exist before they are seeded, so the migrations must have ended well
        // first.
        if (migrate.Wait(120) != 0)
            Die("migrations failed: " + migrate.Stderr());
        auto conn = SqlConnection::Open(db);
        if (!conn)
            Die(conn.error());
        SqlConnection& c = *conn.value();
        const auto t0 = Clock::now();
        // Holds for this connection only: seeding need not wait for the disk at each commit.
        Exec(c, "SET synchronous_commit = off");
        // Accounts get the ids 1 to entries, the same series from which the two inserts below take
        // account_id. This one has to come first so that the totals have accounts to belong to.
        Exec(c,
             "INSERT INTO accounts (id, token_hash, name) SELECT g, decode(md5(g::text), 'hex'), "
             "'Seed-' || g FROM generate_series(1, $1::bigint) g",
             {SqlParam::Int(entries)});
        Exec(c,
             "INSERT INTO board_totals (board, account_id, total) SELECT 'race', g, "
             "(random() * 20000)::bigint FROM generate_series(1, $1::bigint) g",
             {SqlParam::Int(entries)});
        Exec(c,
             "INSERT INTO board_totals (board, account_id, total) SELECT 'stunt', g, "
             "(random() * 400)::bigint FROM generate_series(1, $1::bigint) g",
             {SqlParam::Int(entries)});
        // Gives the query planner figures for the tables just filled, so that the load does not
        // start on plans made for empty ones.
        Exec(c, "ANALYZE");
        std::printf("board entries: %ld on each board, seeded in %.1f s\n", entries,
                    std::chrono::duration<double>(Clock::now() - t0).count());
    }

    // Given up at frame 30, so the file posted under load is short. Begin uses it as the template
    // for every post.
    const RecordedRun shortRun = Record(3, 30);
    std::vector<int> ports;
    auto servers = StartServers(1, db, cluster.folder(), ports, serverCores);
    std::vector<LoadGenerator::Player> crowd;
    {
        httplib::Client client("127.0.0.1", ports[0]);
        for (long i = 0; i < players; ++i) {
            auto r = client.Post("/v1/sign-in", "{}", "application/json");
            if (!r || r->status != 201)
                Die("sign-up failed");
            crowd.push_back({Json::parse(r->body)["token"], ports[0]});
        }
        auto conn = SqlConnection::Open(db);
        if (!conn)
            Die(conn.error());
        // The players have a place on both boards, somewhere in the crowd.
        for (const char* board : {"race", "stunt"}) {
            // The name pattern leaves out the seeded accounts, which are called Seed- and a number
            // and have their totals already.
            Exec(*conn.value(),
                 "INSERT INTO board_totals (board, account_id, total) SELECT $1, id, "
                 "(random() * 20000)::bigint FROM accounts WHERE name LIKE 'Driver-%'",
                 {SqlParam::Text(board)});
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the rank caches read them

    std::printf("\n%ld players on 1 server, %.0f s (after 2 s warm-up), think time %.1f s:\n",
                players, seconds, think);
    PrintLatencies(RunLoad(crowd, shortRun, think, seconds, 2.0, static_cast<int>(loadThreads)));

    // Without think time: what one server and two on the same database serve, with the
    // players' mix and with the top alone (no database work at all).
    for (const Mix& mix : {kPlayerMix, kTopOnly}) {
        // An exact comparison is fine here, because the share is the literal 1.0 of kTopOnly and
        // not a computed value.
        const bool top = mix[kTop] == 1.0;
        double served[2] = {};
        for (int count = 1; count <= 2; ++count) {
            // Emptied before the next set is started. The assignment alone would keep the old ones
            // until StartServers had returned, with both sets on the same cores.
            servers.clear();
            servers = StartServers(count, db, cluster.folder(), ports, serverCores);
            // The new servers have new ports, so each player is given one again, in turn. RunLoad
            // deals players in turn too: with two servers and 4 threads, threads 0 and 2 load the
            // first server, and 1 and 3 the second.
            for (size_t i = 0; i < crowd.size(); ++i)
                crowd[i].port = ports[i % ports.size()];
            Stats s =
                RunLoad(crowd, shortRun, 0.0, seconds / 2, 1.0, static_cast<int>(loadThreads), mix);
            served[count - 1] = static_cast<double>(s.total()) / s.seconds;
            std::printf("\nsaturation%s, %d server%s, %ld players, no think time:\n",
                        top ? " (top-20 only)" : "", count, count == 1 ? "" : "s", players);
            PrintLatencies(s);
        }
        std::printf(
            "\n%s: two servers serve %.2f times what one does (each server on %ld cores "
            "of %ld; the database and the load on the rest)\n",
            top ? "top-20 only" : "players' mix", served[1] / served[0], serverCores, ncores);
    }

    if (verifyRuns > 0) {
        auto conn = SqlConnection::Open(db);
        // Clears the jobs left by the posts of the load, so that the worker finds only the runs
        // posted below.
        Exec(*conn.value(), "DELETE FROM verify_jobs");
        httplib::Client client("127.0.0.1", ports[0]);
        auto r = client.Post("/v1/sign-in", "{}", "application/json");
        const std::string token = Json::parse(r->body)["token"];
        for (long i = 0; i < verifyRuns; ++i) {
            // Played to the end panel, unlike the short template, and with a seed of its own for
            // each, so every job is a different whole level to replay.
            RecordedRun run = Record(static_cast<uint32_t>(1000 + i), 0);
            auto posted =
                client.Post("/v1/runs", {{"Authorization", "Bearer " + token}},
                            ReportBody(run, "verify-" + std::to_string(i)), "application/json");
            if (!posted || posted->status != 202)
                Die("a run for verification was not taken");
        }
        // The servers are let go before the clock starts, so that they do not compete with the
        // worker while it is timed.
        servers.clear();
        const auto t0 = Clock::now();
        pid_t worker = fork();
        if (worker == 0) {
            execl(GPR_WORKER_BINARY, GPR_WORKER_BINARY, "--db", db.c_str(), "--data", GPR_DATA_DIR,
                  "--until-empty", "--quiet", nullptr);
            // Reached only if execl fails. _exit skips the exit handlers and buffered output
            // copied from the parent, which would otherwise run or be printed twice.
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        // wait4 gives the CPU time of this child alone. What the database spends on the worker's
        // queries is not in it.
        wait4(worker, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        // User and system time together: 3 s and 1 s with 400,000 and 200,000 microseconds make
        // 4.6 s.
        const double cpu =
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        // Counts the runs that passed, so the line printed shows how many of those posted came
        // through. A failed query prints -1.
        auto verified = conn.value()->Exec("SELECT count(*) FROM runs WHERE state = 'verified'");
        std::printf(
            "\nverification: %lld of %ld whole level-1 runs verified by one worker in %.2f "
            "s wall, %.2f s CPU: %.1f runs per CPU-second\n",
            static_cast<long long>(verified ? verified.value->Int(0, 0) : -1), verifyRuns, wall,
            cpu, static_cast<double>(verifyRuns) / cpu);
    }
    return 0;
}
