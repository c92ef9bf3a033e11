/*
 * Pairs a list in order of use with a map from key to list node; the two change together, and
 * bytes_ is the sum of the listed blocks' sizes.
 */
#include "BlockCache.h"

#include <new>

namespace platform {
namespace archive {

BlockCache::BlockCache(std::size_t limit) : limit_(limit) {}

BlockCache::Block BlockCache::find(std::uint64_t key) {
    auto found = byKey_.find(key);
    if (found == byKey_.end()) {
        return nullptr;
    }
    // splice relinks the node without copying, so the map's iterator stays valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
}

void BlockCache::keep(std::uint64_t key, Block block) {
    if (!block || block->size() > limit_ || byKey_.count(key) != 0) {
        return;
    }
    // Cannot wrap after the size test: with a limit of 16 and a block of 6, the oldest go until at
    // most 10 are held.
    shrinkTo(limit_ - block->size());
    // Keeping is a saving, not a duty: without the memory for the entry
    // the block is simply not kept.
    try {
        entries_.emplace_front(key, block);
    } catch (const std::bad_alloc&) {
        return;
    }
    try {
        byKey_[key] = entries_.begin();
    } catch (const std::bad_alloc&) {
        entries_.pop_front();
        return;
    }
    bytes_ += entries_.front().second->size();
}

void BlockCache::clear() {
    entries_.clear();
    byKey_.clear();
    bytes_ = 0;
}

void BlockCache::setLimit(std::size_t limit) {
    limit_ = limit;
    shrinkTo(limit);
}

void BlockCache::shrinkTo(std::size_t limit) {
    while (bytes_ > limit && !entries_.empty()) {
        bytes_ -= entries_.back().second->size();
        // Before pop_back, since the key lives in the node.
        byKey_.erase(entries_.back().first);
        entries_.pop_back();
    }
}

}  // namespace archive
}  // namespace platform
