// Test fixture: a program folder of its own with files beside the program
// and a "game.dat" archive packed at test time with 7-Zip.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "PlatformFs.h"
#include "SevenZipTool.h"
#include "Z7zipInputStream.h"
#include "ZString.h"

namespace quiztest {

// Big-endian data in the layout ZDataInputStream reads.
class Bytes {
public:
    Bytes& u8(int v)
    {
        text += char(v & 0xFF);
        return *this;
    }
    Bytes& i16(int v) { return u8(v >> 8).u8(v); }
    Bytes& i32(int v) { return i16(v >> 16).i16(v); }
    Bytes& raw(const std::string& s)
    {
        text += s;
        return *this;
    }
    // One modified UTF-8 record: a 2-byte length, then the units.
    Bytes& utf(const std::u16string& s)
    {
        std::string body;
        for (char16_t c : s) {
            if (c >= 1 && c <= 0x7F) {
                body += char(c);
            } else if (c <= 0x7FF) {
                body += char(0xC0 | ((c >> 6) & 0x1F));
                body += char(0x80 | (c & 0x3F));
            } else {
                body += char(0xE0 | (c >> 12));
                body += char(0x80 | ((c >> 6) & 0x3F));
                body += char(0x80 | (c & 0x3F));
            }
        }
        i16(int(body.size()));
        return raw(body);
    }
    Bytes& utf(const std::string& ascii) { return utf(std::u16string(ascii.begin(), ascii.end())); }

    std::string text;
};

// A folder that stands for the program's folder during one test.
class ResourceFolder {
public:
    explicit ResourceFolder(const std::string& tag)
    {
        std::string pattern = "/tmp/quorvia-" + tag + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        const char* made = ::mkdtemp(name.data());
        dir = made != nullptr ? made : "";
        platform::fs::setApplicationFolder(dir);
    }

    ~ResourceFolder()
    {
        zdr::io::Z7zipInputStream::closeArchive();
        platform::fs::setApplicationFolder("");
        sevenzip::removeTree(dir);
    }

    // A file beside the program.
    void file(const std::string& name, const std::string& bytes) { sevenzip::writeFile(dir, name, bytes); }

    // A member of "game.dat" (packed by openArchive).
    void member(const std::string& name, const std::string& bytes) { members[name] = bytes; }

    // Packs the members (and a placeholder, so the archive is never empty)
    // into "game.dat" and opens it.
    void openArchive()
    {
        std::string pack = dir + "/.pack";
        std::vector<std::string> items{"placeholder.txt"};
        sevenzip::writeFile(pack, "placeholder.txt", "x");
        for (const auto& m : members) {
            sevenzip::writeFile(pack, m.first, m.second);
            items.push_back(m.first);
        }
        ASSERT_TRUE(sevenzip::makeArchive(dir + "/game.dat", pack, items, {"-t7z"})) << "7-Zip failed";
        sevenzip::removeTree(pack);
        zdr::io::Z7zipInputStream::openArchive(zdr::lang::ZStringPtr(L"game.dat"), zdr::lang::ZStringPtr(L""));
    }

    std::string dir;
    std::map<std::string, std::string> members;
};

inline std::string utf8(const zdr::lang::ZStringPtr& s)
{
    return s.isNull() ? std::string("<null>") : s->toUtf8();
}

}  // namespace quiztest
