/*
 * Holds one read-only descriptor, negative while closed, and the size the file had when opened,
 * which bounds both kinds of read. Reading goes through pread, so no file position is shared and
 * reads may come in any order.
 */
#include "ArchiveFile.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace archive {

ArchiveFile::~ArchiveFile() {
    close();
}

bool ArchiveFile::open(const std::string& path) {
    close();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return false;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    return true;
}

void ArchiveFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    size_ = 0;
}

bool ArchiveFile::readAt(std::uint64_t offset, std::uint64_t n, std::vector<std::uint8_t>* out) const {
    // Tested before the resize, so a wild n allocates nothing; subtracting after the offset test
    // cannot wrap, where offset + n could.
    if (fd_ < 0 || offset > size_ || n > size_ - offset) {
        return false;
    }
    try {
        out->resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!readInto(offset, n, out->data())) {
        out->clear();
        return false;
    }
    return true;
}

bool ArchiveFile::readInto(std::uint64_t offset, std::uint64_t n, std::uint8_t* out) const {
    if (fd_ < 0 || offset > size_ || n > size_ - offset) {
        return false;
    }
    std::uint64_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd_, out + done, static_cast<size_t>(n - done), static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file has become shorter than size_; without this test the loop would
        // never end.
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace archive
}  // namespace platform
