/*
 * Plays the edited level by running the game as a child process on throwaway copies. Start checks
 * its arguments, makes a temporary folder, has the document export into it, adds a copy of the
 * player's store and spawns the game. From then on pid_ marks the drive as running until Poll or
 * Wait collects the child's exit status, resets pid_ and deletes the folder; a second Start is
 * refused until then. The free functions find the level number and game path that a caller can
 * hand to Start.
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
#include "platform/base/Log.h"
#include "platform/prefs/StoreFiles.h"

extern char** environ;

namespace gpr {

namespace fs = std::filesystem;

namespace {

// The regular-file test is needed because access with X_OK also succeeds on directories that can
// be searched.
bool Executable(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Far above the store of any player: copied as it is, or not at all.
constexpr std::uintmax_t kMaxCopiedStoreBytes = std::uintmax_t{64} << 20;

// Relies on Linux's /proc; an empty result makes FindGameBinary skip the places relative to the
// editor.
std::string OwnBinaryFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

}  // namespace

int LevelNumberOfFolder(const std::string& folder) {
    std::string name = fs::path(folder).lexically_normal().filename().string();
    // A trailing slash leaves the last component empty: "levels/level3/" yields "level3" only
    // through its parent path.
    if (name.empty())
        name = fs::path(folder).lexically_normal().parent_path().filename().string();
    if (name.size() < 6 || name.compare(0, 5, "level") != 0)
        return 0;
    int n = 0;
    for (size_t i = 5; i < name.size(); ++i) {
        // The n > 10 test stops long digit runs before n can overflow: "level1000" is refused at
        // its fourth digit, when n is 100. "level100" ends the loop with n at 100 and fails the
        // range check below.
        if (name[i] < '0' || name[i] > '9' || n > 10)
            return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 10 ? n : 0;
}

std::string FindGameBinary(const std::string& setting) {
    // An explicit setting that is not executable gives an empty result, with no fallback to
    // another binary.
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

TestDrive::TestDrive(std::string playerStore) : playerStore_(std::move(playerStore)) {}

TestDrive::~TestDrive() {
    // Deleting the folder now would take the level and store away from a game still using them.
    if (running()) {
        Log::Info("The test drive's game is still running; its level folder " + folder_ +
                  " stays until removed by hand");
        return;
    }
    RemoveFolder();
}

void TestDrive::RemoveFolder() {
    // Clearing root_ below makes repeated calls harmless, so each exit path can call this.
    if (root_.empty())
        return;
    std::error_code ec;
    fs::remove_all(root_, ec);
    root_.clear();
    folder_.clear();
    store_.clear();
}

// Reports no failure to Start: whatever goes wrong, the drive goes on with a fresh store and
// storeNote_ says why. store_ is set first because the game gets that path even when nothing was
// copied.
void TestDrive::CopyStore(int level) {
    store_ = root_ + "/store/prefs.sqlite";
    std::error_code ec;
    fs::create_directories(root_ + "/store/best-runs", ec);
    if (!fs::exists(playerStore_, ec)) {
        storeNote_ = "a fresh store (you have none yet)";
        return;
    }
    // The file and what its WAL holds, read as files: opening the player's store would take
    // its journal files for this process' own.
    std::string why;
    if (Status kinds = CheckStoreFileKinds(playerStore_); !kinds)
        why = kinds.error();
    for (const char* suffix : {"", "-wal"}) {
        const std::string from = playerStore_ + suffix;
        // A missing "-wal" is normal and skipped; after a first problem nothing more is copied.
        if (!why.empty() || !fs::exists(from, ec))
            continue;
        if (fs::file_size(from, ec) > kMaxCopiedStoreBytes)
            why = from + " is larger than a store can be";
        else if (!fs::copy_file(from, store_ + suffix, ec))
            why = from + ": " + ec.message();
    }
    if (!why.empty()) {
        // Database and WAL belong together, so when one fails both copies go, rather than leaving
        // the game half a store.
        for (const char* suffix : {"", "-wal"})
            fs::remove(store_ + suffix, ec);
        storeNote_ = "a fresh store (yours cannot be copied: " + why + ")";
        return;
    }
    // The level's best run draws its ghost.
    const std::string run = "/best-runs/level" + std::to_string(level) + ".run";
    const std::string from = fs::path(playerStore_).parent_path().string() + run;
    // file_size returns the largest value on error, so an unreadable size also fails this limit. A
    // failed copy costs only the ghost, so its result is ignored.
    if (fs::is_regular_file(from, ec) && fs::file_size(from, ec) <= kMaxCopiedStoreBytes)
        fs::copy_file(from, root_ + "/store" + run, ec);
    storeNote_ = "a copy of your store";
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
    // mkdtemp replaces the X's inside pattern, which afterwards holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        return Status::Fail(std::string("cannot create a temporary folder: ") +
                            std::strerror(errno));
    root_ = pattern;
    folder_ = root_ + "/level";
    std::error_code ec;
    fs::create_directory(folder_, ec);
    if (Status s = doc.ExportTo(folder_); !s) {
        RemoveFolder();
        return s;
    }
    CopyStore(level);
    argv_ = {game,      "--scene", "Level" + std::to_string(level), "--level-dir", folder_,
             "--prefs", store_};
    argv_.insert(argv_.end(), extraArgs.begin(), extraArgs.end());
    // These pointers reach into argv_'s strings, so argv_ must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : argv_)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH and returns the error number itself, hence strerror(rc).
    // The child inherits the editor's environment.
    int rc = ::posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        RemoveFolder();
        return Status::Fail(game + ": cannot start: " + std::strerror(rc));
    }
    pid_ = pid;
    return Status::Ok();
}

// Call only after waitpid has collected the child: its pid may then be reused, so it is dropped
// first.
std::string TestDrive::Finished(int status) {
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
    // With WNOHANG, 0 means the game has not ended yet, so Poll returns without blocking.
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
    // A signal can interrupt the blocking wait while the game still runs; only other errors end
    // it.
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
