/*
 * Finds a game binary, runs it as a child process on an exported copy of the edited level, and
 * reports how it ended. Start exports into a temporary folder before it spawns the child, so the
 * game finds its files in place. From then on pid_ is the state the other methods go by: it stays
 * positive until Poll or Wait has collected the child, even if the game has already exited.
 * Collecting it also deletes the folder, and that makes room for another Start.
 */
#include "TestDrive.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "TerrainDocument.h"
#include "platform/app/Log.h"

extern char** environ;

namespace gpr {

namespace fs = std::filesystem;

namespace {

// The regular file test matters because a directory can pass X_OK too, where that bit means
// permission to search it.
bool Executable(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Asks the kernel through /proc, so the result depends on neither the working directory nor
// argv[0]. Empty if the link cannot be read.
std::string OwnBinaryFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

}  // namespace

int LevelNumberOfFolder(const std::string& folder) {
    std::string name = fs::path(folder).lexically_normal().filename().string();
    // A trailing slash leaves the filename empty: "data/levels/level7/" gets its name from the
    // parent path, "level7".
    if (name.empty())
        name = fs::path(folder).lexically_normal().parent_path().filename().string();
    if (name.size() < 6 || name.compare(0, 5, "level") != 0)
        return 0;
    int n = 0;
    // The n > 10 test comes before the multiplication, so n never exceeds 109 and a long digit
    // string cannot overflow. "level10" goes 1, 10 and passes; "level100" reaches 100 and fails
    // the final range check; "level007" gives 7.
    for (size_t i = 5; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || n > 10)
            return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 10 ? n : 0;
}

std::string FindGameBinary(const std::string& setting) {
    // A setting that is not executable gives an empty result rather than falling back to another
    // game.
    if (!setting.empty())
        return Executable(setting) ? setting : std::string();
    std::string own = OwnBinaryFolder();
    if (!own.empty()) {
        // Installed side by side, or in the build tree (tools/terrain-editor next to src/app).
        for (const fs::path& candidate :
             {fs::path(own) / "gravel-peak-rally",
              fs::path(own) / ".." / ".." / "src" / "app" / "gravel-peak-rally"}) {
            std::string path = candidate.lexically_normal().string();
            if (Executable(path))
                return path;
        }
    }
#ifdef GPR_GAME_BINARY
    if (Executable(GPR_GAME_BINARY))
        return GPR_GAME_BINARY;
#endif
    return {};
}

TestDrive::~TestDrive() {
    if (running()) {
        Log::Info("The test drive's game is still running; its level folder " + folder_ +
                  " stays until removed by hand");
        return;
    }
    RemoveFolder();
}

// Errors from the removal are dropped. Clearing folder_ makes a repeated call harmless.
void TestDrive::RemoveFolder() {
    if (folder_.empty())
        return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
}

Status TestDrive::Start(const TerrainDocument& doc, const std::string& game, int level,
                        const std::vector<std::string>& extraArgs) {
    if (running())
        return Status::Fail("a test drive is running already (" + argv_.front() + ")");
    if (level < 1 || level > 10)
        return Status::Fail(
            "the test drive needs a level number 1 to 10: open a level folder "
            "(data/levels/levelN) or give --level N");
    if (!Executable(game))
        return Status::Fail("no game binary to test-drive with" +
                            (game.empty() ? std::string() : ": " + game + " is not executable") +
                            " (give --game FILE)");
    RemoveFolder();
    std::string pattern = (fs::temp_directory_path() / "gpr-test-drive-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so pattern holds the real folder name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        return Status::Fail(std::string("cannot create a temporary folder: ") +
                            std::strerror(errno));
    folder_ = pattern;
    if (Status s = doc.ExportTo(folder_); !s) {
        RemoveFolder();
        return s;
    }
    argv_ = {game, "--scene", "Level" + std::to_string(level), "--level-dir", folder_};
    argv_.insert(argv_.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of argv_, which must not change until the spawn has
    // returned.
    for (std::string& a : argv_)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns its error number instead of setting errno. pid_ is still -1 here, so a
    // failed start does not count as running.
    if (rc != 0) {
        RemoveFolder();
        return Status::Fail(game + ": cannot start: " + std::strerror(rc));
    }
    pid_ = pid;
    return Status::Ok();
}

std::string TestDrive::Finished(int status) {
    // Once collected, the process id may be reused by the system, so it must not be waited on
    // again.
    pid_ = -1;
    RemoveFolder();
    if (WIFEXITED(status)) {
        int code = WEXITSTATUS(status);
        return code == 0 ? "test drive ended"
                         : "test drive: the game exited with status " + std::to_string(code);
    }
    if (WIFSIGNALED(status))
        return "test drive: the game was ended by signal " + std::to_string(WTERMSIG(status));
    return "test drive ended";
}

std::optional<std::string> TestDrive::Poll() {
    if (!running())
        return std::nullopt;
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    // With WNOHANG, 0 means the child exists but has not ended yet.
    if (r == 0)
        return std::nullopt;
    if (r < 0) {
        pid_ = -1;
        RemoveFolder();
        return std::string("test drive: lost track of the game: ") + std::strerror(errno);
    }
    return Finished(status);
}

std::optional<std::string> TestDrive::Wait() {
    if (!running())
        return std::nullopt;
    int status = 0;
    pid_t r = -1;
    // A signal handled by the editor can interrupt the wait with EINTR; without the retry, a game
    // still running would be reported as lost.
    do {
        r = ::waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        pid_ = -1;
        RemoveFolder();
        return std::string("test drive: lost track of the game: ") + std::strerror(errno);
    }
    return Finished(status);
}

}  // namespace gpr
