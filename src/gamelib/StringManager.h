// A key=value table of texts read from a resource, in UTF records or 8-bit
// lines, with comments and include lines.
#pragma once

#include "ZObject.h"
#include "ZString.h"
#include "ZStringArray.h"
#include "ZHashtable.h"
#include "ZInputStream.h"

namespace gamelib {

class StringManager;
using StringManagerPtr = zdr::lang::ZPtr<StringManager>;

class StringManager : public zdr::lang::ZObject {
public:
    // Include lines nested deeper than this are skipped. Besides, a load
    // reads every file at most once: an include of a file already read in
    // the same load (the file itself, one on the include path, or one
    // included earlier) is skipped.
    static const int MAX_INCLUDE_DEPTH = 8;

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
    void readLines(zdr::io::ZInputStreamPtr stream, bool utf);
    void handleLine(zdr::lang::ZStringPtr line, bool utf);
    void include(zdr::lang::ZStringPtr name, bool utf);
    zdr::lang::ZStringPtr folderOfBase() const;

    int includeDepth = 0;
    // The files read by the outermost load in progress (path -> path).
    zdr::util::ZHashtablePtr filesRead;
};

}  // namespace gamelib
