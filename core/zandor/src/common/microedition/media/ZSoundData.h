#ifndef ZSOUNDDATA_H
#define ZSOUNDDATA_H

#include <cstddef>

#include "SoundKit.h"
#include "ZInputStream.h"
#include "ZbyteArray.h"

namespace zdr {
namespace microedition {
namespace media {

// Reads the available bytes of a sound stream into a new array, going on
// after short reads until all of them are in or the data ends. Answers the
// number of bytes read; an Exception-family error while reading answers -1.
int readSoundData(io::ZInputStreamPtr stream, lang::ZbyteArrayPtr& buffer);

// Reads the whole stream and hands the bytes to a kit sample or module;
// true when the kit took them.
template <class KitData>
bool loadSoundData(io::ZInputStreamPtr stream, KitData& data) {
    lang::ZbyteArrayPtr buffer;
    int size = readSoundData(stream, buffer);
    if (size <= 0) return false;
    return data.load(buffer->bytes(), static_cast<std::size_t>(size), 1) == soundkit::RESULT_OK;
}

} // namespace media
} // namespace microedition
} // namespace zdr

#endif
