// Reads the header of a 7z archive (the signature header at the start, the
// header it points to, unpacking that first when it is stored packed) into
// a catalog of blocks and items. Both checksums of the header are checked,
// and a packed header's unpacked bytes against their own; every count and
// size is checked against the bytes that hold it, and counts against
// kMostItems.
#pragma once

#include "ArchiveFile.h"
#include "SevenZipCatalog.h"

namespace platform {
namespace archive {

// False when the file is not a 7z archive or its header is damaged,
// truncated or uses what this reader does not know (external data).
bool readCatalog(const ArchiveFile& file, Catalog* catalog);

}  // namespace archive
}  // namespace platform
