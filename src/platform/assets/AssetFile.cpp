/*
 * Reads whole or partial data files within a byte limit and replaces files through a temporary
 * file and a rename. The reading functions and CheckDataFile share OpenBounded, which opens first
 * and then checks the descriptor, so the file that passed the checks is the one read. A save runs
 * WriteAll, a flush, a rename and a folder sync in that order, then sweeps up what dead processes
 * left behind. Failed reads and saves come back as a Result or Status whose message begins with
 * the path.
 */
#include "platform/assets/AssetFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace gpr {

namespace fs = std::filesystem;

namespace {

std::string Reason(int err) {
    return std::strerror(err);
}

// Folder that holds path, "." for a bare file name.
std::string ParentFolder(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// write may take fewer bytes than asked, so the loop advances by what was taken: if 4 of 10 bytes
// go out, the next call gets the last 6. Empty contents write nothing and succeed.
Status WriteAll(int fd, std::string_view contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Status::Fail(Reason(errno));
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return Status::Ok();
}

}  // namespace

namespace {

// Opens path for reading when it is a regular file of at most maxBytes; -1 after setting
// message. Non-blocking, so that a pipe cannot stall the open itself.
int OpenBounded(const std::string& path, size_t maxBytes, std::string& message, size_t& size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        message = path + ": cannot open file: " + Reason(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        message = path + ": cannot read file: " + Reason(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        message = path + ": is not a regular file";
        ::close(fd);
        return -1;
    }
    size = static_cast<size_t>(st.st_size);
    if (size > maxBytes) {
        message = path + ": file is " + std::to_string(size) + " bytes, more than the limit of " +
                  std::to_string(maxBytes);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

Result<std::string> ReadTextFile(const std::string& path, size_t maxBytes) {
    std::string message;
    size_t size = 0;
    int fd = OpenBounded(path, maxBytes, message, size);
    if (fd < 0)
        return Result<std::string>::Fail(message);
    std::string text;
    // The size only guides the allocation. The loop reads until read returns 0, so a file that
    // changed length after the check is still read to its present end.
    text.reserve(size);
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Kept before close, which may overwrite errno.
            int err = errno;
            ::close(fd);
            return Result<std::string>::Fail(path + ": cannot read file: " + Reason(err));
        }
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return Result<std::string>::Fail(path + ": file is more than the limit of " +
                                             std::to_string(maxBytes) + " bytes");
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

Result<std::string> ReadFilePart(const std::string& path, size_t maxBytes, size_t offset,
                                 size_t count, size_t& fileSize) {
    std::string message;
    int fd = OpenBounded(path, maxBytes, message, fileSize);
    if (fd < 0)
        return Result<std::string>::Fail(message);
    // The subtraction runs only when offset lies inside the file, so it cannot wrap. In a file of
    // 100 bytes, offset 90 and count 32 give min(32, 10) = 10 bytes; offset 100 gives an empty
    // string and no read.
    std::string text(offset < fileSize ? std::min(count, fileSize - offset) : 0, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n =
            ::pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return Result<std::string>::Fail(path + ": cannot read file: " + Reason(err));
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file cut while it is read ends where the reading did.
    if (got < text.size()) {
        // With offset 90 and only 4 bytes got, the text shrinks to 4 bytes and the reported size
        // becomes 94.
        text.resize(got);
        fileSize = offset + got;
    }
    return text;
}

Status CheckDataFile(const std::string& path, size_t maxBytes) {
    std::string message;
    size_t size = 0;
    int fd = OpenBounded(path, maxBytes, message, size);
    if (fd < 0)
        return Status::Fail(message);
    ::close(fd);
    return Status::Ok();
}

void RemoveTemporariesOfDeadSaves(const std::string& path) {
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const char* digits = name.c_str() + prefix.size();
        char* end = nullptr;
        // strtol reports overflow through errno and does not clear it on success, so an older
        // value must not remain.
        errno = 0;
        const long pid = std::strtol(digits, &end, 10);
        // For "level.json.tmp-4121-0" the number is 4121 and end stops at the dash. Zero and
        // negative numbers are skipped because kill takes them as process groups, and this
        // process' own number because another thread may be in the middle of a save.
        if (end == digits || *end != '-' || errno != 0 || pid <= 0 || pid == ::getpid())
            continue;
        // Signal 0 sends nothing and only tests whether the process exists. ESRCH alone means it
        // is gone; EPERM means it exists under another user, so its file stays.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code removed;
            fs::remove(it->path(), removed);
        }
    }
}

Status WriteFileAtomic(const std::string& path, std::string_view contents) {
    // A name unique to this process and call, in the target's folder so that rename is atomic.
    static std::atomic<unsigned> counter{0};
    std::string temp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    // O_EXCL makes the open fail rather than write into a file that already has this name.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Status::Fail(path + ": cannot create temporary file: " + Reason(errno));

    // Keep the permissions of the file being replaced.
    struct stat old {};
    // Without an old file, stat fails and the new one keeps 0644 as cut by the umask. A failed
    // fchmod does not stop the save.
    if (::stat(path.c_str(), &old) == 0)
        (void)::fchmod(fd, old.st_mode & 07777);

    // written keeps the first failure, and the rename runs only if nothing failed before it. The
    // data must be flushed before the rename, or a crash could leave path naming a file whose
    // contents never reached the disk.
    Status written = WriteAll(fd, contents);
    // The data and the size it needs to be read; the rename's own durability is the folder's.
    if (written.ok() && ::fdatasync(fd) != 0)
        written = Status::Fail(Reason(errno));
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    if (::close(fd) != 0 && written.ok())
        written = Status::Fail(Reason(errno));
    if (written.ok() && ::rename(temp.c_str(), path.c_str()) != 0)
        written = Status::Fail(Reason(errno));
    if (!written.ok()) {
        ::unlink(temp.c_str());
        return Status::Fail(path + ": cannot write file: " + written.error());
    }

    // Make the rename itself durable; a folder that cannot be synced does not undo the save.
    int dir = ::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    RemoveTemporariesOfDeadSaves(path);
    return Status::Ok();
}

std::string RelativeAssetPath(const std::string& fromFile, const std::string& target) {
    std::error_code ec;
    // Works on the text of the paths without following symbolic links. From "/data/levels/a.json"
    // to "/data/sounds/b.wav" the folder is "/data/levels" and the result "../sounds/b.wav".
    fs::path from = fs::absolute(fs::path(fromFile), ec).lexically_normal().parent_path();
    fs::path to = fs::absolute(fs::path(target), ec).lexically_normal();
    if (ec)
        return fs::path(target).lexically_normal().generic_string();
    fs::path rel = to.lexically_relative(from);
    return rel.empty() ? to.generic_string() : rel.generic_string();
}

}  // namespace gpr
