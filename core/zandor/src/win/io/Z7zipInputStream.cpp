/*
 * Keeps one 7z archive open for the whole process and hands out its members as in-memory byte
 * streams. Opening the archive builds a hash index over its non-directory members; opening a
 * member hashes the wanted name, picks a bucket, compares the full name and unpacks the data into
 * the new stream. The static operations share one state object and hold its mutex for their whole
 * run, so an unpack in one thread makes the others wait. The stream's own reads use just its
 * buffer and position and take no lock.
 */
#include "Z7zipInputStream.h"

#include <cstring>
#include <mutex>
#include <new>

#include "PlatformArchive.h"
#include "ZFileInputStream.h"

using namespace zdr::lang;
namespace parchive = platform::archive;

namespace zdr {
namespace io {

namespace {

// Names longer than this are never found.
const int kMaxNameLength = 255;

struct IndexEntry {
    int32_t hash;
    // Counts directories too, so it can be passed to the reader unchanged.
    int member;  // position in the archive's list
};

// The process-wide archive: the reader and the member index over it.
struct ArchiveState {
    std::mutex lock;
    bool open = false;
    parchive::SevenZipArchive reader;
    int memberCount = 0;
    // Holds exactly memberCount buckets while an archive is open; bucketOf depends on the two
    // agreeing.
    std::vector<std::vector<IndexEntry>> buckets;
    parchive::Failure lastFailure = parchive::Failure::none;
};

ArchiveState& archive()
{
    // The object is not destroyed at exit, so code running during static destruction can still use
    // it.
    static ArchiveState* state = new ArchiveState();  // lives until the process ends
    return *state;
}

[[noreturn]] void throwCode(int code)
{
    throw new ZExceptionBase(code);
}

// The low byte of each UTF-16 unit: what the name hash is taken over.
std::string narrow(const std::u16string& units)
{
    std::string bytes(units.size(), '\0');
    for (size_t i = 0; i < units.size(); ++i)
        bytes[i] = static_cast<char>(units[i] & 0xFF);
    return bytes;
}

// The unsigned cast keeps a negative hash from giving a negative index: hash -1 with 10 members
// gives 4294967295 % 10 = 5. memberCount must not be 0.
int bucketOf(int32_t hash, int memberCount)
{
    return static_cast<int>(static_cast<uint32_t>(hash) % static_cast<uint32_t>(memberCount));
}

// Caller holds the lock. openArchive needs this form because std::mutex must not be locked twice
// by one thread.
void closeLocked(ArchiveState& state)
{
    state.reader.close();
    state.lastFailure = parchive::Failure::none;
    state.buckets.clear();
    state.memberCount = 0;
    state.open = false;
}

// The member position of the name, or -1: '\\' reads as '/', one leading
// '/' is dropped, and the rest must equal a stored name unit for unit.
// Caller holds the lock.
int lookUp(ArchiveState& state, const ZStringPtr& name)
{
    const jchar* units = name->units();
    int n = name->length();
    int first = (n > 0 && (units[0] == '/' || units[0] == '\\')) ? 1 : 0;
    // The length is checked after the leading slash is dropped. An archive with no indexed member
    // leaves here, before the modulo by zero.
    if (n - first > kMaxNameLength || state.memberCount == 0)
        return -1;
    std::u16string key(units + first, units + n);
    for (char16_t& c : key) {
        if (c == '\\')
            c = '/';
    }
    int32_t hash = Z7zipInputStream::hashName(narrow(key));
    const std::vector<parchive::Member>& members = state.reader.members();
    for (const IndexEntry& entry : state.buckets[static_cast<size_t>(bucketOf(hash, state.memberCount))]) {
        // Equal hashes are not enough: narrowing makes U+0141 and 'A' (0x41) the same byte, so the
        // full units decide. Of duplicate names, the one stored first is found.
        if (entry.hash == hash && members[static_cast<size_t>(entry.member)].units == key)
            return entry.member;
    }
    return -1;
}

// The member position of the name in the open archive, or -1. A null name
// throws NullPointerException, no open archive IOException. Caller holds
// the lock.
int findMember(ArchiveState& state, const ZStringPtr& name)
{
    if (name.isNull())
        throwCode(ZExceptionBase::NullPointerException);
    if (!state.open)
        throwCode(ZExceptionBase::IOException);
    return lookUp(state, name);
}

} // namespace

// Unsigned arithmetic makes overflow wrap. "ab" gives 31 * 97 + 98 = 3105; a byte 0xE9 is added as
// -23.
int32_t Z7zipInputStream::hashName(const std::string& bytes)
{
    uint32_t h = 0;
    for (char c : bytes)
        h = 31u * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return static_cast<int32_t>(h);
}

namespace {

// Builds the member index over the open reader. Caller holds the lock.
void indexMembers(ArchiveState& state)
{
    // Two passes: the bucket count must be known before an entry can be placed. With as many
    // buckets as members, a bucket holds one entry on average.
    const std::vector<parchive::Member>& members = state.reader.members();
    int count = 0;
    for (const parchive::Member& m : members) {
        if (!m.directory)
            ++count;
    }
    state.memberCount = count;
    state.buckets.assign(static_cast<size_t>(count), std::vector<IndexEntry>());
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].directory)
            continue;
        int32_t hash = Z7zipInputStream::hashName(narrow(members[i].units));
        state.buckets[static_cast<size_t>(bucketOf(hash, count))].push_back(
            IndexEntry{hash, static_cast<int>(i)});
    }
}

} // namespace

