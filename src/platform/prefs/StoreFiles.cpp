#include "platform/prefs/StoreFiles.h"

#include <fcntl.h>
#include <sqlite3.h>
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
#ifndef RENAME_NOREPLACE
    // The browser's file system: one program, so nothing can take the name in between.
    if (FileSize(to) >= 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
#else
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // File systems without RENAME_NOREPLACE: a hard link cannot replace either.
    if (link(from.c_str(), to.c_str()) != 0)
        return -1;
    return unlink(from.c_str());
#endif
}

// Opens a WAL that exists without the create flag; everything else as the system's own.
int OpenKeepingTheFolder(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                         int* outFlags) {
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if (name != nullptr && (flags & SQLITE_OPEN_WAL) != 0 && (flags & SQLITE_OPEN_CREATE) != 0 &&
        ::access(name, F_OK) == 0)
        flags &= ~SQLITE_OPEN_CREATE;
    return base->xOpen(base, name, file, flags, outFlags);
}

}  // namespace

const char* StoreFileSystem() {
    static const char* const name = [] {
        static sqlite3_vfs vfs;
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (base == nullptr)
            return static_cast<const char*>(nullptr);
        vfs = *base;
        vfs.zName = "gpr-store";
        vfs.pAppData = base;
        vfs.xOpen = OpenKeepingTheFolder;
        vfs.pNext = nullptr;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName
                                                          : static_cast<const char*>(nullptr);
    }();
    return name;
}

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
