/*
 * Keeps a fixed number of places, each with a name and a row of scores, in memory, and saves them
 * with the player's name as record 1 of a record store. Call init first: it creates the arrays the
 * other methods index and the size that a stored record must match. load then replaces the table
 * if the record decodes, insert and addScore change it, and save writes the fields in the order
 * readRecord reads them. getSubmitUrl turns the same table into a request address, sending each
 * distinct name once.
 */
#include "HiscoreTable.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "ZByteArrayInputStream.h"
#include "ZByteArrayOutputStream.h"
#include "ZDataInputStream.h"
#include "ZDataOutputStream.h"
#include "ZExceptionBase.h"
#include "ZRecordStore.h"

namespace quorvia {

using zdr::io::ZByteArrayInputStream;
using zdr::io::ZByteArrayOutputStream;
using zdr::io::ZByteArrayOutputStreamPtr;
using zdr::io::ZDataInputStream;
using zdr::io::ZDataInputStreamPtr;
using zdr::io::ZDataOutputStream;
using zdr::io::ZDataOutputStreamPtr;
using zdr::lang::ZbyteArrayPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZintArray;
using zdr::lang::ZintArray2d;
using zdr::lang::ZintArray2dPtr;
using zdr::lang::ZintArrayPtr;
using zdr::lang::ZString;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringBuffer;
using zdr::lang::ZStringPtr;
using zdr::microedition::rms::ZRecordStore;
using zdr::microedition::rms::ZRecordStorePtr;

const char* const HiscoreTable::DEFAULT_SCORE_SERVER = "127.0.0.1:8080";
const char* const HiscoreTable::SCORE_SERVER_VARIABLE = "QUORVIA_SCORE_SERVER";

namespace {

// Lets an exception of the Exception family end the operation quietly.
void swallowException(ZExceptionBase* e)
{
    // Exceptions are thrown by pointer, so whoever ends one must free it; one of another family is
    // passed on undeleted to the caller.
    if (!e->isA(ZExceptionBase::Exception)) {
        throw e;
    }
    delete e;
}

}  // namespace

void HiscoreTable::init(ZStringPtr store, int entries, ZStringPtr emptyName, int game, ZStringPtr table)
{
    names = new ZStringArray(entries);
    for (int i = 0; i < entries; i++) {
        names->at(i) = emptyName;
    }
    // qualifies reads element 0 of every row without a null check, so each place gets a one-score
    // row from the start.
    scores = new ZintArray2d(entries, 1);
    storeName = store;
    size = entries;
    defaultName = emptyName;
    gameId = game;
    tableId = table;
    reply = new ZStringBuffer();
    submitted = false;
    playerName = ZStringPtr(L"");
}

void HiscoreTable::load()
{
    try {
        // With false, a store that does not exist is not created; the open throws instead, and the
        // table keeps what init put there.
        ZRecordStorePtr store = ZRecordStore::openRecordStore(storeName, false);
        if (store->getNumRecords() > 0) {
            // Record ids in a record store start at 1, and save keeps everything in that first
            // record.
            readRecord(store->getRecord(1));
        }
    } catch (ZExceptionBase* e) {
        swallowException(e);
    }
}

// Decodes the whole record first; the table takes it only when it is
// complete and has one entry per place with at least one score each.
void HiscoreTable::readRecord(ZbyteArrayPtr record)
{
    // The layout is an int count, that many names, then for each place a length byte and its
    // scores as ints, and last the player's name. A record that ends early throws from one of the
    // reads, before any member is assigned.
    ZDataInputStreamPtr in = new ZDataInputStream(new ZByteArrayInputStream(record));
    int n = in->readInt();
    // A record saved with 10 places is ignored by a table initialised with 5, since the other
    // methods use both size and the array lengths.
    if (n != size) {
        return;
    }
    ZStringArrayPtr newNames = new ZStringArray(n);
    for (int i = 0; i < n; i++) {
        newNames->at(i) = in->readUTF();
    }
    ZintArray2dPtr newScores = new ZintArray2d(n);
    for (int i = 0; i < n; i++) {
        // The length is one signed byte, so a row can hold 1 to 127 scores; any other value drops
        // the whole record.
        int k = in->readByte();
        if (k < 1) {
            return;
        }
        ZintArrayPtr row = new ZintArray(k);
        for (int j = 0; j < k; j++) {
            row->data[j] = in->readInt();
        }
        newScores->at(i) = row;
    }
    ZStringPtr newPlayer = in->readUTF();
    names = newNames;
    scores = newScores;
    playerName = newPlayer;
}

void HiscoreTable::save()
{
    try {
        ZRecordStorePtr store = ZRecordStore::openRecordStore(storeName, true);
        ZByteArrayOutputStreamPtr bytes = new ZByteArrayOutputStream();
        ZDataOutputStreamPtr out = new ZDataOutputStream(bytes);
        int n = names->length;
        out->writeInt(n);
        for (int i = 0; i < n; i++) {
            out->writeUTF(names->get(i));
        }
        for (int i = 0; i < n; i++) {
            ZintArrayPtr row = scores->get(i);
            int k = row.isNull() ? 0 : row->length;
            out->write(k);
            for (int j = 0; j < k; j++) {
                out->writeInt(row->data[j]);
            }
        }
        // Going through getName turns a null player name into an empty string, so there is always
        // a string to write.
        out->writeUTF(getName());
        ZbyteArrayPtr data = bytes->toByteArray();
        // The first save adds the record, which gets id 1 in a new store; later saves overwrite
        // it, so the store does not grow.
        if (store->getNumRecords() > 0) {
            store->setRecord(1, data, 0, data->length);
        } else {
            store->addRecord(data, 0, data->length);
        }
    } catch (ZExceptionBase* e) {
        swallowException(e);
    }
}

// Starts at the last place, where insert leaves the lowest score, so a score that qualifies is
// normally found at once. An equal score does not qualify, matching insert: with 50, 30, 10, a
// score of 10 fails and 11 passes.
bool HiscoreTable::qualifies(int score)
{
    for (int i = names->length - 1; i >= 0; i--) {
        ZintArrayPtr row = scores->get(i);
        if (row->data[0] < score) {
            return true;
        }
    }
    return false;
}

// Places the entry at the first row whose leading score is lower, so on a tie the older entry
// stays ahead. Inserting 30 into 50, 30, 10 passes over the first two and takes the third place,
// and 10 drops out. When no row is lower the table stays unchanged.
void HiscoreTable::insert(ZStringPtr name, ZintArrayPtr scoreList)
{
    if (scoreList.isNull()) {
        return;
    }
    int a = scoreList->at(0);
    int n = names->length;
    for (int i = 0; i < n; i++) {
        ZintArrayPtr row = scores->get(i);
        if (row.isNull() || row->at(0) >= a) {
            continue;
        }
        // Moves from the bottom up so that each place is copied before it is overwritten; the last
        // entry falls off.
        for (int j = n - 1; j > i; j--) {
            names->at(j) = names->at(j - 1);
            scores->at(j) = scores->at(j - 1);
        }
        names->at(i) = name;
        scores->at(i) = scoreList;
        return;
    }
}

void HiscoreTable::addScore(ZStringPtr name, int score)
{
    ZintArrayPtr list = new ZintArray(1);
    list->data[0] = score;
    insert(name, list);
}

void HiscoreTable::setName(ZStringPtr name)
{
    playerName = name;
}

ZStringPtr HiscoreTable::getName()
{
    return playerName.isNull() ? ZStringPtr(L"") : playerName;
}

ZStringPtr HiscoreTable::encode(ZStringPtr text)
{
    static const char digits[] = "0123456789ABCDEF";
    ZByteArrayOutputStreamPtr bytes = new ZByteArrayOutputStream();
    ZDataOutputStreamPtr out = new ZDataOutputStream(bytes);
    out->writeUTF(text);
    ZbyteArrayPtr data = bytes->toByteArray();
    std::string encoded;
    // writeUTF puts a two-byte length before the text, which is skipped here: "A" is written as 00
    // 01 41 and becomes "%41".
    for (int i = 2; i < data->length; i++) {
        // Without the unsigned cast, a byte above 127 could be negative and index outside digits.
        unsigned char b = static_cast<unsigned char>(data->data[i]);
        encoded += '%';
        encoded += digits[b >> 4];
        encoded += digits[b & 15];
    }
    return ZString::fromUtf8(encoded);
}

// A host name or address with an optional port: letters, digits and
// ".-_:[]" only, so the setting cannot add a path, a query or a header.
static bool isHostAndPort(const std::string& text)
{
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (!plain && std::string(".-_:[]").find(c) == std::string::npos) {
            return false;
        }
    }
    return true;
}