void Z7zipInputStream::openArchive(ZStringPtr name, ZStringPtr password)
{
    ArchiveState& state = archive();
    std::lock_guard<std::mutex> guard(state.lock);
    // The old archive goes before the name is checked, so a failed call leaves no archive open.
    if (state.open)
        closeLocked(state);
    if (name.isNull())
        throwCode(ZExceptionBase::NullPointerException);
    try {
        if (!state.reader.open(ZFileInputStream::pathOf(name)))
            throwCode(ZExceptionBase::IOException);
        // Running out of memory here may leave a partial index, which the handler clears.
        indexMembers(state);
    } catch (const std::bad_alloc&) {
        closeLocked(state);
        throwCode(ZExceptionBase::IOException);
    }
    // Set last, so lookups refuse the archive until its index is complete.
    state.open = true;
}

void Z7zipInputStream::closeArchive()
{
    ArchiveState& state = archive();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.open)
        closeLocked(state);
}

bool Z7zipInputStream::isArchiveOpen()
{
    ArchiveState& state = archive();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.open;
}

Z7zipInputStreamPtr Z7zipInputStream::open(ZStringPtr name)
{
    ArchiveState& state = archive();
    std::lock_guard<std::mutex> guard(state.lock);
    Z7zipInputStreamPtr stream;
    try {
        int member = findMember(state, name);
        if (member < 0)
            throwCode(ZExceptionBase::IOException);
        stream = new Z7zipInputStream();
        // Reached only for a name that was found; a missing name leaves the earlier failure on
        // record.
        state.lastFailure = parchive::Failure::none;
        if (!state.reader.extract(member, &stream->data)) {
            state.lastFailure = state.reader.lastFailure();
            throwCode(ZExceptionBase::IOException);
        }
        // size and pos are int, so a member of 2147483648 bytes or more cannot be served.
        if (stream->data.size() > 0x7FFFFFFF) {
            state.lastFailure = parchive::Failure::unsupported;
            throwCode(ZExceptionBase::IOException);
        }
    } catch (const std::bad_alloc&) {
        state.lastFailure = parchive::Failure::memory;
        throwCode(ZExceptionBase::IOException);
    }
    stream->start = 0;
    stream->size = static_cast<int>(stream->data.size());
    stream->pos = 0;
    return stream;
}

int Z7zipInputStream::getMemberSize(ZStringPtr name)
{
    ArchiveState& state = archive();
    std::lock_guard<std::mutex> guard(state.lock);
    int member = -1;
    // Building the lookup key can run out of memory, which callers see as IOException; the
    // recorded failure is untouched.
    try {
        member = findMember(state, name);
    } catch (const std::bad_alloc&) {
        throwCode(ZExceptionBase::IOException);
    }
    if (member < 0)
        return -1;
    std::int64_t size = state.reader.members()[static_cast<size_t>(member)].size;
    // Sizes beyond the int range are reported as 2147483647.
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
}

ZStringPtr Z7zipInputStream::lastFailure()
{
    ArchiveState& state = archive();
    std::lock_guard<std::mutex> guard(state.lock);
    switch (state.lastFailure) {
    case parchive::Failure::none:
        return ZStringPtr(L"");
    case parchive::Failure::unsupported:
        return ZStringPtr(L"it is packed with a method this reader does not know");
    case parchive::Failure::damaged:
        return ZStringPtr(L"its packed data does not unpack");
    case parchive::Failure::checksum:
        return ZStringPtr(L"its bytes do not match their checksum");
    case parchive::Failure::memory:
        break;
    }
    return ZStringPtr(L"there is not the memory to unpack it");
}

Z7zipInputStream::Z7zipInputStream() : start(0), size(0), pos(0)
{
}

Z7zipInputStream::~Z7zipInputStream()
{
}

int Z7zipInputStream::available()
{
    return size - pos;
}

int Z7zipInputStream::read(void* memory, int n)
{
    checkMemory(memory, n);
    // Tested before the end of the data, so asking for 0 bytes there answers 0, not -1.
    if (n == 0)
        return 0;
    // With size 10, pos 8 and n 5, this reads 2 bytes; the next call answers -1.
    int m = size - pos < n ? size - pos : n;
    if (m <= 0)
        return -1;
    std::memcpy(memory, data.data() + start + pos, static_cast<size_t>(m));
    pos += m;
    return m;
}

int Z7zipInputStream::read(ZbyteArrayPtr array, int offset, int n)
{
    checkRange(array, offset, n);
    if (n == 0)
        return 0;
    return read(static_cast<void*>(array->bytes() + offset), n);
}

int Z7zipInputStream::read()
{
    if (pos >= size)
        return -1;
    // The elements are unsigned, so a byte 0xFF answers 255 and cannot be mistaken for the end.
    return data[static_cast<size_t>(start + pos++)];
}

void Z7zipInputStream::close()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<std::uint8_t>().swap(data);
    start = 0;
    size = 0;
    pos = 0;
}

void Z7zipInputStream::reset()
{
    pos = 0;
}

jlong Z7zipInputStream::skip(jlong n)
{
    if (n <= 0)
        return 0;
    jlong left = size - pos;
    // Taking the minimum as jlong keeps the int cast below in range: size 10, pos 7 and n 5 skips
    // 3.
    jlong step = n < left ? n : left;
    pos += static_cast<int>(step);
    return step;
}

ZObject* Z7zipInputStream::finalize()
{
    close();
    return this;
}

} // namespace io
} // namespace zdr
