/*
 * Fills a table from key=value lines. The outermost load sets up the state shared by all nested
 * files: the chain of open files, the cache of files read and the text allowance. loadFile passes
 * each line to handleLine, and an include line comes back through include into load one level
 * deeper. Include names are resolved against the folder of the last file loaded with reset, and
 * such a load must have made the table before get is used.
 */
#include "StringManager.h"

#include <cstdint>

#include "GameLib.h"
#include "ZDataInputStream.h"
#include "ZExceptionBase.h"
#include "ZStatics.h"
#include "ZStringBuffer.h"

namespace gamelib {

using zdr::io::ZDataInputStream;
using zdr::io::ZDataInputStreamPtr;
using zdr::io::ZInputStreamPtr;
using zdr::lang::jchar;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZString;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringBuffer;
using zdr::lang::ZStringBufferPtr;
using zdr::lang::ZStringPtr;
using zdr::util::ZHashtable;

StringManagerPtr StringManager::global;
static zdr::lang::ZStatics::Entry globalEntry(StringManager::global, zdr::lang::ZStatics::RELEASE_GAME_LIBRARY);

namespace {

// Length of "#INCLUDE" and the one separator after it.
const int kIncludeNameOffset = 9;

bool isInclude(ZStringPtr text)
{
    return text->toUpperCase()->startsWith(ZStringPtr(L"#INCLUDE"));
}

// The file name of an include: lower-cased and trimmed; empty when the
// text stops before the name.
ZStringPtr includeName(ZStringPtr text)
{
    // A text of 8 or 9 units has no room for a name, while "#INCLUDE Menu.txt" gives "menu.txt".
    if (text->length() <= kIncludeNameOffset) {
        return ZStringPtr(L"");
    }
    return text->substring(kIncludeNameOffset)->toLowerCase()->trim();
}

// A byte as a signed value widened to one 16-bit unit.
jchar widen(int b)
{
    // Bytes from 128 up are sign-extended: 0x41 becomes 0x0041, but 0xE9 becomes 0xFFE9.
    return static_cast<jchar>(static_cast<std::int16_t>(static_cast<std::int8_t>(b)));
}

}  // namespace

void StringManager::load(ZStringPtr path, bool utf, bool reset)
{
    // A nested load keeps the outer state; a new chain here would lose the record that stops
    // circular includes.
    if (includeDepth > 0) {
        loadFile(path, utf, reset);
        return;
    }
    // Depths run from 0 to MAX_INCLUDE_DEPTH inclusive, hence the extra element.
    includeChain = new ZStringArray(MAX_INCLUDE_DEPTH + 1);
    filesOfLoad = new ZHashtable(11, 75);
    includedTextLeft = MAX_INCLUDED_TEXT;
    try {
        loadFile(path, utf, reset);
    } catch (...) {
        // Cleared on failure too, because a non-null filesOfLoad tells fileOf that a load is
        // running.
        includeChain = nullptr;
        filesOfLoad = nullptr;
        throw;
    }
    includeChain = nullptr;
    filesOfLoad = nullptr;
}

void StringManager::loadFile(ZStringPtr path, bool utf, bool reset)
{
    StringFilePtr file = fileOf(path, utf);
    // A missing file leaves the current table and basePath untouched, even with reset.
    if (!file->found) {
        return;
    }
    if (reset) {
        table = new ZHashtable(11, 75);
        basePath = path;
    }
    // Entered before the lines are handled, since their includes are checked against the chain.
    includeChain->at(includeDepth) = path;
    for (const ZStringPtr& line : file->lines) {
        handleLine(line, utf);
    }
    // Thrown only now, so the entries read before the failure are already in the table.
    file->throwFailure();
}

void StringManager::handleLine(ZStringPtr line, bool utf)
{
    if (line->startsWith(ZStringPtr(L"//"))) {
        return;
    }
    if (isInclude(line)) {
        ZStringPtr name = includeName(line);
        if (name->length() > 0) {
            include(name, utf);
        }
        return;
    }
    // Only the first equals sign splits: "a=b=c" gives key "a" and value "b=c". Nothing is
    // trimmed, and a repeated key replaces the earlier value.
    int eq = line->indexOf(L'=');
    if (eq < 0) {
        return;
    }
    ZStringPtr key = line->substring(0, eq);
    ZStringPtr value = line->substring(eq + 1);
    // A value include stores the whole text of the named file under the key; its lines are not
    // parsed as entries.
    if (isInclude(value)) {
        ZStringPtr name = includeName(value);
        value = name->length() > 0 ? readFile(folderOfBase() + name, utf) : ZStringPtr(L"");
    }
    table->put(key, value);
}

void StringManager::include(ZStringPtr name, bool utf)
{
    ZStringPtr path = folderOfBase() + name;
    // If a includes b and b includes a, the second a is already in the chain and is skipped.
    // Including one file twice in a row is allowed.
    if (includeDepth >= MAX_INCLUDE_DEPTH || isBeingRead(path)) {
        return;
    }
    // Raised before load, which recognises a nested call by it, and used by loadFile as the index
    // into the chain.
    includeDepth++;
    try {
        StringFilePtr file = fileOf(path, utf);
        // Each include is charged, even when the file comes from the cache. With 100 left, a file
        // of 80 is taken once and skipped the second time.
        if (file->size <= includedTextLeft) {
            includedTextLeft -= file->size;
            load(path, utf, false);
        }
    } catch (ZExceptionBase* e) {
        includeDepth--;
        // An Exception-family error ends just this include, and the including file goes on with
        // its next line.
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
        return;
    }
    includeDepth--;
}

bool StringManager::isBeingRead(ZStringPtr path) const
{
    for (int depth = 0; depth <= includeDepth; depth++) {
        if (path->equals(includeChain->get(depth))) {
            return true;
        }
    }
    return false;
}

// The file as this load read it, read now when the load has not met it
// yet; outside a load it is read anew.
StringFilePtr StringManager::fileOf(ZStringPtr path, bool utf)
{
    if (filesOfLoad.isNull()) {
        return StringFile::read(path, utf);
    }
    // The cache is keyed by path alone, so the utf flag of the first read decides. Missing files
    // are remembered as well.
    StringFilePtr file = zdr::lang::zcast<StringFile>(filesOfLoad->get(path));
    if (file.isNull()) {
        file = StringFile::read(path, utf);
        filesOfLoad->put(path, file);
    }
    return file;
}

ZStringPtr StringManager::folderOfBase() const
{
    if (basePath.isNull()) {
        return ZStringPtr(L"");
    }
    // "/text/en.txt" gives "/text/"; a path without a slash gives an empty folder.
    int slash = basePath->lastIndexOf(L'/');
    return slash < 0 ? ZStringPtr(L"") : basePath->substring(0, slash + 1);
}

ZStringPtr StringManager::get(ZStringPtr key)
{
    zdr::lang::ZObject* value = table->get(key);
    // An unknown key is answered with itself, so callers do not get null for it.
    if (value == nullptr) {
        return key;
    }
    return zdr::lang::zcast<ZString>(value);
}

bool StringManager::containsKey(ZStringPtr key)
{
    return table->containsKey(key);
}

ZStringPtr StringManager::readFile(ZStringPtr path, bool utf)
{
    return fileOf(path, utf)->text();
}

ZStringArrayPtr StringManager::split(ZStringPtr s, jchar ch)
{
    // There is one piece more than separators: "a,,b" split at the comma gives "a", "" and "b",
    // and an empty text gives one empty piece.
    int pieces = 1;
    for (int i = 0; i < s->length(); i++) {
        if (s->charAt(i) == ch) {
            pieces++;
        }
    }
    ZStringArrayPtr result = new ZStringArray(pieces);
    int start = 0;
    int piece = 0;
    // The loop runs one step past the last unit, so the end of the text closes the final piece.
    for (int i = 0; i <= s->length(); i++) {
        if (i == s->length() || s->charAt(i) == ch) {
            result->at(piece++) = s->substring(start, i);
            start = i + 1;
        }
    }
    return result;
}

ZStringPtr StringManager::readLine(ZInputStreamPtr stream, bool utf)
{
    try {
        if (utf) {
            ZDataInputStreamPtr in = zdr::lang::zcast<ZDataInputStream>(stream);
            if (in.isNull()) {
                in = new ZDataInputStream(stream);
            }
            return in->readUTF();
        }
        ZStringBufferPtr line = new ZStringBuffer();
        // Only a CR followed by another byte finishes a line; a lone LF is kept as part of the
        // text.
        for (int b = stream->read(); b >= 0; b = stream->read()) {
            if (b == 13) {
                // the byte after the CR (the LF of CR LF) is skipped; a CR at
                // the very end does not finish the line
                return stream->read() < 0 ? ZStringPtr() : line->toString();
            }
            line->append(widen(b));
        }
        return ZStringPtr();
    } catch (ZExceptionBase* e) {
        // The end of the data becomes null, which StringFile::read takes as no more lines.
        if (e->code != ZExceptionBase::EOFException) {
            throw;
        }
        delete e;
        return ZStringPtr();
    }
}

ZStringPtr StringManager::readAll(ZInputStreamPtr stream)
{
    try {
        ZStringBufferPtr text = new ZStringBuffer();
        bool any = false;
        while (stream->available() > 0) {
            int b = stream->read();
            if (b < 0) {
                break;
            }
            text->append(widen(b));
            any = true;
        }
        // Null, not an empty string, stands for a stream that gave nothing.
        return any ? text->toString() : ZStringPtr();
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
        return ZStringPtr();
    }
}

}  // namespace gamelib