ZStringPtr HiscoreTable::getScoreServerHost()
{
    const char* value = std::getenv(SCORE_SERVER_VARIABLE);
    // getenv returns null for an unset variable, which std::string must not be built from; the
    // empty string used instead fails isHostAndPort, so the default applies.
    std::string host = value == nullptr ? std::string() : std::string(value);
    if (!isHostAndPort(host)) {
        host = DEFAULT_SCORE_SERVER;
    }
    return ZString::fromUtf8(host);
}

ZStringPtr HiscoreTable::getSubmitUrl()
{
    ZStringPtr url = ZStringPtr(L"http://") + getScoreServerHost() + L"/servlet/submit_scores_pos?";
    url = url + L"id=" + gameId + L"&table=" + tableId + L"&count=" + size + L"&tmp=" + encode(defaultName);
    int sent = 0;
    for (int j = 0; j < size && j < names->length; j++) {
        ZStringPtr name = names->get(j);
        bool repeated = false;
        for (int k = 0; k < j && !repeated; k++) {
            // Only the first, and so best, place of a name is sent. Names A, B, A give n0 for A
            // and n1 for B; sent numbers the pairs without gaps.
            repeated = name->equals(names->get(k));
        }
        if (repeated) {
            continue;
        }
        ZintArrayPtr row = scores->get(j);
        url = url + L"&n" + sent + L"=" + encode(name) + L"&s" + sent + L"=" + row->at(0);
        sent++;
    }
    // Encoded names hold no spaces, so this affects only text added as it is, such as tableId.
    return url->replace(L' ', L'_');
}

}  // namespace quorvia
