// What the header of a 7z archive says: its blocks (folders), each with the
// coders that unpack it and where its packed bytes lie, and its items
// (files and folders of the archive's list) with the place of each file's
// bytes inside its block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace archive {

// One coder of a block: a method (its id bytes) and its properties.
struct Coder {
    std::vector<std::uint8_t> method;
    std::vector<std::uint8_t> properties;
    std::uint64_t inStreams = 1;
    std::uint64_t outStreams = 1;
};

// Feeds the coders' in stream `in` from their out stream `out`.
struct BindPair {
    std::uint64_t in;
    std::uint64_t out;
};

// A block of the archive: its packed bytes unpack, through the coders, to
// the bytes of one or more files, one after the other.
struct Folder {
    std::vector<Coder> coders;
    std::vector<BindPair> bindPairs;
    std::vector<std::uint64_t> packedStreams;  // coder in streams read from the file
    std::vector<std::uint64_t> unpackSizes;    // one per coder out stream
    std::uint64_t mainOut = 0;                 // the out stream that is the block's bytes
    std::uint64_t packOffset = 0;              // file offset of the first packed stream
    std::vector<std::uint64_t> packSizes;      // one per packed stream
    std::uint64_t fileCount = 1;               // files stored in the block
    bool hasChecksum = false;                  // the CRC-32 of the block's unpacked bytes is known
    std::uint32_t checksum = 0;

    std::uint64_t unpackSize() const { return unpackSizes[mainOut]; }
};

// One item of the archive's list.
struct Item {
    std::u16string name;       // as stored
    std::uint64_t size = 0;    // unpacked size
    bool directory = false;
    int folder = -1;           // the block that holds its bytes; -1 for no bytes
    std::uint64_t offset = 0;  // where its bytes start in the block's unpacked bytes
    bool hasChecksum = false;  // the CRC-32 of its bytes is known
    std::uint32_t checksum = 0;
};

// The most items, blocks, files and packed streams a header may list: far
// more than any archive of this program holds, and few enough that a
// hostile header cannot make the list take gigabytes.
constexpr std::uint64_t kMostItems = 1 << 16;

struct Catalog {
    std::vector<Folder> folders;
    std::vector<Item> items;
};

}  // namespace archive
}  // namespace platform
