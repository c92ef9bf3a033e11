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
// Packed bytes are read from the file in pieces of this size (also the
// largest uncompressed chunk of LZMA2).
const size_t kInputPiece = 64 * 1024;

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
        for (size_t i = 0; i < owned_; ++i) {
            std::free(filters_[i].options);
        }
    }
    Filters(const Filters&) = delete;
    Filters& operator=(const Filters&) = delete;

    // Adds the coder that writes `outSize` bytes; Copy adds nothing.
    Failure add(const Coder& coder, std::uint64_t outSize) {
        if (coder.method == kCopy) {
            return Failure::none;
        }
        const Method* method = methodOf(coder.method);
        if (method == nullptr || count_ >= LZMA_FILTERS_MAX) {
            return Failure::unsupported;
        }
        lzma_filter& f = filters_[count_];
        f.id = method->filter;
        f.options = nullptr;
        lzma_ret rc = lzma_properties_decode(&f, nullptr, coder.properties.data(), coder.properties.size());
        if (rc != LZMA_OK) {
            f.id = LZMA_VLI_UNKNOWN;
            return rc == LZMA_MEM_ERROR ? Failure::memory : Failure::unsupported;
        }
        owned_ = ++count_;
        filters_[count_].id = LZMA_VLI_UNKNOWN;
        if (f.id == LZMA_FILTER_LZMA1EXT || f.id == LZMA_FILTER_LZMA2) {
            lzma_ = true;
            fitDictionary(static_cast<lzma_options_lzma*>(f.options), outSize);
        }
        if (f.id == LZMA_FILTER_LZMA1EXT) {
            lzma_options_lzma* options = static_cast<lzma_options_lzma*>(f.options);
            options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
            options->ext_size_low = static_cast<std::uint32_t>(outSize);
            options->ext_size_high = static_cast<std::uint32_t>(outSize >> 32);
        }
        return Failure::none;
    }

    // liblzma ends every chain with LZMA or LZMA2: a filter over stored
    // bytes (Delta or a branch converter, then Copy) gets an LZMA2 that
    // reads the bytes as uncompressed chunks.
    void endWithStoredChunks() {
        framing_ = lzma_options_lzma();
        framing_.dict_size = LZMA_DICT_SIZE_MIN;
        filters_[count_].id = LZMA_FILTER_LZMA2;
        filters_[count_].options = &framing_;
        ++count_;
        filters_[count_].id = LZMA_VLI_UNKNOWN;
    }

    bool empty() const { return count_ == 0; }
    bool hasLzma() const { return lzma_; }
    const lzma_filter* chain() const { return filters_; }

private:
    // A window larger than the data never fills: it is cut to the data.
    static void fitDictionary(lzma_options_lzma* options, std::uint64_t outSize) {
        std::uint64_t wanted = std::max<std::uint64_t>(outSize, LZMA_DICT_SIZE_MIN);
        if (options->dict_size > wanted) {
            options->dict_size = static_cast<std::uint32_t>(wanted);
        }
    }

    lzma_filter filters_[LZMA_FILTERS_MAX + 2];
    size_t count_ = 0;
    size_t owned_ = 0;  // the first filters, whose options liblzma allocated
    bool lzma_ = false;
    lzma_options_lzma framing_{};
};

// The largest number of bytes the packed bytes can unpack to through the chain.
std::uint64_t mostUnpacked(std::uint64_t packed, const Filters& filters) {
    if (!filters.hasLzma()) {
        return packed;  // Copy, Delta and the branch converters keep the size
    }
    return packed > UINT64_MAX / kMostRatio ? UINT64_MAX : packed * kMostRatio;
}

}  // namespace

