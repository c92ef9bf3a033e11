// The archive file, open for reading: its size and reads at an offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace archive {

class ArchiveFile {
public:
    ArchiveFile() = default;
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // Opens a regular file; false (and closed) otherwise.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t size() const { return size_; }

    // Reads n bytes from offset into out; false when the file holds fewer.
    bool readAt(std::uint64_t offset, std::uint64_t n, std::vector<std::uint8_t>* out) const;
    // Reads n bytes from offset into the memory at out; false when the file holds fewer.
    bool readInto(std::uint64_t offset, std::uint64_t n, std::uint8_t* out) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace archive
}  // namespace platform
