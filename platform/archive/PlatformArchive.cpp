/*
 * Turns the catalog of a 7z file into a member list and unpacks members on request. open fills the
 * list in the order of catalog_.items, so one position indexes both. extract checks the position,
 * then extractItem sends a block with a single file straight to unpackFolder and leaves the others
 * to extractShared, which goes through the cache. Kept blocks are keyed by folder index, which
 * means something only within one archive, so close clears them.
 */
#include "PlatformArchive.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "SevenZipFolder.h"
#include "SevenZipHeader.h"

namespace platform {
namespace archive {

namespace {

// The lead byte tells the length and each later byte carries six bits: 0xE9 becomes C3 A9.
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
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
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
    // Memory can run out partway through the list, so the members already added are dropped along
    // with the file.
    close();
    return false;
}

void SevenZipArchive::close() {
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
        return false;
    }
    out->clear();
    try {
        return extractItem(catalog_.items[static_cast<size_t>(position)], out);
    } catch (const std::bad_alloc&) {
        // Swapping with an empty vector gives the memory back, where clear would keep the
        // capacity.
        std::vector<std::uint8_t>().swap(*out);
        return false;
    }
}

bool SevenZipArchive::extractItem(const Item& item, std::vector<std::uint8_t>* out) {
    // extract has already cleared out, so success here means an empty result.
    if (item.folder < 0) {
        return true;  // an empty file
    }
    if (item.size > kLargestBlock) {
        return false;
    }
    const Folder& folder = catalog_.folders[static_cast<size_t>(item.folder)];
    // No other member would reuse this block, so it bypasses the cache and is unpacked directly
    // into out.
    if (folder.fileCount == 1) {
        return unpackFolder(file_, folder, item.size, out);
    }
    return extractShared(item, out);
}

// A member of a block that holds several: copied from the kept block, which
// is unpacked whole first unless it is too large to keep; then only the
// block's bytes up to the member's end are unpacked, and not kept.
bool SevenZipArchive::extractShared(const Item& item, std::vector<std::uint8_t>* out) {
    const Folder& folder = catalog_.folders[static_cast<size_t>(item.folder)];
    const std::uint64_t end = item.offset + item.size;
    BlockCache::Block block = cache_.find(item.folder);
    if (!block) {
        // With a 16 MiB limit, a 10 MiB block is unpacked whole; from a 40 MiB block whose member
        // ends at 5 MiB, only those 5 MiB are unpacked.
        bool keepable = folder.unpackSize() <= cache_.limit();
        std::vector<std::uint8_t> bytes;
        if (!unpackFolder(file_, folder, keepable ? folder.unpackSize() : end, &bytes)) {
            return false;
        }
        // The shared pointer keeps the bytes alive for the copy below, even when the cache does
        // not take the block.
        block = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        if (keepable) {
            cache_.keep(item.folder, block);
        }
    }
    // The item's place comes from the header, so it is checked against the real block before
    // iterators are formed from it.
    if (end > block->size()) {
        return false;
    }
    out->assign(block->begin() + static_cast<std::ptrdiff_t>(item.offset),
                block->begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

}  // namespace archive
}  // namespace platform
