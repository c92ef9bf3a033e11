// Unpacks one block of a 7z archive with liblzma's raw decoders. The
// block's coders must form one chain of single-stream coders of the
// methods Copy, LZMA, LZMA2, Delta and the branch converters (x86, PowerPC,
// IA-64, ARM, ARM Thumb, SPARC, ARM64); other methods are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ArchiveFile.h"
#include "SevenZipCatalog.h"

namespace platform {
namespace archive {

// Why a block or a member could not be unpacked.
enum class Failure {
    none,
    unsupported,  // a method or a chain of coders this reader does not know
    damaged,      // the data does not unpack to what the header announces
    checksum,     // the bytes unpack but do not match their CRC-32
    memory,       // there was not the memory for it (worth another try)
};

// The bytes of one block from its start on, a piece at a time. The packed
// bytes are read from the file as the decoder needs them, so the reader
// holds the decoder's window and a small input buffer, never the block.
// A block that announces more bytes than its packed bytes could give is
// refused, and the window is never larger than the block.
class FolderReader {
public:
    FolderReader(const ArchiveFile& file, const Folder& folder);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // Sets the coders up; must succeed before read.
    Failure start();
    // The next n bytes of the block into out. When the block's end is
    // reached, its bytes are checked against the block's own CRC-32 if
    // the header gives one and the block holds several files (a block of
    // one file is checked through its file).
    Failure read(std::uint8_t* out, std::size_t n);
    // The bytes read so far.
    std::uint64_t position() const { return position_; }

private:
    class Decoder;

    const ArchiveFile& file_;
    const Folder& folder_;
    std::unique_ptr<Decoder> decoder_;  // null for a stored block
    std::uint64_t position_ = 0;
    std::uint32_t crc_ = 0;
};

// The first upTo bytes of the block into out (decoding stops there); with
// out empty on a failure. The store grows with the bytes that really come,
// so a damaged header that announces a huge size costs no huge allocation.
Failure unpackFolder(const ArchiveFile& file, const Folder& folder, std::uint64_t upTo,
                     std::vector<std::uint8_t>* out);

// The largest block that is unpacked (members are handed on with int sizes).
constexpr std::uint64_t kLargestBlock = 0x7FFFFFFF;

// The most bytes one packed byte may unpack to through LZMA or LZMA2. The
// coders cannot give more than about 8 300 (a match of 273 bytes costs at
// least twelve binary decisions of 0.022 bits each); 7-Zip's best on zeros
// is about 7 100. A block announcing more is damaged.
constexpr std::uint64_t kMostRatio = 1 << 15;

}  // namespace archive
}  // namespace platform
