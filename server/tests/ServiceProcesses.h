// The processes the service's tests run: a private PostgreSQL cluster in a temporary folder
// (its own socket there, no TCP port, never the machine's own cluster), and the service's
// server and worker programs. Everything is stopped and removed when the test ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Db.h"

namespace gpr::server::test {

namespace fs = std::filesystem;

// In a child: becomes the program argv names (found on PATH), or exits 127.
[[noreturn]] inline void Exec(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// A program run with argv (no shell), its stdout readable line by line, its stderr in a file.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Kill(SIGKILL); }

    bool Start(const std::vector<std::string>& argv, const std::string& stderrFile) {
        int out[2];
        if (pipe(out) != 0)
            return false;
        pid_ = fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            dup2(out[1], 1);
            int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (err >= 0)
                dup2(err, 2);
            close(out[0]);
            Exec(argv);
        }
        close(out[1]);
        out_ = out[0];
        stderr_ = stderrFile;
        return true;
    }

    // The next line of stdout within seconds (none at the end of output or on timeout).
    std::optional<std::string> ReadLine(double seconds) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0 || out_ < 0)
                return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char chunk[4096];
            ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                close(out_);
                out_ = -1;
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    void Kill(int sig) {
        if (pid_ > 0) {
            kill(pid_, sig);
            if (sig == SIGKILL)
                Wait(10.0);
        }
    }
    // The exit status once it ended within seconds (-1: killed by a signal or still running).
    int Wait(double seconds) {
        if (pid_ <= 0)
            return status_;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        int status = 0;
        for (;;) {
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_)
                break;
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        if (out_ >= 0)
            close(out_);
        out_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    std::string Stderr() const {
        std::ifstream in(stderr_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
    std::string buffer_;
    std::string stderr_;
};

// Runs a program to its end, its output (both streams) appended to logFile; returns the exit
// status. Output goes to the file, not a pipe: pg_ctl's server keeps what it inherited open.
inline int RunToEnd(const std::vector<std::string>& argv, const std::string& logFile) {
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        Exec(argv);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The PostgreSQL programs: the newest installed version's.
inline std::string PostgresBin() {
    std::string best;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        std::string bin = e.path().string() + "/bin";
        if (fs::exists(bin + "/initdb") && bin > best)
            best = bin;
    }
    return best;
}

class PgCluster {
  public:
    PgCluster() {
        std::string pattern = (fs::temp_directory_path() / "gpr-pg-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
    }
    ~PgCluster() {
        Stop();
        std::error_code ec;
        if (!folder_.empty())
            fs::remove_all(folder_, ec);
    }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // initdb, start, and a database named "games". False (with the reason in why) when any
    // step fails; a test then fails, never passes without its database.
    bool Start(std::string& why) {
        bin_ = PostgresBin();
        if (bin_.empty() || folder_.empty()) {
            why = "PostgreSQL is not installed (/usr/lib/postgresql/*/bin/initdb)";
            return false;
        }
        // The server refuses to run as root: the cluster belongs to the postgres user then.
        if (geteuid() == 0) {
            passwd* pw = getpwnam("postgres");
            if (pw == nullptr) {
                why = "running as root and there is no postgres user to own the cluster";
                return false;
            }
            if (chown(folder_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                why = "cannot give the cluster folder to the postgres user";
                return false;
            }
            asUser_ = {"runuser", "-u", "postgres", "--"};
        }
        if (RunToEnd(As({bin_ + "/initdb", "-D", data(), "-A", "trust", "-U", "games", "--no-sync",
                         "-E", "UTF8", "--no-instructions"}),
                     log()) != 0) {
            why = "initdb failed: " + ReadLog();
            return false;
        }
        if (!StartServer()) {
            why = "the cluster did not start: " + ReadLog();
            return false;
        }
        auto admin = SqlConnection::Open(Conninfo("postgres"));
        if (!admin) {
            why = admin.error();
            return false;
        }
        auto made = admin.value()->Exec("CREATE DATABASE games");
        if (!made) {
            why = made.error.message;
            return false;
        }
        return true;
    }

    bool StartServer() {
        running_ = RunToEnd(As({bin_ + "/pg_ctl", "-D", data(), "-l", folder_ + "/server.log", "-w",
                                "-t", "60", "-o",
                                "-c listen_addresses='' -c unix_socket_directories=" + folder_ +
                                    " -c fsync=off -c max_connections=300",
                                "start"}),
                            log()) == 0;
        return running_;
    }

    void Stop() {
        if (!running_)
            return;
        (void)RunToEnd(As({bin_ + "/pg_ctl", "-D", data(), "-m", "fast", "-w", "stop"}), log());
        running_ = false;
    }

    // kill -9 of the postmaster and every process it started, as a crash would leave them.
    void Kill() {
        std::ifstream pidFile(data() + "/postmaster.pid");
        pid_t postmaster = 0;
        pidFile >> postmaster;
        if (postmaster <= 0)
            return;
        std::vector<pid_t> family{postmaster};
        for (const auto& e : fs::directory_iterator("/proc")) {
            std::ifstream stat(e.path() / "stat");
            std::string text;
            std::getline(stat, text);
            size_t close = text.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(text.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            if (parent == postmaster)
                family.push_back(static_cast<pid_t>(std::atoi(e.path().filename().c_str())));
        }
        for (pid_t p : family)
            kill(p, SIGKILL);
        for (pid_t p : family) {
            for (int i = 0; i < 500 && kill(p, 0) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        running_ = false;
    }

    std::string Conninfo(const std::string& db = "games") const {
        return "host=" + folder_ + " user=games dbname=" + db + " connect_timeout=5";
    }
    const std::string& folder() const { return folder_; }

  private:
    std::string data() const { return folder_ + "/data"; }
    std::string log() const { return folder_ + "/commands.log"; }
    std::string ReadLog() const {
        std::ifstream in(log());
        std::stringstream s;
        s << in.rdbuf();
        std::ifstream server(folder_ + "/server.log");
        s << server.rdbuf();
        return s.str();
    }
    std::vector<std::string> As(std::vector<std::string> argv) const {
        std::vector<std::string> out = asUser_;
        out.insert(out.end(), argv.begin(), argv.end());
        return out;
    }

    std::string folder_;
    std::string bin_;
    std::vector<std::string> asUser_;
    bool running_ = false;
};

// The service's two programs on a cluster.
class ServiceProcess {
  public:
    // Starts the server (port 0, the source tree's data) and waits for its address line.
    bool StartServer(const std::string& conninfo, const std::string& logFile,
                     std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {
            GPR_SERVER_BINARY, "--db",       conninfo,         "--port", "0",
            "--data",          GPR_DATA_DIR, "--rank-refresh", "0.1",    "--quiet"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        if (!process.Start(argv, logFile))
            return false;
        auto line = process.ReadLine(60.0);
        const std::string prefix = "games service: ";
        if (!line || line->rfind(prefix, 0) != 0) {
            firstLine = line.value_or("");
            return false;
        }
        firstLine = *line;
        url = line->substr(prefix.size());
        return true;
    }
    bool StartWorker(const std::string& conninfo, const std::string& logFile,
                     std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {GPR_WORKER_BINARY, "--db",      conninfo, "--data",
                                         GPR_DATA_DIR,      "--poll-ms", "20",     "--quiet"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return process.Start(argv, logFile);
    }

    ChildProcess process;
    std::string url;
    std::string firstLine;
};

}  // namespace gpr::server::test
