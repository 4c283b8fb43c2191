// The desktop's application services: the platform's name and opening a URL through the
// user's opener program.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/UrlCheck.h"
#include "platform/base/Log.h"

extern char** environ;

namespace gpr {

namespace {

std::string& UrlOpener() {
    static std::string program = "xdg-open";
    return program;
}

}  // namespace

std::string Application::platform() {
    return "Linux";
}

void Application::SetUrlOpener(std::string program) {
    UrlOpener() = std::move(program);
}

Status Application::OpenURL(std::string_view url) {
    if (Status ok = CheckOpenableUrl(url); !ok)
        return ok;
    std::string program = UrlOpener();
    std::string arg(url);
    std::vector<char*> argv = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Warning("Could not start " + program + " to open " + arg);
        return Status::Fail("could not start " + program);
    }
    // Reap the opener off the main thread: some openers wait for the browser to close.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return Status::Ok();
}

}  // namespace gpr
