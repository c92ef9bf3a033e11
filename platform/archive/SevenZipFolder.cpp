#include "SevenZipFolder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <lzma.h>
#include <new>

namespace platform {
namespace archive {

namespace {

// The store grows from this size, doubling, up to the size wanted.
const size_t kFirstGrowth = 64 * 1024;

struct Method {
    std::vector<std::uint8_t> id;
    lzma_vli filter;
};

const std::vector<std::uint8_t> kCopy = {0x00};

const Method kMethods[] = {
    {{0x03, 0x01, 0x01}, LZMA_FILTER_LZMA1EXT},
    {{0x21}, LZMA_FILTER_LZMA2},
    {{0x03}, LZMA_FILTER_DELTA},
    {{0x03, 0x03, 0x01, 0x03}, LZMA_FILTER_X86},
    {{0x03, 0x03, 0x02, 0x05}, LZMA_FILTER_POWERPC},
    {{0x03, 0x03, 0x04, 0x01}, LZMA_FILTER_IA64},
    {{0x03, 0x03, 0x05, 0x01}, LZMA_FILTER_ARM},
    {{0x03, 0x03, 0x07, 0x01}, LZMA_FILTER_ARMTHUMB},
    {{0x03, 0x03, 0x08, 0x05}, LZMA_FILTER_SPARC},
    {{0x0A}, LZMA_FILTER_ARM64},
};

const Method* methodOf(const std::vector<std::uint8_t>& id) {
    for (const Method& m : kMethods) {
        if (m.id == id) {
            return &m;
        }
    }
    return nullptr;
}

// The coders from the block's output back to its packed input, each fed by
// the next. False unless the coders form one such chain of single-stream
// coders.
bool coderChain(const Folder& folder, std::vector<std::uint64_t>* chain) {
    if (folder.coders.empty() || folder.coders.size() > LZMA_FILTERS_MAX ||
        folder.packedStreams.size() != 1 || folder.packSizes.size() != 1) {
        return false;
    }
    for (const Coder& c : folder.coders) {
        if (c.inStreams != 1 || c.outStreams != 1) {
            return false;
        }
    }
    // with single-stream coders, coder i has in stream i and out stream i
    std::uint64_t at = folder.mainOut;
    for (size_t step = 0; step < folder.coders.size(); ++step) {
        chain->push_back(at);
        const BindPair* feed = nullptr;
        for (const BindPair& pair : folder.bindPairs) {
            if (pair.in == at) {
                feed = &pair;
            }
        }
        if (feed == nullptr) {
            return at == folder.packedStreams[0] && chain->size() == folder.coders.size();
        }
        at = feed->out;
    }
    return false;
}

// The liblzma filter chain of a block, in liblzma's order (the block's
// output side first), with the options liblzma allocated for it.
class Filters {
public:
    Filters() { filters_[0].id = LZMA_VLI_UNKNOWN; }
    ~Filters() {
        for (size_t i = 0; i < count_; ++i) {
            std::free(filters_[i].options);
        }
    }
    Filters(const Filters&) = delete;
    Filters& operator=(const Filters&) = delete;

    // Adds the coder that writes `outSize` bytes; Copy adds nothing.
    bool add(const Coder& coder, std::uint64_t outSize) {
        if (coder.method == kCopy) {
            return true;
        }
        const Method* method = methodOf(coder.method);
        if (method == nullptr || count_ >= LZMA_FILTERS_MAX) {
            return false;
        }
        lzma_filter& f = filters_[count_];
        f.id = method->filter;
        f.options = nullptr;
        if (lzma_properties_decode(&f, nullptr, coder.properties.data(), coder.properties.size()) != LZMA_OK) {
            f.id = LZMA_VLI_UNKNOWN;
            return false;
        }
        ++count_;
        filters_[count_].id = LZMA_VLI_UNKNOWN;
        if (f.id == LZMA_FILTER_LZMA1EXT || f.id == LZMA_FILTER_LZMA2) {
            fitDictionary(static_cast<lzma_options_lzma*>(f.options), outSize);
        }
        if (f.id == LZMA_FILTER_LZMA1EXT) {
            lzma_options_lzma* options = static_cast<lzma_options_lzma*>(f.options);
            options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
            options->ext_size_low = static_cast<std::uint32_t>(outSize);
            options->ext_size_high = static_cast<std::uint32_t>(outSize >> 32);
        }
        return true;
    }

