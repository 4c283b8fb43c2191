// A writer killed in the middle of its work: what it reported done before the kill must be in
// the file afterwards.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace gpr::test {

// In a child process: start() (false ends the child), then write(0), write(1), … each number
// told to this process once its write has returned. The child is killed with SIGKILL once
// atLeast numbers were told; returns the last number told, or -1 when none was.
inline int KillWriterAfter(int atLeast, const std::function<bool()>& start,
                           const std::function<void(int)>& write) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return -1;
    }
    pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "no fork";
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        if (!start())
            _exit(2);
        for (int i = 0;; ++i) {
            write(i);
            // Told only after the write returned: from here on it must survive.
            if (::write(fds[1], &i, sizeof i) != sizeof i)
                _exit(3);
        }
    }
    close(fds[1]);
    int last = -1;
    int got;
    while (last < atLeast && read(fds[0], &got, sizeof got) == sizeof got)
        last = got;
    kill(pid, SIGKILL);
    while (read(fds[0], &got, sizeof got) == sizeof got)
        last = got;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
    return last;
}

}  // namespace gpr::test