// A liblzma decoder fed from the packed bytes in the file, a piece at a
// time; stored bytes behind a filter are handed over as LZMA2 chunks.
class FolderReader::Decoder {
public:
    Decoder(const ArchiveFile& file, std::uint64_t offset, std::uint64_t size)
        : file_(file), offset_(offset), left_(size), stream_(LZMA_STREAM_INIT) {}
    ~Decoder() { lzma_end(&stream_); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    Filters& filters() { return filters_; }

    Failure start() {
        framed_ = !filters_.hasLzma();
        if (framed_) {
            filters_.endWithStoredChunks();
        }
        input_.resize(kInputPiece + 4);
        lzma_ret rc = lzma_raw_decoder(&stream_, filters_.chain());
        if (rc == LZMA_MEM_ERROR) {
            return Failure::memory;
        }
        return rc == LZMA_OK ? Failure::none : Failure::unsupported;
    }

    Failure read(std::uint8_t* out, std::size_t n) {
        stream_.next_out = out;
        stream_.avail_out = n;
        int idle = 0;  // calls in a row that moved nothing
        while (stream_.avail_out > 0) {
            if (stream_.avail_in == 0 && !inputEnded_ && !refill()) {
                return Failure::damaged;
            }
            size_t inBefore = stream_.avail_in;
            size_t outBefore = stream_.avail_out;
            lzma_ret rc = lzma_code(&stream_, inputEnded_ ? LZMA_FINISH : LZMA_RUN);
            if (rc == LZMA_STREAM_END) {
                break;
            }
            if (rc == LZMA_MEM_ERROR) {
                return Failure::memory;
            }
            idle = stream_.avail_in == inBefore && stream_.avail_out == outBefore ? idle + 1 : 0;
            if (rc != LZMA_OK || idle > 2) {
                return Failure::damaged;  // damaged, or the packed bytes ended too soon
            }
        }
        return stream_.avail_out == 0 ? Failure::none : Failure::damaged;
    }

private:
    // The next piece of the packed bytes; framed, as one uncompressed
    // LZMA2 chunk (the first resets the window), the last followed by the
    // end mark.
    bool refill() {
        size_t n = static_cast<size_t>(std::min<std::uint64_t>(left_, kInputPiece));
        size_t at = 0;
        if (framed_ && n > 0) {
            input_[at++] = chunks_++ == 0 ? 0x01 : 0x02;
            input_[at++] = static_cast<std::uint8_t>((n - 1) >> 8);
            input_[at++] = static_cast<std::uint8_t>((n - 1) & 0xFF);
        }
        if (!file_.readInto(offset_, n, input_.data() + at)) {
            return false;
        }
        at += n;
        offset_ += n;
        left_ -= n;
        if (left_ == 0) {
            inputEnded_ = true;
            if (framed_) {
                input_[at++] = 0x00;
            }
        }
        stream_.next_in = input_.data();
        stream_.avail_in = at;
        return true;
    }

    const ArchiveFile& file_;
    std::uint64_t offset_;  // of the next packed byte in the file
    std::uint64_t left_;    // packed bytes not yet read
    bool framed_ = false;
    bool inputEnded_ = false;
    std::uint64_t chunks_ = 0;
    Filters filters_;
    std::vector<std::uint8_t> input_;
    lzma_stream stream_;
};

FolderReader::FolderReader(const ArchiveFile& file, const Folder& folder) : file_(file), folder_(folder) {}

FolderReader::~FolderReader() = default;

Failure FolderReader::start() {
    const Folder& folder = folder_;
    if (folder.unpackSize() > kLargestBlock) {
        return Failure::unsupported;
    }
    std::vector<std::uint64_t> chain;
    if (!coderChain(folder, &chain)) {
        return Failure::unsupported;
    }
    std::uint64_t packed = folder.packSizes[0];
    if (folder.packOffset > file_.size() || packed > file_.size() - folder.packOffset) {
        return Failure::damaged;
    }
    auto decoder = std::make_unique<Decoder>(file_, folder.packOffset, packed);
    // Every method here gives out as many bytes as it takes in, so each
    // coder of the chain writes the block's size; a header that says
    // otherwise is damaged (and would size a decoder's window by a number
    // nothing checks).
    for (std::uint64_t coder : chain) {
        if (coder >= folder.unpackSizes.size() || folder.unpackSizes[coder] != folder.unpackSize()) {
            return Failure::damaged;
        }
        Failure added = decoder->filters().add(folder.coders[coder], folder.unpackSize());
        if (added != Failure::none) {
            return added;
        }
    }
    if (folder.unpackSize() > mostUnpacked(packed, decoder->filters())) {
        return Failure::damaged;
    }
    if (decoder->filters().empty()) {
        return Failure::none;  // stored: read straight from the file
    }
    Failure started = decoder->start();
    if (started == Failure::none) {
        decoder_ = std::move(decoder);
    }
    return started;
}

Failure FolderReader::read(std::uint8_t* out, std::size_t n) {
    if (n > folder_.unpackSize() - position_) {
        return Failure::damaged;
    }
    if (n == 0) {
        return Failure::none;
    }
    Failure got = Failure::none;
    if (decoder_) {
        got = decoder_->read(out, n);
    } else if (!file_.readInto(folder_.packOffset + position_, n, out)) {
        got = Failure::damaged;
    }
    if (got != Failure::none) {
        return got;
    }
    bool checked = folder_.hasChecksum && folder_.fileCount > 1;
    if (checked) {
        crc_ = lzma_crc32(out, n, crc_);
    }
    position_ += n;
    if (checked && position_ == folder_.unpackSize() && crc_ != folder_.checksum) {
        return Failure::checksum;
    }
    return Failure::none;
}

Failure unpackFolder(const ArchiveFile& file, const Folder& folder, std::uint64_t upTo,
                     std::vector<std::uint8_t>* out) {
    out->clear();
    Failure failure = Failure::none;
    try {
        FolderReader reader(file, folder);
        failure = upTo > folder.unpackSize() ? Failure::damaged : reader.start();
        while (failure == Failure::none && out->size() < upTo) {
            size_t was = out->size();
            size_t grown = std::max(kFirstGrowth, was * 2);
            out->resize(static_cast<size_t>(std::min<std::uint64_t>(upTo, grown)));
            failure = reader.read(out->data() + was, out->size() - was);
        }
    } catch (const std::bad_alloc&) {
        failure = Failure::memory;
    }
    if (failure != Failure::none) {
        std::vector<std::uint8_t>().swap(*out);
    }
    return failure;
}

}  // namespace archive
}  // namespace platform
