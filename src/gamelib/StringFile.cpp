/*
 * Reads lines through StringManager::readLine until it answers null. An error on the way is stored
 * instead of thrown, so a caller can use the lines read before it and then call throwFailure.
 */
#include "StringFile.h"

#include "GameLib.h"
#include "StringManager.h"
#include "ZStringBuffer.h"

namespace gamelib {

using zdr::io::ZInputStreamPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringBuffer;
using zdr::lang::ZStringBufferPtr;
using zdr::lang::ZStringPtr;

StringFilePtr StringFile::read(ZStringPtr path, bool utf)
{
    StringFilePtr file = new StringFile();
    ZInputStreamPtr stream = GameLib::openResource(path);
    if (stream.isNull()) {
        return file;
    }
    file->found = true;
    try {
        for (ZStringPtr line = StringManager::readLine(stream, utf); !line.isNull();
             line = StringManager::readLine(stream, utf)) {
            file->lines.push_back(line);
            // Lines "ab" and "c" count 3 and 2, which is the length text() gives them.
            file->size += line->length() + 1;
        }
    } catch (ZExceptionBase* e) {
        // the end of the data ends the reading normally
        if (e->code != ZExceptionBase::EOFException) {
            file->failure.reset(new ZExceptionBase(*e));
        }
        delete e;
    }
    GameLib::closeQuietly(stream);
    return file;
}

void StringFile::throwFailure() const
{
    if (failure) {
        // A copy is thrown because the catcher deletes what it gets; the stored one serves later
        // calls.
        throw new ZExceptionBase(*failure);
    }
}

ZStringPtr StringFile::text()
{
    throwFailure();
    if (joined.isNull()) {
        ZStringBufferPtr buffer = new ZStringBuffer();
        for (const ZStringPtr& line : lines) {
            buffer->append(line);
            buffer->append(L'\n');
        }
        joined = buffer->toString();
    }
    return joined;
}

}  // namespace gamelib
