// The 7z reader: lists the members of a 7z archive and unpacks one member
// into memory, checked against its CRC-32. The list of members is read once
// when the archive opens; a member costs the unpacking of its own block
// only, and a block shared by several members stays unpacked in a bounded
// cache while they are read. A shared block too large for the cache is
// read through one decoder that stays where the last member ended, so
// members read forward never start the block again; the pieces it passes
// are kept in the cache. A block or member that failed is remembered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ArchiveFile.h"
#include "BlockCache.h"
#include "SevenZipCatalog.h"
#include "SevenZipFolder.h"

#include <memory>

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
    // A shared block too large for the cache is unpacked and kept in pieces of this size.
    static constexpr std::size_t kPieceSize = 1024 * 1024;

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
    // unpacked (damaged data, bytes that do not match their CRC-32, a
    // method this reader does not know, a directory, a position out of
    // range), and then lastFailure says why.
    bool extract(int position, std::vector<std::uint8_t>* out);
    Failure lastFailure() const { return lastFailure_; }

    // The bytes of unpacked blocks kept at most, and kept now.
    void setCacheLimit(std::size_t bytes);
    std::size_t cachedBytes() const;

private:
    // The decoder of a large shared block, after the pieces it has read.
    struct Cursor {
        int folder = -1;
        std::unique_ptr<FolderReader> reader;
        std::uint64_t next = 0;     // the piece it reads next
        BlockCache::Block current;  // the piece it read last
    };

    Failure extractMember(int position, std::vector<std::uint8_t>* out);
    Failure extractItem(const Item& item, std::vector<std::uint8_t>* out);
    Failure extractShared(const Item& item, std::vector<std::uint8_t>* out);
    Failure extractFromPieces(const Item& item, std::vector<std::uint8_t>* out);
    Failure piece(int folder, std::uint64_t index, BlockCache::Block* found);
    // Remembers that the block fails from byte `from` on (memory shortage is not remembered).
    void rememberBlockFailure(int folder, std::uint64_t from, Failure failure);

    ArchiveFile file_;
    Catalog catalog_;
    std::vector<Member> members_;
    BlockCache cache_;
    Cursor cursor_;
    std::vector<std::uint64_t> failedFrom_;      // per block: the first byte that does not unpack
    std::vector<Failure> blockFailures_;         // per block: why
    std::vector<Failure> memberFailures_;        // per member: a checksum that did not match
    Failure lastFailure_ = Failure::none;
};

}  // namespace archive
}  // namespace platform
