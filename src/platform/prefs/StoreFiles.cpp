#include "platform/prefs/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace gpr {

namespace {

// Size of the file at path, or -1 when there is none.
long long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// rename that fails with EEXIST instead of replacing a file that is already there.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // File systems without RENAME_NOREPLACE: a hard link cannot replace either.
    if (link(from.c_str(), to.c_str()) != 0)
        return -1;
    return unlink(from.c_str());
}

}  // namespace

Status CheckStoreFileKinds(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path + suffix;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return Status::Fail(file + " is not a regular file");
    }
    return Status::Ok();
}

Result<std::string> MoveStoreAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + Timestamp();
    std::string aside;
    for (int n = 1; aside.empty(); ++n) {
        if (n > 1000)
            return Result<std::string>::Fail("no free name for a backup beside " + path);
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (FileSize(candidate + "-wal") >= 0)
            continue;
        if (RenameNoReplace(path, candidate) == 0)
            aside = candidate;
        else if (errno != EEXIST)
            return Result<std::string>::Fail(std::strerror(errno));
    }
    const std::string wal = path + "-wal";
    long long walSize = FileSize(wal);
    // A WAL left beside the fresh store would be replayed into it.
    if (walSize > 0 && RenameNoReplace(wal, aside + "-wal") != 0)
        return Result<std::string>::Fail("cannot move " + wal + " aside: " + std::strerror(errno));
    if (walSize == 0 && unlink(wal.c_str()) != 0 && errno != ENOENT)
        return Result<std::string>::Fail("cannot remove " + wal + ": " + std::strerror(errno));
    unlink((path + "-shm").c_str());
    return aside;
}

}  // namespace gpr
