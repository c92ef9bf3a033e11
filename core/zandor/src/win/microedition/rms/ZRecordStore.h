#ifndef ZRECORDSTORE_H
#define ZRECORDSTORE_H

#include <cstdint>
#include <functional>

#include "ZObject.h"
#include "ZbyteArray.h"

namespace zdr {
namespace microedition {
namespace rms {

class ZRecordStore;
using ZRecordStorePtr = lang::ZPtr<ZRecordStore>;

// A named store of numbered binary records, kept as one registry key under
// HKEY_CURRENT_USER "Software\Morvane\<application name>\<store name>";
// each record is a REG_BINARY value named by its decimal id (from 1).
// A store is closed when its last holder releases it.
class ZRecordStore : public lang::ZObject {
public:
    // A null name throws IllegalArgumentException; a missing store that is
    // not created RecordStoreNotFoundException; any other failure
    // RecordStoreException.
    static ZRecordStorePtr openRecordStore(lang::ZStringPtr name, bool createIfNecessary);
    // Deletes the store with its records; failure throws RecordStoreNotFoundException.
    static void deleteRecordStore(lang::ZStringPtr name);

    // Where the application name comes from (the host's "app.name"
    // property); without a source, or when it answers null, the name reads "null".
    static void setApplicationNameSource(std::function<lang::ZStringPtr()> source);
    // The registry path of a store's key.
    static lang::ZStringPtr keyPathOf(lang::ZStringPtr name);

    ~ZRecordStore() override;

    // 1 + the largest id among all value names (a name that is not a
    // number counts as 0); 1 for an empty store.
    int getNextRecordID();
    int getNumRecords();
    // Writes a new record of the smaller of numBytes and length - offset
    // bytes from data[offset] and answers its id, chosen in the same write
    // transaction (processes adding at once get different ids); null data
    // answers the next id and writes nothing. A store deleted under this
    // handle throws RecordStoreNotOpenException here and in every
    // operation below.
    int addRecord(lang::ZbyteArrayPtr data, int offset, int numBytes);
    // Overwrites record id; a missing record throws InvalidRecordIDException.
    void setRecord(int id, lang::ZbyteArrayPtr data, int offset, int numBytes);
    int getRecordSize(int id);
    lang::ZbyteArrayPtr getRecord(int id);

    lang::ZStringPtr name;
    std::uint32_t key;  // the open registry key; 0 while not open

private:
    explicit ZRecordStore(lang::ZStringPtr name);
    int64_t largestRecordID();
    void checkOpen();
    // the bytes [offset, offset + min(numBytes, length - offset)) of data
    static std::vector<std::uint8_t> slice(const lang::ZbyteArrayPtr& data, int offset, int numBytes);
};

} // namespace rms
} // namespace microedition
} // namespace zdr

#endif
