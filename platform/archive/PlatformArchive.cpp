/*
 * Unpacks one member at a time and remembers what failed. extract checks the position and turns a
 * thrown memory shortage into a result, extractMember consults the failures already recorded, and
 * extractItem picks the way: a block with a single file unpacks straight into the output, a shared
 * one goes through the cache, whole or in pieces. The pieces come from one cursor, a decoder that
 * only moves forward. A position indexes members_, catalog_.items and memberFailures_ alike, and a
 * folder number indexes the two per-block failure lists, so open fills them together and close
 * empties them together.
 */
#include "PlatformArchive.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "SevenZipHeader.h"

#include <lzma.h>

namespace platform {
namespace archive {

namespace {

void appendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | c >> 6);
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | c >> 12);
        *out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | c >> 18);
        *out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        *out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string utf8Of(const std::u16string& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        bool high = c >= 0xD800 && c <= 0xDBFF;
        bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (high || low) {
            c = 0xFFFD;
        }
        appendUtf8(&out, c);
    }
    return out;
}

}  // namespace

SevenZipArchive::SevenZipArchive() : cache_(kDefaultCacheLimit) {}

SevenZipArchive::~SevenZipArchive() {
    close();
}

bool SevenZipArchive::open(const std::string& path) {
    close();
    try {
        if (file_.open(path) && readCatalog(file_, &catalog_)) {
            // UINT64_MAX stands for a block with no known failure, as no member can end beyond it.
            failedFrom_.assign(catalog_.folders.size(), UINT64_MAX);
            blockFailures_.assign(catalog_.folders.size(), Failure::none);
            memberFailures_.assign(catalog_.items.size(), Failure::none);
            for (const Item& item : catalog_.items) {
                // a size beyond the signed range (a damaged header) reads as the largest
                std::int64_t size = static_cast<std::int64_t>(std::min<std::uint64_t>(item.size, INT64_MAX));
                members_.push_back(Member{utf8Of(item.name), item.name, size, item.directory});
            }
            return true;
        }
    } catch (const std::bad_alloc&) {
        // closed below, as for a file that cannot be read
    }
    close();
    return false;
}

void SevenZipArchive::close() {
    // The cursor goes first, since its decoder holds a reference to file_.
    cursor_ = Cursor();
    failedFrom_.clear();
    blockFailures_.clear();
    memberFailures_.clear();
    lastFailure_ = Failure::none;
    cache_.clear();
    members_.clear();
    catalog_ = Catalog();
    file_.close();
}

bool SevenZipArchive::isOpen() const {
    return file_.isOpen();
}

const std::vector<Member>& SevenZipArchive::members() const {
    return members_;
}

void SevenZipArchive::setCacheLimit(std::size_t bytes) {
    cache_.setLimit(bytes);
}

std::size_t SevenZipArchive::cachedBytes() const {
    return cache_.bytes();
}

bool SevenZipArchive::extract(int position, std::vector<std::uint8_t>* out) {
    if (out == nullptr || !isOpen() || position < 0 || position >= static_cast<int>(members_.size()) ||
        members_[position].directory) {
        lastFailure_ = Failure::unsupported;
        return false;
    }
    out->clear();
    try {
        lastFailure_ = extractMember(position, out);
    } catch (const std::bad_alloc&) {
        lastFailure_ = Failure::memory;
    }
    if (lastFailure_ != Failure::none) {
        // The swap releases the buffer, which clear would keep, and leaves the caller no partly
        // unpacked or mismatched bytes.
        std::vector<std::uint8_t>().swap(*out);
    }
    return lastFailure_ == Failure::none;
}

Failure SevenZipArchive::extractMember(int position, std::vector<std::uint8_t>* out) {
    const Item& item = catalog_.items[static_cast<size_t>(position)];
    // A reference, so the checksum result set below is stored and the next call returns it without
    // unpacking.
    Failure& own = memberFailures_[static_cast<size_t>(position)];
    if (own != Failure::none) {
        return own;
    }
    // A member that ends before the failing byte can still be read: with failedFrom_ at 3145728,
    // one ending exactly there is tried, one ending a byte later gets the stored failure.
    if (item.folder >= 0 && item.offset + item.size > failedFrom_[static_cast<size_t>(item.folder)]) {
        return blockFailures_[static_cast<size_t>(item.folder)];
    }
    Failure failure = extractItem(item, out);
    if (failure != Failure::none) {
        return failure;
    }
    if (item.hasChecksum && lzma_crc32(out->data(), out->size(), 0) != item.checksum) {
        own = Failure::checksum;
    }
    return own;
}

void SevenZipArchive::rememberBlockFailure(int folder, std::uint64_t from, Failure failure) {
    size_t f = static_cast<size_t>(folder);
    // Memory shortage may pass, so it must not condemn the block; otherwise the earliest failing
    // byte wins, and a later one changes nothing.
    if (failure == Failure::none || failure == Failure::memory || from >= failedFrom_[f]) {
        return;
    }
    failedFrom_[f] = from;
    blockFailures_[f] = failure;
}

Failure SevenZipArchive::extractItem(const Item& item, std::vector<std::uint8_t>* out) {
    if (item.folder < 0) {
        return Failure::none;  // an empty file
    }
    if (item.size > kLargestBlock) {
        return Failure::unsupported;
    }
    const Folder& folder = catalog_.folders[static_cast<size_t>(item.folder)];
    if (folder.fileCount > 1) {
        return extractShared(item, out);
    }
    Failure failure = unpackFolder(file_, folder, item.size, out);
    rememberBlockFailure(item.folder, 0, failure);
    return failure;
}

