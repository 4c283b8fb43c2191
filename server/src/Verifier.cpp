/*
 * Decides whether a stored run is genuine by playing it again. VerifyJob first makes the cheap
 * checks (the file parses, matches the job, and its data folder is held), then forks. The child
 * sets its own limits, calls CompareReplay and writes one line to a pipe: "ok", or "refused" and
 * the reason. The parent reads until the pipe closes or the deadline passes, reaps the child, and
 * turns a timeout, a fatal signal or the answer into the verdict, in that order.
 */
#include "Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/replay/ReplayRun.h"
#include "platform/assets/DataPath.h"

namespace gpr::server {

namespace {

std::string Claim(RunOutcome outcome, int score, int back, int front) {
    return std::string(RunOutcomeName(outcome)) + " with score " + std::to_string(score) + ", " +
           std::to_string(back) + " back and " + std::to_string(front) + " front flips";
}

// The child's side: limits, replay, one line of answer on the pipe.
[[noreturn]] void ReplayInChild(int out, const RecordedRun& run, const std::string& folder,
                                const VerifyLimits& limits) {
    // Gone with the worker: a replay never outlives the process waiting for it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    rlimit cpu{};
    // Whole seconds only, so 0.1 is rounded up to 1. The soft limit raises SIGXCPU, and the hard
    // limit one second later kills the process if that did not end it.
    cpu.rlim_cur = static_cast<rlim_t>(std::ceil(limits.cpuSeconds));
    cpu.rlim_max = cpu.rlim_cur + 1;
    setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves terabytes of address space: under it only the CPU limit
    // holds.
    if (limits.memoryMiB > 0) {
        rlimit mem{};
        mem.rlim_cur = mem.rlim_max = static_cast<rlim_t>(limits.memoryMiB) * 1024 * 1024;
        setrlimit(RLIMIT_AS, &mem);
    }
#endif
    std::string answer = CompareReplay(run, folder);
    answer = (answer.empty() ? "ok\n" : "refused " + answer + "\n");
    const char* p = answer.data();
    size_t left = answer.size();
    while (left > 0) {
        ssize_t n = write(out, p, left);
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Leaves without running the exit handlers and destructors of static objects that the child
    // copied from the worker.
    _exit(0);
}

}  // namespace

std::string CompareReplay(const RecordedRun& run, const std::string& dataFolder) {
    // Called through VerifyJob this happens in the child, so the worker's own data directory stays
    // as it was.
    DataDirectory::Set(dataFolder);
    ReplayOutcome out = ReplayRecordedRun(run, nullptr);
    if (!out.played)
        return "level " + std::to_string(run.level) + " cannot be played on this service";
    if (out.outcome == run.outcome && out.score == run.score && out.backFlips == run.backFlips &&
        out.frontFlips == run.frontFlips)
        return {};
    return "the replay ended " + Claim(out.outcome, out.score, out.backFlips, out.frontFlips) +
           "; the run claims " + Claim(run.outcome, run.score, run.backFlips, run.frontFlips);
}

Verdict VerifyJob(const Job& job, const Catalogue& catalogue, const VerifyLimits& limits) {
    auto parsed = ParseRun(job.runFile, "run");
    if (!parsed)
        return {false, "the stored run file does not read: " + parsed.error()};
    const RecordedRun& run = parsed.value();
    // The report and the file were compared at intake; the job's columns are what was
    // reported.
    if (run.level != job.level || run.car != job.car ||
        RunOutcomeName(run.outcome) != job.outcome || run.score != job.score ||
        run.backFlips != job.backFlips || run.frontFlips != job.frontFlips)
        return {false, "the stored run file differs from its report"};
    const std::string folder = catalogue.FolderFor(run);
    if (folder.empty())
        return {false, "the level or car files the run was recorded on are no longer held"};

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {false, "internal: no pipe"};
    // Empties the stdio buffers before they are copied, or the child could print the worker's
    // pending output a second time.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return {false, "internal: cannot start a replay"};
    }
    if (child == 0) {
        close(pipeFds[0]);
        ReplayInChild(pipeFds[1], run, folder, limits);
    }
    // The parent has to drop its copy of the write end: while it is open, read would not report
    // the end of the pipe and even a finished replay would last until the deadline.
    close(pipeFds[1]);
    // The CPU limit does not stop a child that sleeps or blocks, so elapsed time is bounded too:
    // 60 s of CPU gives 3 x 60 + 5 = 185 s.
    const double wall = limits.wallSeconds > 0 ? limits.wallSeconds : 3 * limits.cpuSeconds + 5;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(wall * 1000));
    std::string answer;
    bool timedOut = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(std::min<long>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        // A poll timeout or an interrupting signal only leads back to the deadline check.
        if (ready <= 0)
            continue;
        char buffer[1024];
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;  // the child closed its end: done or dead
        // Output past the cap is still read but dropped, so memory stays bounded: at most 4095 +
        // 1024 = 5119 bytes are kept.
        if (answer.size() < 4096)
            answer.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    // Has to come before waitpid, which would otherwise wait for a child that may not end. The
    // child is not reaped yet, so its pid cannot belong to another process.
    if (timedOut)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested before the signal, since the SIGKILL sent above would otherwise be reported as CPU
    // time used up.
    if (timedOut)
        return {false,
                "the replay took longer than " + std::to_string(static_cast<int>(wall)) + " s"};
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU || sig == SIGKILL)
            return {false, "the replay used more than its " +
                               std::to_string(static_cast<int>(limits.cpuSeconds)) +
                               " s of CPU time"};
        return {false, std::string("the replay failed (") + strsignal(sig) +
                           "; out of memory or a damaged run)"};
    }
    if (answer == "ok\n")
        return {true, ""};
    // Cuts the 8 characters of "refused " and the newline: "refused abc\n" has 12 characters, and
    // 12 - 9 leaves the 3 of "abc". The newline is required so that an answer cut short is not
    // taken as whole.
    if (answer.rfind("refused ", 0) == 0 && answer.back() == '\n')
        return {false, answer.substr(8, answer.size() - 9)};
    return {false, "the replay ended without an answer"};
}

}  // namespace gpr::server
