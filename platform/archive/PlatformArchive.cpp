#include "PlatformArchive.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace archive {

namespace {

const size_t kReadBufferSize = 64 * 1024;

// A reader that has unpacked data decodes every member it passes on its way
// forward, while a new reader reaches any member by decoding only inside
// that member's block. So the last reader is taken further only over a short
// stretch of members; otherwise a new reader starts, and no open ever costs
// more than unpacking its member's block up to the member.
const std::int64_t kLongestStretchToDecode = 64 * 1024;

// Members are read into memory and handed on with int sizes.
const std::int64_t kLargestMember = 0x7FFFFFFF;

// Room taken ahead for a member on the word of the list alone.
const std::int64_t kLargestReservation = 64 * 1024 * 1024;

// What the callbacks of one libarchive reader work on: the shared file,
// the reader's own position in it and its read buffer.
struct Source {
    int file = -1;
    std::int64_t position = 0;
    std::int64_t size = 0;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kReadBufferSize);
};

la_ssize_t readCallback(struct ::archive*, void* client, const void** block) {
    Source* source = static_cast<Source*>(client);
    ssize_t got;
    do {
        got = ::pread(source->file, source->buffer.data(), source->buffer.size(),
                      static_cast<off_t>(source->position));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return ARCHIVE_FATAL;
    }
    source->position += got;
    *block = source->buffer.data();
    return got;
}

la_int64_t seekCallback(struct ::archive*, void* client, la_int64_t offset, int whence) {
    Source* source = static_cast<Source*>(client);
    std::int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = source->position;
    } else if (whence == SEEK_END) {
        base = source->size;
    } else if (whence != SEEK_SET) {
        return ARCHIVE_FATAL;
    }
    std::int64_t target = base + offset;
    if (target < 0) {
        return ARCHIVE_FATAL;
    }
    source->position = target;
    return target;
}

la_int64_t skipCallback(struct ::archive*, void* client, la_int64_t request) {
    Source* source = static_cast<Source*>(client);
    std::int64_t left = source->size - source->position;
    std::int64_t step = request < left ? request : left;
    if (step < 0) {
        step = 0;
    }
    source->position += step;
    return step;
}

}  // namespace

struct SevenZipArchive::Reader {
    Source source;
    struct ::archive* handle = nullptr;
    int next = 0;  // position of the entry the next header call gives

    ~Reader() {
        if (handle != nullptr) {
            archive_read_free(handle);
        }
    }
};

SevenZipArchive::SevenZipArchive() : file_(-1) {}

SevenZipArchive::~SevenZipArchive() {
    close();
}

bool SevenZipArchive::openReader(std::unique_ptr<Reader>* out) {
    std::unique_ptr<Reader> reader(new Reader());
    struct stat info{};
    if (::fstat(file_, &info) != 0) {
        return false;
    }
    reader->source.file = file_;
    reader->source.size = static_cast<std::int64_t>(info.st_size);
    reader->handle = archive_read_new();
    if (reader->handle == nullptr) {
        return false;
    }
    archive_read_support_format_7zip(reader->handle);
    archive_read_set_read_callback(reader->handle, readCallback);
    archive_read_set_seek_callback(reader->handle, seekCallback);
    archive_read_set_skip_callback(reader->handle, skipCallback);
    archive_read_set_callback_data(reader->handle, &reader->source);
    if (archive_read_open1(reader->handle) != ARCHIVE_OK) {
        return false;
    }
    *out = std::move(reader);
    return true;
}

bool SevenZipArchive::open(const std::string& path) {
    close();
    do {
        file_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (file_ < 0 && errno == EINTR);
    if (file_ < 0) {
        file_ = -1;
        return false;
    }
    std::unique_ptr<Reader> reader;
    if (!openReader(&reader)) {
        close();
        return false;
    }
    for (;;) {
        struct archive_entry* entry = nullptr;
        int rc = archive_read_next_header(reader->handle, &entry);
        if (rc == ARCHIVE_EOF) {
            break;
        }
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
            close();
            return false;
        }
        const char* name = archive_entry_pathname_utf8(entry);
        Member member;
        member.name = name != nullptr ? name : "";
        member.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        member.directory = archive_entry_filetype(entry) == AE_IFDIR;
        while (member.directory && !member.name.empty() && member.name.back() == '/') {
            member.name.pop_back();  // the reader marks folders with a trailing '/'
        }
        members_.push_back(member);
    }
    offsets_.assign(members_.size() + 1, 0);
    for (size_t i = 0; i < members_.size(); ++i) {
        offsets_[i + 1] = offsets_[i] + (members_[i].size > 0 ? members_[i].size : 0);
    }
    return true;
}

void SevenZipArchive::close() {
    cursor_.reset();
    members_.clear();
    offsets_.clear();
    if (file_ >= 0) {
        ::close(file_);
    }
    file_ = -1;
}

bool SevenZipArchive::isOpen() const {
    return file_ >= 0;
}

const std::vector<Member>& SevenZipArchive::members() const {
    return members_;
}

bool SevenZipArchive::moveTo(Reader& reader, int position) {
    while (reader.next <= position) {
        struct archive_entry* entry = nullptr;
        int rc = archive_read_next_header(reader.handle, &entry);
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
            return false;
        }
        ++reader.next;
    }
    return true;
}

bool SevenZipArchive::extract(int position, std::vector<std::uint8_t>* out) {
    if (out == nullptr || file_ < 0 || position < 0 ||
        position >= static_cast<int>(members_.size()) || members_[position].directory) {
        return false;
    }
    std::unique_ptr<Reader> reader = std::move(cursor_);
    if (!reader || reader->next > position ||
        offsets_[position] - offsets_[reader->next] > kLongestStretchToDecode) {
        if (!openReader(&reader)) {
            return false;
        }
    }
    if (!moveTo(*reader, position)) {
        return false;
    }
    // The store grows with the data that really comes, so a damaged list
    // that announces a huge size costs no huge allocation.
    const std::int64_t size = members_[position].size;
    if (size < 0 || size > kLargestMember) {
        return false;
    }
    out->clear();
    std::vector<std::uint8_t> chunk(kReadBufferSize);
    try {
        out->reserve(static_cast<size_t>(std::min(size, kLargestReservation)));
        for (;;) {
            la_ssize_t got = archive_read_data(reader->handle, chunk.data(), chunk.size());
            if (got < 0 || static_cast<std::int64_t>(out->size()) + got > size) {
                out->clear();
                return false;  // a failure, or more data than the list announced
            }
            if (got == 0) {
                break;
            }
            out->insert(out->end(), chunk.begin(), chunk.begin() + got);
        }
    } catch (const std::bad_alloc&) {
        out->clear();
        return false;
    }
    if (static_cast<std::int64_t>(out->size()) != size) {
        out->clear();
        return false;
    }
    cursor_ = std::move(reader);
    return true;
}

}  // namespace archive
}  // namespace platform
