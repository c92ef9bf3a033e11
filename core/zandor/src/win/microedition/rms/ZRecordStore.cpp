/*
 * Stores numbered byte records as values of one registry key per store and turns registry result
 * codes into thrown exceptions. openRecordStore builds the key path from the application name and
 * the store name and leaves the open key in the object; the record methods work through that key
 * until the destructor closes it. Exceptions are thrown as pointers made with new, so whoever
 * catches one must delete it. The application name source is shared by the whole process and
 * guarded by a lock.
 */
#include "ZRecordStore.h"

#include <mutex>
#include <string>
#include <vector>

#include "PlatformRegistry.h"

using namespace zdr::lang;
namespace reg = platform::registry;

namespace zdr {
namespace microedition {
namespace rms {

namespace {

const int kMaxRecordID = 0x7FFFFFFF;

[[noreturn]] void throwCode(int code)
{
    throw new ZExceptionBase(code);
}

std::mutex sourceLock;

std::function<ZStringPtr()>& nameSource()
{
    // Never deleted, so no destructor runs on it at exit while other code may still ask for the
    // name.
    static std::function<ZStringPtr()>* source = new std::function<ZStringPtr()>();
    return *source;
}

ZStringPtr applicationName()
{
    std::function<ZStringPtr()> source;
    {
        // The source is copied under the lock and called after it is released. It may then call
        // setApplicationNameSource itself without blocking on a mutex that is not recursive.
        std::lock_guard<std::mutex> guard(sourceLock);
        source = nameSource();
    }
    return source ? source() : ZStringPtr();
}

// A registry call's failure as the store's exception: a store deleted
// under an open handle is no longer open.
[[noreturn]] void throwFor(int rc, int otherwise)
{
    throwCode(rc == reg::kKeyDeleted ? ZExceptionBase::RecordStoreNotOpenException : otherwise);
}

std::string valueNameOf(int id)
{
    return std::to_string(id);
}

} // namespace

void ZRecordStore::setApplicationNameSource(std::function<ZStringPtr()> source)
{
    std::lock_guard<std::mutex> guard(sourceLock);
    nameSource() = std::move(source);
}

ZStringPtr ZRecordStore::keyPathOf(ZStringPtr name)
{
    // The application name is asked for anew on each call. A store opened before the source is set
    // therefore lies under another key than the same name opened afterwards.
    return ZStringPtr(L"Software\\Morvane\\") + applicationName() + L"\\" + name;
}

ZRecordStorePtr ZRecordStore::openRecordStore(ZStringPtr name, bool createIfNecessary)
{
    if (name.isNull())
        throwCode(ZExceptionBase::IllegalArgumentException);
    // Made before the key is opened. If a throw follows, the pointer frees the object, whose key
    // is still 0, so the destructor closes nothing.
    ZRecordStorePtr store = new ZRecordStore(name);
    std::string path = keyPathOf(name)->toUtf8();
    reg::Key key = 0;
    int rc = reg::openKey(reg::HKEY_CURRENT_USER, path, &key);
    // Creation is tried after any failed open, not just a missing key, and its result replaces the
    // first one for the checks below.
    if (rc != reg::kSuccess && createIfNecessary)
        rc = reg::createKey(reg::HKEY_CURRENT_USER, path, &key);
    if (rc == reg::kNotFound)
        throwCode(ZExceptionBase::RecordStoreNotFoundException);
    if (rc != reg::kSuccess)
        throwCode(ZExceptionBase::RecordStoreException);
    store->key = key;
    return store;
}

void ZRecordStore::deleteRecordStore(ZStringPtr name)
{
    if (name.isNull())
        throwCode(ZExceptionBase::IllegalArgumentException);
    if (reg::deleteKey(reg::HKEY_CURRENT_USER, keyPathOf(name)->toUtf8()) != reg::kSuccess)
        throwCode(ZExceptionBase::RecordStoreNotFoundException);
}

ZRecordStore::ZRecordStore(ZStringPtr name) : name(name), key(0)
{
}

ZRecordStore::~ZRecordStore()
{
    if (key != 0)
        reg::closeKey(key);
    key = 0;
}

void ZRecordStore::checkOpen()
{
    // Finds only a handle that holds no key. A key deleted elsewhere passes here and shows up as
    // kKeyDeleted from the registry call that follows.
    if (key == 0)
        throwCode(ZExceptionBase::RecordStoreNotOpenException);
}

int64_t ZRecordStore::largestRecordID()
{
    // Kept in 64 bits, since a value name may be a number larger than an int holds.
    int64_t largest = 0;
    if (key == 0)
        return 0;
    int rc = reg::largestValueNumber(key, &largest);
    if (rc == reg::kKeyDeleted)
        throwFor(rc, ZExceptionBase::RecordStoreException);
    // A failure other than a deleted key, or a negative number, counts as no records, which makes
    // the next id 1.
    return rc == reg::kSuccess && largest > 0 ? largest : 0;
}

int ZRecordStore::getNextRecordID()
{
    int64_t largest = largestRecordID();
    // Stops at the top instead of overflowing: 2147483646 gives 2147483647, and 2147483647 gives
    // itself again.
    return largest >= kMaxRecordID ? kMaxRecordID : static_cast<int>(largest + 1);
}

int ZRecordStore::getNumRecords()
{
    int count = 0;
    if (key == 0 || reg::countValues(key, &count) != reg::kSuccess)
        throwCode(ZExceptionBase::RecordStoreNotOpenException);
    return count;
}

std::vector<std::uint8_t> ZRecordStore::slice(const ZbyteArrayPtr& data, int offset, int numBytes)
{
    int length = data->length > 0 ? data->length : 0;
    // An offset equal to the length is allowed and yields an empty record.
    if (offset < 0 || numBytes < 0 || offset > length)
        throwCode(ZExceptionBase::RecordStoreException);
    // Compared by subtraction, because offset + numBytes could overflow. With length 10, offset 4
    // and numBytes 100, n is 6.
    int n = numBytes < length - offset ? numBytes : length - offset;
    const std::uint8_t* bytes = data->bytes();
    return n > 0 ? std::vector<std::uint8_t>(bytes + offset, bytes + offset + n)
                 : std::vector<std::uint8_t>();
}

int ZRecordStore::addRecord(ZbyteArrayPtr data, int offset, int numBytes)
{
    // Comes before checkOpen, so a store that is not open answers 1 here instead of throwing.
    if (data.isNull())
        return getNextRecordID();
    checkOpen();
    std::vector<std::uint8_t> bytes = slice(data, offset, numBytes);
    // the id is chosen in the write's own transaction, so that another
    // process adding at the same time never takes the same one
    int64_t id = 0;
    int rc = reg::addNumberedValue(key, reg::REG_BINARY, bytes, kMaxRecordID, &id);
    if (rc == reg::kNoMoreItems)
        throwCode(ZExceptionBase::RecordStoreFullException);
    if (rc != reg::kSuccess)
        throwFor(rc, ZExceptionBase::RecordStoreException);
    // The limit passed to the registry call is the largest int, so the cast loses nothing.
    return static_cast<int>(id);
}

void ZRecordStore::setRecord(int id, ZbyteArrayPtr data, int offset, int numBytes)
{
    checkOpen();
    if (data.isNull())
        throwCode(ZExceptionBase::NullPointerException);
    std::vector<std::uint8_t> bytes = slice(data, offset, numBytes);
    // Asked only for existence, with no buffers, so that an unknown id is refused instead of
    // becoming a new record.
    int rc = reg::queryValue(key, valueNameOf(id), nullptr, nullptr);
    if (rc == reg::kNotFound)
        throwCode(ZExceptionBase::InvalidRecordIDException);
    if (rc == reg::kSuccess)
        rc = reg::setValue(key, valueNameOf(id), reg::REG_BINARY, bytes);
    if (rc != reg::kSuccess)
        throwFor(rc, ZExceptionBase::RecordStoreException);
}

int ZRecordStore::getRecordSize(int id)
{
    checkOpen();
    std::vector<std::uint8_t> bytes;
    int rc = reg::queryValue(key, valueNameOf(id), nullptr, &bytes);
    // A missing record is reported as RecordStoreException here and in getRecord, unlike in
    // setRecord.
    if (rc != reg::kSuccess)
        throwFor(rc, ZExceptionBase::RecordStoreException);
    return static_cast<int>(bytes.size());
}

ZbyteArrayPtr ZRecordStore::getRecord(int id)
{
    checkOpen();
    std::vector<std::uint8_t> bytes;
    int rc = reg::queryValue(key, valueNameOf(id), nullptr, &bytes);
    if (rc != reg::kSuccess)
        throwFor(rc, ZExceptionBase::RecordStoreException);
    return new ZbyteArray(static_cast<int>(bytes.size()), bytes.data());
}

} // namespace rms
} // namespace microedition
} // namespace zdr
