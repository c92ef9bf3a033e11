// The 7z reader: lists the members of a 7z archive and unpacks one member
// into memory. The list of members is read once when the archive opens;
// a member costs the unpacking of its own block only, and a block shared
// by several members stays unpacked in a bounded cache while they are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ArchiveFile.h"
#include "BlockCache.h"
#include "SevenZipCatalog.h"

namespace platform {
namespace archive {

struct Member {
    std::string name;      // UTF-8, '/' separators
    std::u16string units;  // the name as stored in the archive
    std::int64_t size;     // unpacked size in bytes
    bool directory;
};

class SevenZipArchive {
public:
    // Unpacked blocks kept for their next members, in bytes.
    static constexpr std::size_t kDefaultCacheLimit = 16 * 1024 * 1024;

    SevenZipArchive();
    ~SevenZipArchive();
    SevenZipArchive(const SevenZipArchive&) = delete;
    SevenZipArchive& operator=(const SevenZipArchive&) = delete;

    // Opens the file and reads the member list; false (and closed) when the
    // file is missing, is not a 7z archive, its list cannot be read or there
    // is not the memory for it. Neither this nor extract throws.
    bool open(const std::string& path);

    // Releases the file, the list and the kept blocks; harmless when closed.
    void close();

    bool isOpen() const;

    // The members in archive order; a member's position is its index here.
    const std::vector<Member>& members() const;

    // Unpacks the member at position into out; false when it cannot be
    // unpacked (damaged data, a method this reader does not know, a
    // directory, a position out of range).
    bool extract(int position, std::vector<std::uint8_t>* out);

    // The bytes of unpacked blocks kept at most, and kept now.
    void setCacheLimit(std::size_t bytes);
    std::size_t cachedBytes() const;

private:
    bool extractItem(const Item& item, std::vector<std::uint8_t>* out);
    bool extractShared(const Item& item, std::vector<std::uint8_t>* out);

    ArchiveFile file_;
    Catalog catalog_;
    std::vector<Member> members_;
    BlockCache cache_;
};

}  // namespace archive
}  // namespace platform
