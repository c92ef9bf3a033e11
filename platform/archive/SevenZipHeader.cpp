#include "SevenZipHeader.h"

#include <cstring>
#include <lzma.h>

#include "SevenZipFolder.h"

namespace platform {
namespace archive {

namespace {

// The property ids of the header.
enum Id : std::uint64_t {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnpackSize = 0x0C,
    kNumUnpackStream = 0x0D,
    kEmptyStream = 0x0E,
    kEmptyFile = 0x0F,
    kAnti = 0x10,
    kName = 0x11,
    kEncodedHeader = 0x17,
};

const std::uint8_t kSignature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
const std::uint64_t kSignatureHeaderSize = 32;
const std::uint64_t kLargestHeader = 64 * 1024 * 1024;
// A packed header may itself be packed, but not without end.
const int kMostHeaderPackings = 4;
// Coders and their streams in one block.
const std::uint64_t kMostStreams = 32;

// Thrown by the reading below at the first thing that does not fit;
// readCatalog turns it into false.
struct Damaged {};

[[noreturn]] void damaged() {
    throw Damaged();
}

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t littleEndian64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(littleEndian32(p)) |
           static_cast<std::uint64_t>(littleEndian32(p + 4)) << 32;
}

// a + b, or damaged when it does not fit in 64 bits.
std::uint64_t add(std::uint64_t a, std::uint64_t b) {
    if (b > UINT64_MAX - a) {
        damaged();
    }
    return a + b;
}

// A cursor over header bytes; reading past the end is damage.
class HeaderReader {
public:
    HeaderReader(const std::uint8_t* bytes, std::uint64_t size) : at_(bytes), end_(bytes + size) {}

    std::uint64_t left() const { return static_cast<std::uint64_t>(end_ - at_); }

    std::uint8_t byte() {
        need(1);
        return *at_++;
    }

    // The header's variable-length number: the high bits of the first
    // byte say how many bytes follow.
    std::uint64_t number() {
        std::uint8_t first = byte();
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> i);
            if ((first & mask) == 0) {
                std::uint64_t high = first & (mask - 1);
                return value | high << (8 * i);
            }
            value |= static_cast<std::uint64_t>(byte()) << (8 * i);
        }
        return value;
    }

    // A number of things that each take at least one of the bytes left,
    // and no more than a list may hold.
    std::uint64_t count() {
        std::uint64_t n = number();
        if (n > left() || n > kMostItems) {
            damaged();
        }
        return n;
    }

    const std::uint8_t* take(std::uint64_t n) {
        need(n);
        const std::uint8_t* start = at_;
        at_ += n;
        return start;
    }

    // The next n bytes as a reader of their own.
    HeaderReader part(std::uint64_t n) { return HeaderReader(take(n), n); }

    void expect(std::uint64_t id) {
        if (number() != id) {
            damaged();
        }
    }

    // n flags, the first in the high bit of the first byte.
    std::vector<bool> bits(std::uint64_t n) {
        const std::uint8_t* bytes = take((n + 7) / 8);
        std::vector<bool> flags(static_cast<size_t>(n));
        for (std::uint64_t i = 0; i < n; ++i) {
            flags[static_cast<size_t>(i)] = (bytes[i / 8] & (0x80 >> (i % 8))) != 0;
        }
        return flags;
    }

