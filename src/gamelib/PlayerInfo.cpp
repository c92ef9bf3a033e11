/*
 * Builds a sound record that counts as never started, size zero.
 */
#include "PlayerInfo.h"

namespace gamelib {

PlayerInfo::PlayerInfo(int kind, int group) : kind(kind), group(group), lastStart(0), size(0) {}

}  // namespace gamelib
