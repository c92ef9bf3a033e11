// Unpacks one block of a 7z archive with liblzma's raw decoders. The
// block's coders must form one chain of single-stream coders of the
// methods Copy, LZMA, LZMA2, Delta and the branch converters (x86, PowerPC,
// IA-64, ARM, ARM Thumb, SPARC, ARM64); other methods are refused.
#pragma once

#include <cstdint>
#include <vector>

#include "ArchiveFile.h"
#include "SevenZipCatalog.h"

namespace platform {
namespace archive {

// The first upTo bytes of the block into out (decoding stops there); false,
// with out empty, for a method that is not supported, packed bytes outside
// the file or data that does not unpack to the size the header announces.
// The store grows with the bytes that really come, so a damaged header
// that announces a huge size costs no huge allocation.
bool unpackFolder(const ArchiveFile& file, const Folder& folder, std::uint64_t upTo,
                  std::vector<std::uint8_t>* out);

// The largest block that is unpacked (members are handed on with int sizes).
constexpr std::uint64_t kLargestBlock = 0x7FFFFFFF;

}  // namespace archive
}  // namespace platform
