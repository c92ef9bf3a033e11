#include "BlockCache.h"

namespace platform {
namespace archive {

BlockCache::BlockCache(std::size_t limit) : limit_(limit) {}

BlockCache::Block BlockCache::find(int folder) {
    auto found = byFolder_.find(folder);
    if (found == byFolder_.end()) {
        return nullptr;
    }
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
}

void BlockCache::keep(int folder, Block block) {
    if (!block || block->size() > limit_ || byFolder_.count(folder) != 0) {
        return;
    }
    shrinkTo(limit_ - block->size());
    bytes_ += block->size();
    entries_.emplace_front(folder, std::move(block));
    byFolder_[folder] = entries_.begin();
}

void BlockCache::clear() {
    entries_.clear();
    byFolder_.clear();
    bytes_ = 0;
}

void BlockCache::setLimit(std::size_t limit) {
    limit_ = limit;
    shrinkTo(limit);
}

void BlockCache::shrinkTo(std::size_t limit) {
    while (bytes_ > limit && !entries_.empty()) {
        bytes_ -= entries_.back().second->size();
        byFolder_.erase(entries_.back().first);
        entries_.pop_back();
    }
}

}  // namespace archive
}  // namespace platform
