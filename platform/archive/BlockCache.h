// The unpacked blocks of an archive (or pieces of the larger ones) that
// were used last, within a limit of bytes: a block that holds several
// members is unpacked once while its members are read, whatever their
// order. Each is kept under a key of its block and piece. The one used
// longest ago goes first; one larger than the whole limit is never kept.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {
namespace archive {

class BlockCache {
public:
    using Block = std::shared_ptr<const std::vector<std::uint8_t>>;

    explicit BlockCache(std::size_t limit);

    // The bytes kept under the key, or null.
    Block find(std::uint64_t key);
    // Keeps the bytes, dropping the ones used longest ago to stay within the limit.
    void keep(std::uint64_t key, Block block);
    void clear();

    // A new limit, applied at once.
    void setLimit(std::size_t limit);
    std::size_t limit() const { return limit_; }
    std::size_t bytes() const { return bytes_; }

private:
    using Entry = std::pair<std::uint64_t, Block>;

    void shrinkTo(std::size_t limit);

    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_;  // the last used first
    std::unordered_map<std::uint64_t, std::list<Entry>::iterator> byKey_;
};

}  // namespace archive
}  // namespace platform