    // A property this reader does not need: its size, then its bytes.
    void skipProperty() { take(number()); }

private:
    void need(std::uint64_t n) const {
        if (n > left()) {
            damaged();
        }
    }

    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

// The checksums of n things, 0 for the ones without; answers which of
// them have one.
std::vector<bool> readDigests(HeaderReader& r, std::uint64_t n, std::vector<std::uint32_t>* checksums) {
    if (n > r.left()) {
        damaged();  // each takes at least a bit, and a defined one four bytes
    }
    std::vector<bool> defined = r.byte() != 0 ? std::vector<bool>(static_cast<size_t>(n), true) : r.bits(n);
    checksums->assign(static_cast<size_t>(n), 0);
    for (size_t i = 0; i < defined.size(); ++i) {
        if (defined[i]) {
            (*checksums)[i] = littleEndian32(r.take(4));
        }
    }
    return defined;
}

std::vector<bool> skipDigests(HeaderReader& r, std::uint64_t n) {
    std::vector<std::uint32_t> unused;
    return readDigests(r, n, &unused);
}

// What a streams-info section says: the packed streams and the blocks.
struct Streams {
    std::uint64_t packPosition = 0;
    std::vector<std::uint64_t> packSizes;
    std::vector<Folder> folders;
    std::vector<bool> folderHasChecksum;
    std::vector<std::uint32_t> folderChecksums;  // of each block's unpacked bytes
    std::vector<std::uint64_t> fileSizes;  // of every file of every block, in order
    std::vector<bool> fileHasChecksum;     // the same files: whose CRC-32 is known
    std::vector<std::uint32_t> fileChecksums;
};

// The checksum of every file of every block: a block of one file whose own
// checksum is known lends it to its file; the others take theirs in turn
// from the digests of the sub-streams (none when there are none).
void placeFileChecksums(Streams* s, const std::vector<bool>& defined, const std::vector<std::uint32_t>& digests) {
    size_t next = 0;
    for (size_t i = 0; i < s->folders.size(); ++i) {
        const Folder& f = s->folders[i];
        if (f.fileCount == 1 && f.hasChecksum) {
            s->fileHasChecksum.push_back(true);
            s->fileChecksums.push_back(f.checksum);
            continue;
        }
        for (std::uint64_t k = 0; k < f.fileCount; ++k, ++next) {
            bool known = next < defined.size() && defined[next];
            s->fileHasChecksum.push_back(known);
            s->fileChecksums.push_back(known ? digests[next] : 0);
        }
    }
}

void readPackInfo(HeaderReader& r, Streams* s) {
    s->packPosition = r.number();
    std::uint64_t n = r.count();
    for (std::uint64_t id = r.number(); id != kEnd; id = r.number()) {
        if (id == kSize) {
            for (std::uint64_t i = 0; i < n; ++i) {
                s->packSizes.push_back(r.number());
            }
        } else if (id == kCrc) {
            skipDigests(r, n);
        } else {
            r.skipProperty();
        }
    }
    if (s->packSizes.size() != n) {
        damaged();
    }
}

bool isBound(const std::vector<BindPair>& pairs, std::uint64_t stream, bool in) {
    for (const BindPair& p : pairs) {
        if ((in ? p.in : p.out) == stream) {
            return true;
        }
    }
    return false;
}

Coder readCoder(HeaderReader& r) {
    std::uint8_t flags = r.byte();
    if ((flags & 0xC0) != 0) {
        damaged();  // alternative methods: not in use
    }
    Coder c;
    std::uint64_t idSize = flags & 0x0F;
    const std::uint8_t* id = r.take(idSize);
    c.method.assign(id, id + idSize);
    if ((flags & 0x10) != 0) {
        c.inStreams = r.number();
        c.outStreams = r.number();
        if (c.inStreams > kMostStreams || c.outStreams > kMostStreams) {
            damaged();
        }
    }
    if ((flags & 0x20) != 0) {
        std::uint64_t size = r.number();
        const std::uint8_t* properties = r.take(size);
        c.properties.assign(properties, properties + size);
    }
    return c;
}

// The first stream (in or out) of n that no bind pair names; n when none.
std::uint64_t firstUnbound(const std::vector<BindPair>& pairs, std::uint64_t n, bool in) {
    std::uint64_t stream = 0;
    while (stream < n && isBound(pairs, stream, in)) {
        ++stream;
    }
    return stream;
}

// The in streams fed from the file. When only one is, the header does not
// name it: it is the one no bind pair feeds (stream 0 of a one-coder block).
// Otherwise the header lists them.
std::vector<std::uint64_t> readPackedStreams(HeaderReader& r, const std::vector<BindPair>& pairs,
                                             std::uint64_t ins) {
    std::vector<std::uint64_t> streams;
    std::uint64_t count = ins - pairs.size();
    if (count == 1) {
        streams.push_back(firstUnbound(pairs, ins, true));
    } else {
        for (std::uint64_t i = 0; i < count; ++i) {
            streams.push_back(r.number());
        }
    }
    for (std::uint64_t stream : streams) {
        if (stream >= ins) {
            damaged();
        }
    }
    return streams;
}

Folder readFolder(HeaderReader& r) {
    Folder f;
    std::uint64_t coders = r.number();
    if (coders == 0 || coders > kMostStreams) {
        damaged();
    }
    std::uint64_t ins = 0;
    std::uint64_t outs = 0;
    for (std::uint64_t i = 0; i < coders; ++i) {
        f.coders.push_back(readCoder(r));
        ins += f.coders.back().inStreams;
        outs += f.coders.back().outStreams;
    }
    if (outs == 0 || outs - 1 > ins) {
        damaged();
    }
    for (std::uint64_t i = 0; i + 1 < outs; ++i) {
        BindPair pair{r.number(), r.number()};
        if (pair.in >= ins || pair.out >= outs) {
            damaged();
        }
        f.bindPairs.push_back(pair);
    }
    f.packedStreams = readPackedStreams(r, f.bindPairs, ins);
    f.unpackSizes.assign(static_cast<size_t>(outs), 0);
    f.mainOut = firstUnbound(f.bindPairs, outs, false);
    if (f.mainOut == outs) {
        damaged();
    }
    return f;
}

void readUnpackInfo(HeaderReader& r, Streams* s) {
    r.expect(kFolder);
    std::uint64_t n = r.count();
    if (r.byte() != 0) {
        damaged();  // blocks described elsewhere: not supported
    }
    for (std::uint64_t i = 0; i < n; ++i) {
        s->folders.push_back(readFolder(r));
    }
    r.expect(kCodersUnpackSize);
    for (Folder& f : s->folders) {
        for (std::uint64_t& size : f.unpackSizes) {
            size = r.number();
        }
    }
    s->folderHasChecksum.assign(static_cast<size_t>(n), false);
    for (std::uint64_t id = r.number(); id != kEnd; id = r.number()) {
        if (id == kCrc) {
            s->folderHasChecksum = readDigests(r, n, &s->folderChecksums);
        } else {
            r.skipProperty();
        }
    }
    for (size_t i = 0; i < s->folders.size(); ++i) {
        s->folders[i].hasChecksum = s->folderHasChecksum[i];
        s->folders[i].checksum = s->folderHasChecksum[i] ? s->folderChecksums[i] : 0;
    }
}

void readSubStreamsInfo(HeaderReader& r, Streams* s) {
    std::uint64_t id = r.number();
    if (id == kNumUnpackStream) {
        std::uint64_t files = 0;
        for (Folder& f : s->folders) {
            f.fileCount = r.count();
            files += f.fileCount;
            if (files > kMostItems) {
                damaged();
            }
        }
        id = r.number();
    }
    for (const Folder& f : s->folders) {
        if (f.fileCount == 0) {
            continue;
        }
        std::uint64_t sum = 0;
        if (id == kSize) {
            for (std::uint64_t k = 0; k + 1 < f.fileCount; ++k) {
                std::uint64_t size = r.number();
                sum = add(sum, size);
                s->fileSizes.push_back(size);
            }
        } else if (f.fileCount > 1) {
            damaged();
        }
        if (sum > f.unpackSize()) {
            damaged();
        }
        s->fileSizes.push_back(f.unpackSize() - sum);
    }
    if (id == kSize) {
        id = r.number();
    }
    std::vector<bool> defined;
    std::vector<std::uint32_t> digests;
    for (; id != kEnd; id = r.number()) {
        if (id == kCrc) {
            std::uint64_t unknown = 0;
            for (const Folder& f : s->folders) {
                unknown = add(unknown, f.fileCount == 1 && f.hasChecksum ? 0 : f.fileCount);
            }
            defined = readDigests(r, unknown, &digests);
        } else {
            r.skipProperty();
        }
    }
    placeFileChecksums(s, defined, digests);
}

// Gives each block its packed streams, which follow one another from the
// pack position on.
void placePackedStreams(Streams* s) {
    std::uint64_t offset = add(kSignatureHeaderSize, s->packPosition);
    size_t next = 0;
    for (Folder& f : s->folders) {
        f.packOffset = offset;
        for (size_t k = 0; k < f.packedStreams.size(); ++k, ++next) {
            if (next >= s->packSizes.size()) {
                damaged();
            }
            f.packSizes.push_back(s->packSizes[next]);
            offset = add(offset, s->packSizes[next]);
        }
    }
}

Streams readStreamsInfo(HeaderReader& r) {
    Streams s;
    std::uint64_t id = r.number();
    if (id == kPackInfo) {
        readPackInfo(r, &s);
        id = r.number();
    }
    if (id == kUnpackInfo) {
        readUnpackInfo(r, &s);
        id = r.number();
    }
    if (id == kSubStreamsInfo) {
        readSubStreamsInfo(r, &s);
        id = r.number();
    } else {
        for (const Folder& f : s.folders) {
            s.fileSizes.push_back(f.unpackSize());
        }
        placeFileChecksums(&s, {}, {});
    }
    if (id != kEnd) {
        damaged();
    }
    placePackedStreams(&s);
    return s;
}

void skipArchiveProperties(HeaderReader& r) {
    while (r.byte() != 0) {
        r.skipProperty();
    }
}

// n names of UTF-16LE units, each ended by a zero unit.
std::vector<std::u16string> readNames(HeaderReader& r, std::uint64_t n) {
    std::vector<std::u16string> names;
    for (std::uint64_t i = 0; i < n; ++i) {
        std::u16string name;
        for (;;) {
            const std::uint8_t* unit = r.take(2);
            char16_t u = static_cast<char16_t>(unit[0] | unit[1] << 8);
            if (u == 0) {
                break;
            }
            name.push_back(u);
        }
        names.push_back(name);
    }
    return names;
}

size_t countSet(const std::vector<bool>& flags) {
    size_t n = 0;
    for (bool f : flags) {
        n += f ? 1 : 0;
    }
    return n;
}

bool flagAt(const std::vector<bool>& flags, size_t i) {
    return i < flags.size() && flags[i];
}

// The items in archive order; files with bytes take the blocks' files in
// turn. Anti-items (marks of deletion) name nothing to read and are left out.
std::vector<Item> readFilesInfo(HeaderReader& r, const Streams& streams) {
    std::uint64_t n = r.count();
    std::vector<bool> emptyStream(static_cast<size_t>(n), false);
    std::vector<bool> emptyFile;
    std::vector<bool> anti;
    std::vector<std::u16string> names(static_cast<size_t>(n));
    for (std::uint64_t type = r.number(); type != kEnd; type = r.number()) {
        HeaderReader property = r.part(r.number());
        if (type == kEmptyStream) {
            emptyStream = property.bits(n);
        } else if (type == kEmptyFile) {
            emptyFile = property.bits(countSet(emptyStream));
        } else if (type == kAnti) {
            anti = property.bits(countSet(emptyStream));
        } else if (type == kName) {
            if (property.byte() != 0) {
                damaged();  // names kept elsewhere: not supported
            }
            names = readNames(property, n);
        }
    }
    std::vector<Item> items;
    size_t folder = 0;
    std::uint64_t inFolder = 0;
    std::uint64_t offset = 0;
    size_t file = 0;
    size_t empty = 0;
    for (size_t i = 0; i < n; ++i) {
        Item item;
        item.name = names[i];
        if (emptyStream[i]) {
            bool isAnti = flagAt(anti, empty);
            item.directory = !flagAt(emptyFile, empty);
            ++empty;
            if (!isAnti) {
                items.push_back(item);
            }
            continue;
        }
        while (folder < streams.folders.size() && inFolder >= streams.folders[folder].fileCount) {
            ++folder;
            inFolder = 0;
            offset = 0;
        }
        if (folder >= streams.folders.size() || file >= streams.fileSizes.size()) {
            damaged();  // more files with bytes than the blocks hold
        }
        item.folder = static_cast<int>(folder);
        item.offset = offset;
        item.hasChecksum = streams.fileHasChecksum[file];
        item.checksum = streams.fileChecksums[file];
        item.size = streams.fileSizes[file++];
        offset += item.size;
        ++inFolder;
        items.push_back(item);
    }
    return items;
}

void readHeader(HeaderReader& r, Catalog* catalog) {
    std::uint64_t id = r.number();
    if (id == kArchiveProperties) {
        skipArchiveProperties(r);
        id = r.number();
    }
    if (id == kAdditionalStreamsInfo) {
        readStreamsInfo(r);  // data for the header itself: not used here
        id = r.number();
    }
    Streams streams;
    if (id == kMainStreamsInfo) {
        streams = readStreamsInfo(r);
        id = r.number();
    }
    if (id == kFilesInfo) {
        catalog->items = readFilesInfo(r, streams);
        id = r.number();
    }
    if (id != kEnd) {
        damaged();
    }
    catalog->folders = streams.folders;
}

// The header bytes, unpacked as often as they were packed, read into the catalog.
void readHeaderBytes(const ArchiveFile& file, std::vector<std::uint8_t> bytes, Catalog* catalog) {
    for (int packings = 0;; ++packings) {
        HeaderReader r(bytes.data(), bytes.size());
        std::uint64_t id = r.number();
        if (id == kHeader) {
            readHeader(r, catalog);
            return;
        }
        if (id != kEncodedHeader || packings == kMostHeaderPackings) {
            damaged();
        }
        Streams packed = readStreamsInfo(r);
        if (packed.folders.empty()) {
            damaged();
        }
        const Folder& f = packed.folders[0];
        std::vector<std::uint8_t> unpacked;
        if (f.unpackSize() > kLargestHeader || unpackFolder(file, f, f.unpackSize(), &unpacked) != Failure::none) {
            damaged();
        }
        if (packed.folderHasChecksum[0] &&
            lzma_crc32(unpacked.data(), unpacked.size(), 0) != packed.folderChecksums[0]) {
            damaged();
        }
        bytes.swap(unpacked);
    }
}

}  // namespace

