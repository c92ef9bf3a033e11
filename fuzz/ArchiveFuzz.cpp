// The 7z reader and the member streams over it: the input is an archive
// file, whose two header checksums are made to match first (otherwise
// almost every mutation of a header stops at its checksum); every member
// is unpacked in archive order, then each is opened by name through the
// process archive and read to its end.
#include "FuzzTargets.h"

#include <lzma.h>
#include <vector>

#include "FuzzSupport.h"
#include "PlatformArchive.h"
#include "PlatformFs.h"
#include "Z7zipInputStream.h"
#include "ZString.h"

namespace fuzz {
namespace archive {

namespace {

using zdr::io::Z7zipInputStream;
using zdr::io::Z7zipInputStreamPtr;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;

// Members beyond this many are not looked at: the list itself is the test.
const int kMembersTried = 64;

std::uint64_t littleEndian(const std::string& bytes, size_t at, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; i--)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

void putLittleEndian32(std::string* bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; i++)
        (*bytes)[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::uint32_t crcOf(const std::string& bytes, size_t at, size_t count)
{
    return lzma_crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, count, 0);
}

FuzzFolder& folder()
{
    static FuzzFolder own("archive");
    return own;
}

void readThrough(const std::string& name)
{
    Z7zipInputStreamPtr stream = Z7zipInputStream::open(ZString::fromUtf8(name));
    char buffer[4096];
    while (stream->read(buffer, sizeof buffer) > 0) {
    }
    stream->reset();
    stream->skip(stream->available() / 2);
    stream->read();
    stream->close();
}

}  // namespace

// The input with the checksum of the header it points to (when that lies
// within the input) and the checksum of the start header made right.
std::string withHeaderChecksums(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t start = 32;
    if (size < start)
        return bytes;
    std::uint64_t offset = littleEndian(bytes, 12, 8);
    std::uint64_t length = littleEndian(bytes, 20, 8);
    if (offset <= size - start && length <= size - start - offset)
        putLittleEndian32(&bytes, 28, crcOf(bytes, start + static_cast<size_t>(offset), static_cast<size_t>(length)));
    putLittleEndian32(&bytes, 8, crcOf(bytes, 12, 20));
    return bytes;
}

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    // the folder's own archive is the input, so FuzzFolder::enter is not used
    platform::fs::setApplicationFolder(folder().dir);
    folder().file("game.dat", withHeaderChecksums(data, size));
    std::string path = folder().dir + "/game.dat";

    std::vector<std::string> names;
    platform::archive::SevenZipArchive reader;
    if (reader.open(path)) {
        int count = static_cast<int>(reader.members().size());
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < count && i < kMembersTried; i++) {
            names.push_back(reader.members()[i].name);
            reader.extract(i, &bytes);
        }
        // backwards, so that the reader starts over
        for (int i = count - 1; i >= 0 && count <= kMembersTried; i--) {
            reader.extract(i, &bytes);
        }
        reader.close();
    }

    takeArchive(nullptr);
    survives([&] {
        Z7zipInputStream::openArchive(ZStringPtr(L"game.dat"), ZStringPtr(L""));
        for (const std::string& name : names) {
            survives([&] { readThrough(name); });
            Z7zipInputStream::getMemberSize(ZString::fromUtf8(name));
        }
        survives([&] { readThrough("not there"); });
    });
    Z7zipInputStream::closeArchive();
    return 0;
}

}  // namespace archive
}  // namespace fuzz
