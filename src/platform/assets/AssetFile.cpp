#include "platform/assets/AssetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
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

Result<std::string> ReadTextFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return Result<std::string>::Fail(path + ": cannot open file: " + Reason(errno));
    std::string text;
    char buffer[16384];
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, f);
        text.append(buffer, n);
        if (n < sizeof buffer)
            break;
    }
    bool failed = std::ferror(f) != 0;
    int err = errno;
    std::fclose(f);
    if (failed)
        return Result<std::string>::Fail(path + ": cannot read file: " + Reason(err));
    return text;
}

Status WriteFileAtomic(const std::string& path, std::string_view contents) {
    // A name unique to this process and call, in the target's folder so that rename is atomic.
    static std::atomic<unsigned> counter{0};
    std::string temp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Status::Fail(path + ": cannot create temporary file: " + Reason(errno));

    // Keep the permissions of the file being replaced.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        (void)::fchmod(fd, old.st_mode & 07777);

    Status written = WriteAll(fd, contents);
    if (written.ok() && ::fsync(fd) != 0)
        written = Status::Fail(Reason(errno));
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
    return Status::Ok();
}

std::string ResolveAssetPath(const std::string& fromFile, const std::string& reference) {
    fs::path ref(reference);
    if (ref.is_absolute())
        return ref.lexically_normal().generic_string();
    return (fs::path(fromFile).parent_path() / ref).lexically_normal().generic_string();
}

std::string RelativeAssetPath(const std::string& fromFile, const std::string& target) {
    std::error_code ec;
    fs::path from = fs::absolute(fs::path(fromFile), ec).lexically_normal().parent_path();
    fs::path to = fs::absolute(fs::path(target), ec).lexically_normal();
    if (ec)
        return fs::path(target).lexically_normal().generic_string();
    fs::path rel = to.lexically_relative(from);
    return rel.empty() ? to.generic_string() : rel.generic_string();
}

}  // namespace gpr