bool readCatalog(const ArchiveFile& file, Catalog* catalog) {
    *catalog = Catalog();
    std::vector<std::uint8_t> start;
    if (!file.readAt(0, kSignatureHeaderSize, &start) || std::memcmp(start.data(), kSignature, 6) != 0 ||
        start[6] != 0 || lzma_crc32(start.data() + 12, 20, 0) != littleEndian32(start.data() + 8)) {
        return false;
    }
    std::uint64_t offset = littleEndian64(start.data() + 12);
    std::uint64_t size = littleEndian64(start.data() + 20);
    std::uint32_t checksum = littleEndian32(start.data() + 28);
    if (size == 0) {
        return true;  // an empty archive
    }
    std::uint64_t room = file.size() - kSignatureHeaderSize;
    if (size > kLargestHeader || offset > room || size > room - offset) {
        return false;
    }
    std::vector<std::uint8_t> header;
    if (!file.readAt(kSignatureHeaderSize + offset, size, &header) ||
        lzma_crc32(header.data(), header.size(), 0) != checksum) {
        return false;
    }
    try {
        readHeaderBytes(file, header, catalog);
    } catch (const Damaged&) {
        *catalog = Catalog();
        return false;
    } catch (const std::bad_alloc&) {
        *catalog = Catalog();
        return false;
    }
    return true;
}

}  // namespace archive
}  // namespace platform
