// gpr-games-server: the games service's HTTP server. Applies the schema migrations, builds
// the rank caches, then prints "games service: http://HOST:PORT" and serves until SIGINT or
// SIGTERM.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Api.h"
#include "Catalogue.h"
#include "CommandOptions.h"
#include "Db.h"
#include "HttpServer.h"
#include "Migrations.h"
#include "Requests.h"
#include "ServerLog.h"

namespace {

// The defaults named here are plain text: those for the port, pool, threads and database wait
// repeat the initial values in main, so change both together. --help prints this to stdout, a bad
// command line to stderr.
constexpr const char* kUsage =
    "Usage: gpr-games-server [options]\n"
    "  --db CONNINFO          the PostgreSQL database (libpq connection string or URI;\n"
    "                         default: $GPR_GAMES_DB)\n"
    "  --listen HOST          address to serve on (default 127.0.0.1)\n"
    "  --port N               port (default 8765; 0: any free port)\n"
    "  --data DIR             a data folder of the game (levels, cars, menu configuration);\n"
    "                         repeat for older releases (default: the source tree's data/)\n"
    "  --pool N               database connections (default 16)\n"
    "  --threads N            connections served at once (default 2048)\n"
    "  --address-rate R,B     requests a second and burst per client address (100,400)\n"
    "  --account-rate R,B     the same per account (20,100)\n"
    "  --signup-rate R,B      new accounts per address (0.5,20)\n"
    "  --no-rate-limits       serve every request (load tests on one address)\n"
    "  --trust-forwarded-for  take the client address from X-Forwarded-For (behind a proxy)\n"
    "  --rank-refresh S       seconds between rank cache refreshes (default 1)\n"
    "  --db-wait S            seconds to wait for the database at start (default 30)\n"
    "  --access-log           log each request's method, path and status\n"
    "  --migrate-only         apply the schema migrations and exit\n"
    "  --quiet                log warnings and errors only\n";

std::string UrlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

// Exit codes: 2 for a command line that cannot be used or a missing database address, 1 for a
// failure while starting or serving, 0 otherwise.
int main(int argc, char** argv) {
    using namespace gpr;
    using namespace gpr::server;
    CommandOptions o(argc, argv);
    std::string db, host = "127.0.0.1";
    std::vector<std::string> data;
    long port = 8765, poolSize = 16, threads = 2048;
    double dbWait = 30.0;
    bool migrateOnly = false;
    ServiceOptions service;
    // Each pass tries the options in turn. The long condition has an empty body because its calls
    // store the value themselves. Unknown is reached only when nothing matched and no error is
    // recorded yet, so an earlier error keeps its message.
    while (!o.done() && !o.failed()) {
        std::string folder;
        if (o.Flag("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (o.Text("--db", db) || o.Text("--listen", host) ||
                   o.Int("--port", 0, 65535, port) || o.Int("--pool", 1, 256, poolSize) ||
                   o.Int("--threads", 8, 65536, threads) ||
                   o.Rate("--address-rate", service.perAddress) ||
                   o.Rate("--account-rate", service.perAccount) ||
                   o.Rate("--signup-rate", service.signUps) ||
                   o.Number("--rank-refresh", 0.01, 3600, service.rankRefreshSeconds) ||
                   o.Number("--db-wait", 0, 3600, dbWait)) {
        } else if (o.Text("--data", folder)) {
            data.push_back(folder);
        } else if (o.Flag("--no-rate-limits")) {
            service.limitRates = false;
        } else if (o.Flag("--trust-forwarded-for")) {
            service.trustForwardedFor = true;
        } else if (o.Flag("--access-log")) {
            service.accessLog = true;
        } else if (o.Flag("--migrate-only")) {
            migrateOnly = true;
        } else if (o.Flag("--quiet")) {
            ServerLog::SetQuiet(true);
        } else if (!o.failed()) {
            o.Unknown();
        }
    }
    if (o.failed()) {
        std::fprintf(stderr, "gpr-games-server: %s\n\n%s", o.error().c_str(), kUsage);
        return 2;
    }
    const std::string conninfo = DatabaseAddress(db);
    if (conninfo.empty()) {
        std::fprintf(stderr, "gpr-games-server: no database: give --db or set GPR_GAMES_DB\n");
        return 2;
    }
    // The built-in folder is used only when no --data was given; a single --data replaces it
    // rather than adding to it.
    if (data.empty())
        data.push_back(GPR_DATA_DIR);

    auto catalogue = Catalogue::Load(data);
    if (!catalogue) {
        std::fprintf(stderr, "gpr-games-server: %s\n", catalogue.error().c_str());
        return 1;
    }

    // Signals go to one thread that stops the server; every other thread keeps them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so this has to come before the rank
    // caches, the server and the stopper start theirs. A stop signal arriving during startup stays
    // pending until the stopper's sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    SqlPool pool(conninfo, static_cast<int>(poolSize));
    // A steady clock keeps the wait right when the system time is changed. The deadline is looked
    // at after an attempt, so even --db-wait 0 tries to connect once.
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(dbWait * 1000));
    for (;;) {
        Status connected = pool.Connect();
        if (connected)
            break;
        if (std::chrono::steady_clock::now() >= giveUp) {
            std::fprintf(stderr, "gpr-games-server: %s\n", connected.error().c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    {
        // The block ends this lease before the service starts using the pool, which matters with
        // --pool 1, where it is the only connection.
        SqlPool::Lease lease = pool.Acquire(std::chrono::seconds(5));
        if (!lease) {
            std::fprintf(stderr, "gpr-games-server: no database connection\n");
            return 1;
        }
        auto version = ApplyMigrations(*lease);
        if (!version) {
            std::fprintf(stderr, "gpr-games-server: %s\n", version.error().c_str());
            return 1;
        }
        ServerLog::Info("schema version " + std::to_string(version.value()));
    }
    // The catalogue was loaded before this point, so --migrate-only also needs readable data
    // folders.
    if (migrateOnly)
        return 0;

    // Declared after the pool and catalogue and before the HTTP server, so on return the server is
    // destroyed first and the service before the things it was built on.
    GamesService games(pool, catalogue.value(), service);
    // Filled before Bind, so no client can connect while the caches are still missing.
    if (Status s = games.StartRankCaches(); !s) {
        std::fprintf(stderr, "gpr-games-server: %s\n", s.error().c_str());
        return 1;
    }
    HttpLimits limits;
    limits.maxThreads = static_cast<int>(threads);
    limits.maxBodyBytes = kMaxBodyBytes;
    HttpServer http(limits);
    games.Install(http);
    // With --port 0 the system picks the port, so the line printed below uses bound and not port.
    const int bound = http.Bind(host, static_cast<int>(port));
    if (bound < 0) {
        std::fprintf(stderr, "gpr-games-server: cannot listen on %s port %ld\n", host.c_str(),
                     port);
        return 1;
    }
    std::thread stopper([&http, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        http.stop();
    });
    // Detached because Serve may also return without a signal; joining would then wait in sigwait
    // for one that may not come.
    stopper.detach();
    std::printf("games service: http://%s:%d\n", UrlHost(host).c_str(), bound);
    // Stdout is buffered in full when it is a pipe, so without the flush a program waiting for the
    // address would not see it.
    std::fflush(stdout);
    const bool served = http.Serve();
    ServerLog::Info("stopped");
    return served ? 0 : 1;
}
