/*
 * Turns POSIX file calls into simple answers, with kNoFile, -1 or false for failure, and repeats
 * opens, reads and writes that a signal interrupted. A descriptor from openForReading or
 * openForWriting belongs to the caller until closeFile. The application folder is derived from the
 * executable's path unless an override is set; that override is shared between threads under
 * folderMutex.
 */
#include "PlatformFs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace platform {
namespace fs {

namespace {

std::mutex folderMutex;
std::string folderOverride;

std::string cutBeforeLastSeparator(const std::string& path) {
    std::string::size_type last = path.rfind(kSeparator);
    // Also the result when executablePath failed and answered an empty text.
    if (last == std::string::npos) {
        return ".";
    }
    // A file directly in the root keeps "/", where cutting would leave nothing.
    if (last == 0) {
        return "/";
    }
    return path.substr(0, last);
}

}  // namespace

std::string executablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return std::string();
        }
        // readlink cuts a long path without an error, so a full buffer may hold only part of it:
        // 256 of 256 bytes means another try with 512.
        if (static_cast<size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string applicationFolder() {
    {
        // The override is copied out while the lock is held, so another thread cannot change it
        // midway.
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!folderOverride.empty()) {
            return folderOverride;
        }
    }
    return cutBeforeLastSeparator(executablePath());
}

void setApplicationFolder(const std::string& folder) {
    std::string cleaned = folder;
    // Stopping at one character keeps the root: "//" becomes "/", and "/data//" becomes "/data".
    while (cleaned.size() > 1 && cleaned.back() == kSeparator) {
        cleaned.pop_back();
    }
    std::lock_guard<std::mutex> lock(folderMutex);
    folderOverride = cleaned;
}

int openForReading(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return kNoFile;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);  // a folder opens, but is no file to read
        return kNoFile;
    }
    return fd;
}

int openForWriting(const std::string& path) {
    int fd;
    do {
        // 0644 counts only for a newly created file and is reduced by the process's umask.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFile : fd;
}

long readBytes(int file, void* buffer, long n) {
    if (file == kNoFile || n < 0) {
        return -1;
    }
    ssize_t got;
    do {
        // Fewer than n bytes is no failure; a caller that needs them all must read again.
        got = ::read(file, buffer, static_cast<size_t>(n));
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

bool writeBytes(int file, const void* buffer, long n) {
    if (file == kNoFile || n < 0) {
        return false;
    }
    const char* bytes = static_cast<const char*>(buffer);
    long done = 0;
    while (done < n) {
        // write may take only a part: if 60 of 100 bytes go out, the next turn sends the other 40.
        // After a failure, earlier parts stay written.
        ssize_t put = ::write(file, bytes + done, static_cast<size_t>(n - done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += put;
    }
    return true;
}

std::int64_t seek(int file, std::int64_t offset, int whence) {
    if (file == kNoFile) {
        return -1;
    }
    // A position past the end of the file is accepted, not reported as a failure.
    off_t at = ::lseek(file, static_cast<off_t>(offset), whence);
    return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

bool flush(int file) {
    if (file == kNoFile) {
        return false;
    }
    return ::fsync(file) == 0;
}

void closeFile(int file) {
    if (file != kNoFile) {
        ::close(file);
    }
}

bool canRead(const std::string& path) {
    // Really opens the file, so permissions and folders are judged just as for a later read.
    int fd = openForReading(path);
    if (fd == kNoFile) {
        return false;
    }
    closeFile(fd);
    return true;
}

}  // namespace fs
}  // namespace platform