// A member of a block that holds several: copied from the kept block,
// which is unpacked whole first, or from the pieces of a block too large
// to keep whole.
Failure SevenZipArchive::extractShared(const Item& item, std::vector<std::uint8_t>* out) {
    const Folder& folder = catalog_.folders[static_cast<size_t>(item.folder)];
    if (folder.unpackSize() > cache_.limit()) {
        return extractFromPieces(item, out);
    }
    // The block number fills the high half; a low half of 0 is the whole block, while piece uses
    // index + 1, so for block 3 the first piece is (3 << 32) + 1 and the two do not meet.
    const std::uint64_t key = static_cast<std::uint64_t>(item.folder) << 32;
    BlockCache::Block block = cache_.find(key);
    if (!block) {
        std::vector<std::uint8_t> bytes;
        Failure failure = unpackFolder(file_, folder, folder.unpackSize(), &bytes);
        if (failure != Failure::none) {
            rememberBlockFailure(item.folder, 0, failure);
            return failure;
        }
        block = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        cache_.keep(key, block);
    }
    const std::uint64_t end = item.offset + item.size;
    if (end > block->size()) {
        return Failure::damaged;
    }
    out->assign(block->begin() + static_cast<std::ptrdiff_t>(item.offset),
                block->begin() + static_cast<std::ptrdiff_t>(end));
    return Failure::none;
}

Failure SevenZipArchive::extractFromPieces(const Item& item, std::vector<std::uint8_t>* out) {
    const std::uint64_t end = item.offset + item.size;
    // With no bytes, end - 1 below would name the byte before the member, or wrap when the offset
    // is 0.
    if (item.size == 0) {
        return Failure::none;
    }
    // From the piece of the first byte to that of the last: offset 1000000 and size 100000 touch
    // pieces 0 and 1, giving 48576 bytes and then 51424.
    for (std::uint64_t k = item.offset / kPieceSize; k <= (end - 1) / kPieceSize; ++k) {
        BlockCache::Block bytes;
        Failure failure = piece(item.folder, k, &bytes);
        if (failure != Failure::none) {
            return failure;
        }
        std::uint64_t pieceStart = k * kPieceSize;
        std::uint64_t from = std::max(item.offset, pieceStart) - pieceStart;
        std::uint64_t to = std::min(end, pieceStart + bytes->size()) - pieceStart;
        if (from >= to) {
            return Failure::damaged;
        }
        out->insert(out->end(), bytes->begin() + static_cast<std::ptrdiff_t>(from),
                    bytes->begin() + static_cast<std::ptrdiff_t>(to));
    }
    // Catches a member that runs past the end of a short last piece, for which the loop copied
    // only a part.
    return out->size() == item.size ? Failure::none : Failure::damaged;
}

// Piece `index` of a large block: from the cache, else from the cursor,
// which goes on when the piece lies ahead of it and starts the block again
// otherwise. Every piece it reads is kept.
Failure SevenZipArchive::piece(int folder, std::uint64_t index, BlockCache::Block* found) {
    const std::uint64_t base = static_cast<std::uint64_t>(folder) << 32;
    *found = cache_.find(base + index + 1);
    if (*found) {
        return Failure::none;
    }
    // The piece read last is served from here even when the cache is too small to keep it, or has
    // dropped it.
    if (cursor_.folder == folder && cursor_.current && cursor_.next == index + 1) {
        *found = cursor_.current;
        return Failure::none;
    }
    const Folder& block = catalog_.folders[static_cast<size_t>(folder)];
    // The decoder cannot step back, so an earlier piece needs a fresh one from the block's start;
    // a later piece is reached by reading those between.
    if (cursor_.folder != folder || cursor_.next > index) {
        cursor_ = Cursor();
        auto reader = std::make_unique<FolderReader>(file_, block);
        Failure failure = reader->start();
        if (failure != Failure::none) {
            rememberBlockFailure(folder, 0, failure);
            return failure;
        }
        cursor_.folder = folder;
        cursor_.reader = std::move(reader);
    }
    while (cursor_.next <= index) {
        std::uint64_t start = cursor_.next * kPieceSize;
        if (start >= block.unpackSize()) {
            return Failure::damaged;
        }
        size_t size = static_cast<size_t>(std::min<std::uint64_t>(kPieceSize, block.unpackSize() - start));
        // Lets go of the old piece before the next is allocated, so one the cache did not keep is
        // freed first.
        cursor_.current = nullptr;
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(size);
        Failure failure = cursor_.reader->read(bytes->data(), size);
        if (failure != Failure::none) {
            cursor_ = Cursor();
            // A checksum covers the whole block and is known only at its last byte, so no byte
            // counts as good; other failures leave the pieces before start readable.
            rememberBlockFailure(folder, failure == Failure::checksum ? 0 : start, failure);
            return failure;
        }
        cursor_.current = bytes;
        cache_.keep(base + cursor_.next + 1, cursor_.current);
        ++cursor_.next;
    }
    // After this the loop cannot reach the absent reader: an index at or beyond next starts at or
    // past the block's end and returns damaged first.
    if (cursor_.next * kPieceSize >= block.unpackSize()) {
        // the block is read to its end: its decoder and window are not needed again
        cursor_.reader.reset();
    }
    *found = cursor_.current;
    return Failure::none;
}

}  // namespace archive
}  // namespace platform
