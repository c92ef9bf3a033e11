#ifndef ZSOUNDDATA_H
#define ZSOUNDDATA_H

#include "ZInputStream.h"
#include "ZbyteArray.h"

namespace zdr {
namespace microedition {
namespace media {

// Reads the available bytes of a sound stream into a new array, going on
// after short reads until all of them are in or the data ends. Answers the
// number of bytes read; an Exception-family error while reading answers -1.
int readSoundData(io::ZInputStreamPtr stream, lang::ZbyteArrayPtr& buffer);

} // namespace media
} // namespace microedition
} // namespace zdr

#endif
