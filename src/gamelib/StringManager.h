// A key=value table of texts read from a resource, in UTF records or 8-bit
// lines, with comments and include lines.
#pragma once

#include <cstdint>

#include "ZObject.h"
#include "ZString.h"
#include "ZStringArray.h"
#include "ZHashtable.h"
#include "ZInputStream.h"
#include "StringFile.h"

namespace gamelib {

class StringManager;
using StringManagerPtr = zdr::lang::ZPtr<StringManager>;

class StringManager : public zdr::lang::ZObject {
public:
    // Guards against tables whose includes never end or multiply. An
    // include of a file that is being read already (the file itself, or one
    // on the way to it) is skipped, and so are include lines nested deeper
    // than MAX_INCLUDE_DEPTH. One load replays at most MAX_INCLUDED_TEXT
    // units of included text, each line counting one more unit: an include
    // that would pass it is skipped. Real tables include a few kilobytes.
    static constexpr int MAX_INCLUDE_DEPTH = 8;
    static constexpr int MAX_INCLUDED_TEXT = 1 << 22;

    StringManager() = default;

    // Reads one resource into the table; reset starts a new table and takes
    // path as the folder of later includes. A missing resource changes
    // nothing.
    void load(zdr::lang::ZStringPtr path, bool utf, bool reset);

    // The value stored under key, or the key itself.
    zdr::lang::ZStringPtr get(zdr::lang::ZStringPtr key);
    bool containsKey(zdr::lang::ZStringPtr key);

    // The whole text of a resource, every line followed by "\n"; empty when
    // the resource is missing.
    zdr::lang::ZStringPtr readFile(zdr::lang::ZStringPtr path, bool utf);

    // The pieces of s between the occurrences of ch; empty pieces stay.
    static zdr::lang::ZStringArrayPtr split(zdr::lang::ZStringPtr s, zdr::lang::jchar ch);
    // One line, or null at the end of the data (and, in the 8-bit form, for
    // a last line that is not finished by CR and one more byte).
    static zdr::lang::ZStringPtr readLine(zdr::io::ZInputStreamPtr stream, bool utf);
    // Every byte available now, each as one character; null when none came
    // or the stream failed.
    static zdr::lang::ZStringPtr readAll(zdr::io::ZInputStreamPtr stream);

    // The texts of the current language.
    static StringManagerPtr global;

    zdr::util::ZHashtablePtr table;
    zdr::lang::ZStringPtr basePath;

private:
    void loadFile(zdr::lang::ZStringPtr path, bool utf, bool reset);
    void handleLine(zdr::lang::ZStringPtr line, bool utf);
    void include(zdr::lang::ZStringPtr name, bool utf);
    bool isBeingRead(zdr::lang::ZStringPtr path) const;
    StringFilePtr fileOf(zdr::lang::ZStringPtr path, bool utf);
    zdr::lang::ZStringPtr folderOfBase() const;

    // The load in progress: how deep its includes are nested, the file read
    // at each depth, every file it has read (path -> StringFile, each read
    // once per load) and the included text it may still replay.
    int includeDepth = 0;
    zdr::lang::ZStringArrayPtr includeChain;
    zdr::util::ZHashtablePtr filesOfLoad;
    std::int64_t includedTextLeft = 0;
};

}  // namespace gamelib
