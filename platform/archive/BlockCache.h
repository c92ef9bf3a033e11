// The unpacked blocks of an archive that were used last, within a limit
// of bytes: a block that holds several members is unpacked once while its
// members are read, whatever their order. The block used longest ago goes
// first; a block larger than the whole limit is never kept.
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

    // The block kept for the folder, or null.
    Block find(int folder);
    // Keeps the block, dropping the ones used longest ago to stay within the limit.
    void keep(int folder, Block block);
    void clear();

    // A new limit, applied at once.
    void setLimit(std::size_t limit);
    std::size_t limit() const { return limit_; }
    std::size_t bytes() const { return bytes_; }

private:
    using Entry = std::pair<int, Block>;

    void shrinkTo(std::size_t limit);

    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_;  // the last used first
    std::unordered_map<int, std::list<Entry>::iterator> byFolder_;
};

}  // namespace archive
}  // namespace platform