    bool empty() const { return count_ == 0; }
    const lzma_filter* chain() const { return filters_; }

private:
    // A window larger than the data never fills: it is cut to the data, so
    // that a header announcing a huge one costs no huge allocation.
    static void fitDictionary(lzma_options_lzma* options, std::uint64_t outSize) {
        std::uint64_t wanted = std::max<std::uint64_t>(outSize, LZMA_DICT_SIZE_MIN);
        if (options->dict_size > wanted) {
            options->dict_size = static_cast<std::uint32_t>(wanted);
        }
    }

    lzma_filter filters_[LZMA_FILTERS_MAX + 1];
    size_t count_ = 0;
};

// One decoder, ended when it goes out of scope.
class Decoder {
public:
    Decoder() : stream_(LZMA_STREAM_INIT) {}
    ~Decoder() { lzma_end(&stream_); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool start(const Filters& filters) { return lzma_raw_decoder(&stream_, filters.chain()) == LZMA_OK; }

    // Decodes packed until out holds upTo bytes.
    bool run(const std::vector<std::uint8_t>& packed, std::uint64_t upTo, std::vector<std::uint8_t>* out) {
        stream_.next_in = packed.data();
        stream_.avail_in = packed.size();
        size_t produced = 0;
        int idle = 0;  // calls in a row that moved nothing
        while (produced < upTo) {
            if (produced == out->size()) {
                size_t grown = std::max(kFirstGrowth, out->size() * 2);
                out->resize(static_cast<size_t>(std::min<std::uint64_t>(upTo, grown)));
            }
            stream_.next_out = out->data() + produced;
            stream_.avail_out = out->size() - produced;
            size_t before = produced;
            size_t inputBefore = stream_.avail_in;
            lzma_ret rc = lzma_code(&stream_, LZMA_FINISH);
            produced = out->size() - stream_.avail_out;
            if (rc == LZMA_STREAM_END) {
                break;
            }
            idle = produced == before && stream_.avail_in == inputBefore ? idle + 1 : 0;
            if (rc != LZMA_OK || idle > 2) {
                return false;  // damaged, or the packed bytes ended too soon
            }
        }
        return produced == upTo && out->size() == upTo;
    }

private:
    lzma_stream stream_;
};

bool unpackInto(const ArchiveFile& file, const Folder& folder, std::uint64_t upTo,
                std::vector<std::uint8_t>* out) {
    if (upTo > folder.unpackSize() || folder.unpackSize() > kLargestBlock) {
        return false;
    }
    std::vector<std::uint64_t> chain;
    if (!coderChain(folder, &chain)) {
        return false;
    }
    // Every method here gives out as many bytes as it takes in, so each
    // coder of the chain writes the block's size; a header that says
    // otherwise is damaged (and would size a decoder's window by a number
    // nothing checks).
    Filters filters;
    for (std::uint64_t coder : chain) {
        if (coder >= folder.unpackSizes.size() || folder.unpackSizes[coder] != folder.unpackSize() ||
            !filters.add(folder.coders[coder], folder.unpackSize())) {
            return false;
        }
    }
    std::vector<std::uint8_t> packed;
    if (!file.readAt(folder.packOffset, folder.packSizes[0], &packed)) {
        return false;
    }
    if (filters.empty()) {  // stored
        if (packed.size() < upTo) {
            return false;
        }
        packed.resize(static_cast<size_t>(upTo));
        out->swap(packed);
        return true;
    }
    if (upTo == 0) {
        return true;
    }
    Decoder decoder;
    return decoder.start(filters) && decoder.run(packed, upTo, out);
}

}  // namespace

bool unpackFolder(const ArchiveFile& file, const Folder& folder, std::uint64_t upTo,
                  std::vector<std::uint8_t>* out) {
    out->clear();
    bool done = false;
    try {
        done = unpackInto(file, folder, upTo, out);
    } catch (const std::bad_alloc&) {
        done = false;
    }
    if (!done) {
        std::vector<std::uint8_t>().swap(*out);
    }
    return done;
}

}  // namespace archive
}  // namespace platform
