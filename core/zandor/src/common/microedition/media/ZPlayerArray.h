/*
 * Fixes the element type of the counted object array to ZPlayer for ZManager's playing-channel
 * table, and adds only a length constructor.
 */
#ifndef ZPLAYERARRAY_H
#define ZPLAYERARRAY_H

#include "ZObjectArray.h"
#include "ZPlayer.h"

namespace zdr {
namespace microedition {
namespace media {

class ZPlayerArray : public lang::ZObjectArrayOf<ZPlayer> {
public:
    explicit ZPlayerArray(int length) : lang::ZObjectArrayOf<ZPlayer>(length) {}
};

using ZPlayerArrayPtr = lang::ZPtr<ZPlayerArray>;

} // namespace media
} // namespace microedition
} // namespace zdr

#endif
