/*
 * Collects a sound stream into one array sized by a single available call, which also limits how
 * much is read.
 */
#include "ZSoundData.h"

#include "ZExceptionBase.h"

namespace zdr {
namespace microedition {
namespace media {

using lang::ZExceptionBase;

int readSoundData(io::ZInputStreamPtr stream, lang::ZbyteArrayPtr& buffer) {
    try {
        int size = stream->available();
        if (size <= 0) return -1;
        buffer = new lang::ZbyteArray(size);
        int done = 0;
        while (done < size) {
            int n = stream->read(buffer, done, size - done);
            // When the data ends early the array is longer than the answer, so callers must go by
            // the returned count.
            if (n <= 0) break;
            done += n;
        }
        return done;
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) throw;
        delete e;
        return -1;
    }
}

} // namespace media
} // namespace microedition
} // namespace zdr
