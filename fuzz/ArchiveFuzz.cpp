// The 7z reader and the member streams over it: the input is an archive
// file; every member is unpacked in archive order, then each is opened by
// name through the process archive and read to its end.
#include "FuzzTargets.h"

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

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    // the folder's own archive is the input, so FuzzFolder::enter is not used
    platform::fs::setApplicationFolder(folder().dir);
    folder().file("game.dat", std::string(reinterpret_cast<const char*>(data), size));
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
