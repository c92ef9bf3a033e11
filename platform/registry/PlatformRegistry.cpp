/*
 * Keeps a tree of keys with named, typed values in one SQLite file. Opening or creating a key
 * cleans its path, finds its row id and hands out a number that the Store maps back to that row.
 * Value calls go through onKey and its variants, which take the lock, look the number up, fetch
 * the connection and run the SQL given as a body. storeMutex orders the threads of this process,
 * and write transactions order the processes sharing the file. Keys may be deleted while numbers
 * for them are still open, so calls check for that by row id.
 */
#include "PlatformRegistry.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace registry {

namespace {

// SQLite waits up to ten seconds for another process's lock before a call fails as busy.
const int kBusyTimeoutMs = 10000;

void closeStoreAtExit();

// id is fixed when the key is opened. AUTOINCREMENT does not reuse ids, so a key deleted and
// created again under the same path gets a new id, and numbers opened before stay dead.
struct OpenKey {
    Root root;
    std::string path;
    sqlite3_int64 id;
};

// Guarded by storeMutex. owner is the process that opened db; after a fork it differs from getpid
// and marks the connection as the parent's. Key numbers start at 1 because 0 stands for no key.
struct Store {
    sqlite3* db = nullptr;
    pid_t owner = 0;
    std::string folderName = "quorvia";
    std::map<Key, OpenKey> keys;
    Key nextKey = 1;
};

std::mutex storeMutex;

Store& store() {
    static Store* theStore = new Store();  // outlives every static destructor
    return *theStore;
}

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    // A failed prepare leaves stmt_ null. Binding to a null statement just returns an error code
    // and step answers SQLITE_ERROR, so callers may bind without asking ok and test the step
    // alone.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    void bind(int i, sqlite3_int64 v) { sqlite3_bind_int64(stmt_, i, v); }
    void bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as the std::to_string
        // result in addNumberedValue may be bound. Parameters count from 1, result columns from 0.
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int i, const std::vector<std::uint8_t>& v) {
        // an empty blob is still a blob, not NULL
        sqlite3_bind_blob(stmt_, i, v.empty() ? "" : static_cast<const void*>(v.data()),
                          static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    sqlite3_int64 integer(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) {
        // The text is fetched before its length, since fetching may convert the value and change
        // the byte count. Using the length keeps embedded zero bytes.
        const unsigned char* t = sqlite3_column_text(stmt_, col);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    std::vector<std::uint8_t> blob(int col) {
        const std::uint8_t* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, col));
        int n = sqlite3_column_bytes(stmt_, col);
        // SQLite returns a null pointer for an empty blob, which becomes an empty vector.
        return b ? std::vector<std::uint8_t>(b, b + n) : std::vector<std::uint8_t>();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The type and data columns of a value row, from column `first` on; null targets are skipped.
void copyTypeAndData(Statement& q, int first, int* type, std::vector<std::uint8_t>* data) {
    if (type != nullptr) {
        *type = static_cast<int>(q.integer(first));
    }
    if (data != nullptr) {
        *data = q.blob(first + 1);
    }
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A write transaction that rolls back unless committed.
class WriteTransaction {
public:
    // IMMEDIATE takes the write lock at the start, so what the transaction reads cannot be changed
    // by another process before it writes.
    explicit WriteTransaction(sqlite3* db) : db_(db) { open_ = exec(db_, "BEGIN IMMEDIATE"); }
    ~WriteTransaction() {
        if (open_) {
            exec(db_, "ROLLBACK");
        }
    }
    bool ok() const { return open_; }
    bool commit() {
        if (!open_) {
            return false;
        }
        if (!exec(db_, "COMMIT")) {
            return false;  // the destructor rolls back
        }
        open_ = false;
        return true;
    }

private:
    sqlite3* db_;
    bool open_ = false;
};

// The search starts at 1 to skip the leading slash: "/a/b/c" makes "/a" and "/a/b", and the last
// part is left for the file. Results are ignored because existing folders are the usual case; a
// folder that is really missing shows when the database is opened.
void makeFolders(const std::string& filePath) {
    for (std::string::size_type at = filePath.find('/', 1); at != std::string::npos;
         at = filePath.find('/', at + 1)) {
        ::mkdir(filePath.substr(0, at).c_str(), 0700);
    }
}

// The first usable setting wins: a full file path from the environment, then an absolute
// XDG_DATA_HOME, then HOME. With HOME=/home/u, no XDG_DATA_HOME and folder name f the answer is
// /home/u/.local/share/f/registry.sqlite.
std::string chooseStorePath(const std::string& folderName) {
    const char* named = std::getenv("QUORVIA_REGISTRY");
    if (named != nullptr && named[0] != '\0') {
        return named;
    }
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    return base + "/" + folderName + "/registry.sqlite";
}

// NOCASE on path and name makes look-ups and the UNIQUE rules ignore ASCII case. seq records the
// order of insertion, which the listing calls follow. No foreign key ties values to keys, so
// deleteKey has to remove both.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " root INTEGER NOT NULL,"
    " path TEXT NOT NULL COLLATE NOCASE,"
    " UNIQUE(root, path));"
    "CREATE TABLE IF NOT EXISTS reg_values("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " key_id INTEGER NOT NULL,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(key_id, name));";

// The number a value name reads as, kept beside the values and indexed with
// their key, so that the largest number of a key is one index step away.
// Added to files made before it.
const char* const kNumberColumn =
    "ALTER TABLE reg_values ADD COLUMN number INTEGER"
    " GENERATED ALWAYS AS (CAST(name AS INTEGER)) VIRTUAL";
// The index names the number column, so it can be created only once that column exists.
const char* const kNumberIndex =
    "CREATE INDEX IF NOT EXISTS reg_values_by_number ON reg_values(key_id, number)";

bool hasNumberColumn(sqlite3* db) {
    // Preparing alone fails when the column is missing, so the statement is not stepped.
    Statement probe(db, "SELECT number FROM reg_values LIMIT 0");
    return probe.ok();
}

// Creates the tables, or brings an older file's up to date. Caller holds a
// write transaction.
bool makeSchema(sqlite3* db) {
    return exec(db, kSchema) && (hasNumberColumn(db) || exec(db, kNumberColumn)) && exec(db, kNumberIndex);
}

// The connection of this process, opened at first use (and again in a child
// after fork, which must not use its parent's connection). Caller holds the lock.
sqlite3* database() {
    Store& s = store();
    // Compared on each call, since a fork copies the Store with the parent's db still set.
    if (s.db != nullptr && s.owner == ::getpid()) {
        return s.db;
    }
    s.db = nullptr;  // a parent's connection is left alone, never closed here
    std::string path = chooseStorePath(s.folderName);
    makeFolders(path);
    sqlite3* db = nullptr;
    // NOMUTEX switches off SQLite's own locking of the connection; it is used only under
    // storeMutex.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still returns a handle that has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Set before the statements below, so that they too wait when another process holds the file.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // WAL lets readers go on while one process writes. The results are not checked, as the store
    // also works in another journal mode.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    {
        // The probe for the number column and the ALTER run under one write lock, so two processes
        // starting together cannot both add it.
        WriteTransaction tx(db);
        if (!tx.ok() || !makeSchema(db) || !tx.commit()) {
            sqlite3_close(db);
            return nullptr;
        }
    }
    // Stored only once the tables are ready, so after a failed open the next call tries again from
    // the start.
    s.db = db;
    s.owner = ::getpid();
    static bool closesAtExit = false;
    // Registered once even if the store is closed and reopened. A forked child inherits both the
    // registration and this flag.
    if (!closesAtExit) {
        closesAtExit = true;
        std::atexit(closeStoreAtExit);
    }
    return db;
}

// Backslash-separated path without empty parts.
std::string normalizePath(const std::string& path) {
    std::string out;
    std::string part;
    // The loop runs one step past the end so that the last part is added too. "\A\\B\" becomes
    // "A\B"; a forward slash is an ordinary character.
    for (std::string::size_type i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            if (!part.empty()) {
                if (!out.empty()) {
                    out += '\\';
                }
                out += part;
                part.clear();
            }
        } else {
            part += path[i];
        }
    }
    return out;
}

bool validRoot(Root root) {
    return root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE;
}

// The id of the key, 0 when absent, -1 on failure.
sqlite3_int64 findKeyId(sqlite3* db, Root root, const std::string& path) {
    Statement q(db, "SELECT id FROM reg_keys WHERE root = ?1 AND path = ?2");
    if (!q.ok()) {
        return -1;
    }
    q.bind(1, static_cast<sqlite3_int64>(root));
    q.bind(2, path);
    int rc = q.step();
    if (rc == SQLITE_ROW) {
        // Ids start at 1, which leaves 0 free to mean absent.
        return q.integer(0);
    }
    return rc == SQLITE_DONE ? 0 : -1;
}

bool keyExists(sqlite3* db, sqlite3_int64 id) {
    Statement q(db, "SELECT 1 FROM reg_keys WHERE id = ?1");
    q.bind(1, id);
    return q.step() == SQLITE_ROW;
}

// Each open gets its own number, even for a path that is already open, so closing one leaves the
// others usable. The number 0 is skipped because openKeyAt hands it out on failure.
Key remember(Root root, const std::string& path, sqlite3_int64 id) {
    Store& s = store();
    Key key = s.nextKey++;
    if (s.nextKey == 0) {
        s.nextKey = 1;
    }
    s.keys[key] = OpenKey{root, path, id};
    return key;
}

// The pointer leads into the map, so it may be used only while storeMutex is held; closeKey erases
// entries.
const OpenKey* lookup(Key key) {
    Store& s = store();
    auto it = s.keys.find(key);
    return it == s.keys.end() ? nullptr : &it->second;
}

// Runs body(db, keyId) for a value call, holding the lock, on the open key
// and the connection; answers the body's code, or kInvalidParameter for a
// key that is not open and kGeneralFailure when the store does not open.
template <typename Body>
int onKey(Key key, Body body) {
    // The mutex is not recursive, so a body must not call a public function of this file that
    // locks it again.
    std::lock_guard<std::mutex> lock(storeMutex);
    // Looked up before the connection is fetched, so a number that is not open does not create the
    // store file.
    const OpenKey* open = lookup(key);
    if (open == nullptr) {
        return kInvalidParameter;
    }
    sqlite3* db = database();
    if (db == nullptr) {
        return kGeneralFailure;
    }
    return body(db, open->id);
}

// As onKey, but kKeyDeleted without running the body when the key was deleted.
template <typename Body>
int onLiveKey(Key key, Body body) {
    return onKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        return keyExists(db, keyId) ? body(db, keyId) : kKeyDeleted;
    });
}

// Runs body(db, keyId) inside a write transaction, committed when the body
// answers kSuccess and rolled back otherwise.
template <typename Body>
int writeOnKey(Key key, Body body) {
    return onKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        WriteTransaction tx(db);
        if (!tx.ok()) {
            return kGeneralFailure;
        }
        // The body's statements end with the body, so none is still running when the transaction
        // commits or rolls back.
        int rc = body(db, keyId);
        if (rc != kSuccess) {
            return rc;
        }
        return tx.commit() ? kSuccess : kGeneralFailure;
    });
}

// As writeOnKey, but kKeyDeleted, writing nothing, when the key was deleted
// (checked inside the transaction, so no other process deletes it meanwhile).
template <typename Body>
int writeOnLiveKey(Key key, Body body) {
    return writeOnKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        // Answering kKeyDeleted makes writeOnKey leave without a commit, and the transaction rolls
        // back.
        return keyExists(db, keyId) ? body(db, keyId) : kKeyDeleted;
    });
}

// Inserts the key and every missing key above it; answers its id or -1.
sqlite3_int64 insertKeyChain(sqlite3* db, Root root, const std::string& path) {
    // For "A\B\C" the recursion climbs until it finds a key or reaches "A", then inserts
    // downwards, so a parent's row exists before its child's. An id other than 0 is either an
    // existing key or the failure -1, and both are passed up as they are. The empty path has no
    // parent and gets a row of its own.
    sqlite3_int64 id = findKeyId(db, root, path);
    if (id != 0) {
        return id;
    }
    std::string::size_type last = path.rfind('\\');
    if (last != std::string::npos && insertKeyChain(db, root, path.substr(0, last)) < 0) {
        return -1;
    }
    Statement ins(db, "INSERT INTO reg_keys(root, path) VALUES(?1, ?2)");
    ins.bind(1, static_cast<sqlite3_int64>(root));
    ins.bind(2, path);
    if (ins.step() != SQLITE_DONE) {
        return -1;
    }
    return sqlite3_last_insert_rowid(db);
}

// Inserts the key chain in one transaction; answers the key's id or -1.
sqlite3_int64 createKeyChain(sqlite3* db, Root root, const std::string& path) {
    // One transaction covers the whole chain, so a failure halfway leaves no parents behind. When
    // the key already exists nothing is inserted, and the commit is empty.
    WriteTransaction tx(db);
    if (!tx.ok()) {
        return -1;
    }
    sqlite3_int64 id = insertKeyChain(db, root, path);
    return id >= 0 && tx.commit() ? id : -1;
}

// Opens the key; with create, creates it and every missing key above it first.
int openKeyAt(Root root, const std::string& path, Key* key, bool create) {
    if (key == nullptr || !validRoot(root)) {
        return kInvalidParameter;
    }
    *key = 0;
    std::lock_guard<std::mutex> lock(storeMutex);
    sqlite3* db = database();
    if (db == nullptr) {
        return kGeneralFailure;
    }
    std::string clean = normalizePath(path);
    // Only the search can answer 0; creation ends with an id or -1.
    sqlite3_int64 id = create ? createKeyChain(db, root, clean) : findKeyId(db, root, clean);
    if (id < 0) {
        return kGeneralFailure;
    }
    if (id == 0) {
        return kNotFound;
    }
    *key = remember(root, clean, id);
    return kSuccess;
}

// "a!b%" -> "a!!b!%": the path as a LIKE pattern with '!' as the escape.
std::string likeEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '!' || c == '%' || c == '_') {
            out += '!';
        }
        out += c;
    }
    return out;
}

}  // namespace

int openKey(Root root, const std::string& path, Key* key) {
    return openKeyAt(root, path, key, false);
}

int createKey(Root root, const std::string& path, Key* key) {
    return openKeyAt(root, path, key, true);
}

int closeKey(Key key) {
    std::lock_guard<std::mutex> lock(storeMutex);
    // Forgets the number only; the key and its values stay in the file.
    return store().keys.erase(key) == 1 ? kSuccess : kInvalidParameter;
}

int deleteKey(Root root, const std::string& path) {
    if (!validRoot(root)) {
        return kInvalidParameter;
    }
    std::lock_guard<std::mutex> lock(storeMutex);
    sqlite3* db = database();
    if (db == nullptr) {
        return kGeneralFailure;
    }
    std::string clean = normalizePath(path);
    if (clean.empty()) {
        return kAccessDenied;  // a root stays
    }
    // The backslash before % keeps siblings out: for "ab" the pattern "ab\%" matches "ab\c" but
    // not "abc". An underscore in the name is escaped, so "a_b" gives "a!_b\%". LIKE ignores ASCII
    // case by default, as the path column does.
    std::string below = likeEscape(clean) + "\\%";
    WriteTransaction tx(db);
    if (!tx.ok()) {
        return kGeneralFailure;
    }
    // Searched inside the transaction, so no other process can remove or add the key between this
    // test and the deletes.
    sqlite3_int64 id = findKeyId(db, root, clean);
    if (id < 0) {
        return kGeneralFailure;
    }
    if (id == 0) {
        return kNotFound;
    }
    const char* const where =
        "root = ?1 AND (path = ?2 OR path LIKE ?3 ESCAPE '!')";
    // Values go first, because this statement finds them through the rows in reg_keys. With the
    // keys already gone it would match nothing and leave the values behind.
    std::string dropValues =
        std::string("DELETE FROM reg_values WHERE key_id IN (SELECT id FROM reg_keys WHERE ") +
        where + ")";
    std::string dropKeys = std::string("DELETE FROM reg_keys WHERE ") + where;
    for (const std::string& sql : {dropValues, dropKeys}) {
        Statement del(db, sql.c_str());
        del.bind(1, static_cast<sqlite3_int64>(root));
        del.bind(2, clean);
        del.bind(3, below);
        if (del.step() != SQLITE_DONE) {
            return kGeneralFailure;
        }
    }
    return tx.commit() ? kSuccess : kGeneralFailure;
}

int setValue(Key key, const std::string& name, int type, const std::vector<std::uint8_t>& data) {
    return writeOnLiveKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        // Writing to an existing name replaces type and data but keeps its row, so its place in
        // the listing and the spelling of its name stay as first written.
        Statement put(db,
                      "INSERT INTO reg_values(key_id, name, type, data) VALUES(?1, ?2, ?3, ?4)"
                      " ON CONFLICT(key_id, name) DO UPDATE SET type = excluded.type,"
                      " data = excluded.data");
        put.bind(1, keyId);
        put.bind(2, name);
        put.bind(3, static_cast<sqlite3_int64>(type));
        put.bindBlob(4, data);
        return put.step() == SQLITE_DONE ? kSuccess : kGeneralFailure;
    });
}

int queryValue(Key key, const std::string& name, int* type, std::vector<std::uint8_t>* data) {
    return onKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        Statement q(db, "SELECT type, data FROM reg_values WHERE key_id = ?1 AND name = ?2");
        q.bind(1, keyId);
        q.bind(2, name);
        int rc = q.step();
        if (rc == SQLITE_DONE) {
            // No row can mean a missing value or a deleted key, and a second query tells them
            // apart. A row that is found needs no such check, since deleteKey removes the values
            // with the key.
            return keyExists(db, keyId) ? kNotFound : kKeyDeleted;
        }
        if (rc != SQLITE_ROW) {
            return kGeneralFailure;
        }
        copyTypeAndData(q, 0, type, data);
        return kSuccess;
    });
}

int enumValue(Key key, int index, std::string* name, int* type, std::vector<std::uint8_t>* data) {
    if (index < 0) {
        return kInvalidParameter;
    }
    return onKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        // index is a position, not a fixed number: after the first value is deleted, the former
        // index 1 is index 0. SQLite steps over the skipped rows on each call, so valueNames is
        // cheaper for a full walk. A deleted key has no rows and answers kNoMoreItems.
        Statement q(db,
                    "SELECT name, type, data FROM reg_values WHERE key_id = ?1"
                    " ORDER BY seq LIMIT 1 OFFSET ?2");
        q.bind(1, keyId);
        q.bind(2, static_cast<sqlite3_int64>(index));
        int rc = q.step();
        if (rc == SQLITE_DONE) {
            return kNoMoreItems;
        }
        if (rc != SQLITE_ROW) {
            return kGeneralFailure;
        }
        if (name != nullptr) {
            *name = q.text(0);
        }
        copyTypeAndData(q, 1, type, data);
        return kSuccess;
    });
}

int valueNames(Key key, std::vector<std::string>* names) {
    if (names == nullptr) {
        return kInvalidParameter;
    }
    // Cleared before the key is checked, so old names do not survive a failure. A failure during
    // the walk can leave the names read so far.
    names->clear();
    return onKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        Statement q(db, "SELECT name FROM reg_values WHERE key_id = ?1 ORDER BY seq");
        q.bind(1, keyId);
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            names->push_back(q.text(0));
        }
        return rc == SQLITE_DONE ? kSuccess : kGeneralFailure;
    });
}

namespace {

// The largest number among the key's value names, 0 when none is above 0
// (a name reads as SQLite casts text to an integer); false on failure.
bool queryLargestNumber(sqlite3* db, sqlite3_int64 keyId, sqlite3_int64* largest) {
    // An aggregate answers one row even for a key without values, so anything but a row is a
    // failure. The names "3", "12" and "x" give 12; "-5" alone gives 0.
    Statement q(db, "SELECT max(number) FROM reg_values WHERE key_id = ?1");
    q.bind(1, keyId);
    if (q.step() != SQLITE_ROW) {
        return false;
    }
    sqlite3_int64 found = q.integer(0);  // NULL (no value) reads as 0
    *largest = found > 0 ? found : 0;
    return true;
}

}  // namespace

int largestValueNumber(Key key, std::int64_t* number) {
    if (number == nullptr) {
        return kInvalidParameter;
    }
    *number = 0;
    sqlite3_int64 largest = 0;
    int rc = onLiveKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        return queryLargestNumber(db, keyId, &largest) ? kSuccess : kGeneralFailure;
    });
    if (rc == kSuccess) {
        *number = largest;
    }
    return rc;
}

// Gives the value the next number above the largest in use: with "3" and "7" present the new name
// is "8", and the gaps are not filled. limit is the highest number that can be given out.
int addNumberedValue(Key key, int type, const std::vector<std::uint8_t>& data, std::int64_t limit,
                     std::int64_t* number) {
    if (number == nullptr) {
        return kInvalidParameter;
    }
    *number = 0;
    sqlite3_int64 largest = 0;
    int rc = writeOnLiveKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        // The largest number is read under the same write lock as the insert, so two processes
        // cannot choose the same one.
        if (!queryLargestNumber(db, keyId, &largest)) {
            return kGeneralFailure;
        }
        // This also keeps largest + 1 from overflowing, because largest is below another 64-bit
        // value from here on.
        if (largest >= limit) {
            return kNoMoreItems;
        }
        // No conflict clause is needed: a value already named with this number would have made
        // largest higher.
        Statement put(db, "INSERT INTO reg_values(key_id, name, type, data) VALUES(?1, ?2, ?3, ?4)");
        put.bind(1, keyId);
        put.bind(2, std::to_string(largest + 1));
        put.bind(3, static_cast<sqlite3_int64>(type));
        put.bindBlob(4, data);
        return put.step() == SQLITE_DONE ? kSuccess : kGeneralFailure;
    });
    if (rc == kSuccess) {
        *number = largest + 1;  // only once committed
    }
    return rc;
}

int countValues(Key key, int* count) {
    if (count == nullptr) {
        return kInvalidParameter;
    }
    *count = 0;
    // The live check separates a key without values, which counts 0 with kSuccess, from a deleted
    // one.
    return onLiveKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        Statement q(db, "SELECT count(*) FROM reg_values WHERE key_id = ?1");
        q.bind(1, keyId);
        if (q.step() != SQLITE_ROW) {
            return kGeneralFailure;
        }
        *count = static_cast<int>(q.integer(0));
        return kSuccess;
    });
}

int deleteValue(Key key, const std::string& name) {
    // No live check is needed: the values of a deleted key are gone, so the delete changes no row
    // and the answer is kNotFound.
    return writeOnKey(key, [&](sqlite3* db, sqlite3_int64 keyId) {
        Statement del(db, "DELETE FROM reg_values WHERE key_id = ?1 AND name = ?2");
        del.bind(1, keyId);
        del.bind(2, name);
        if (del.step() != SQLITE_DONE) {
            return kGeneralFailure;
        }
        return sqlite3_changes(db) == 0 ? kNotFound : kSuccess;
    });
}

void setStoreFolderName(const std::string& folder) {
    std::lock_guard<std::mutex> lock(storeMutex);
    // The name must be a single path part; anything else is ignored and the old name stays. A
    // connection that is already open keeps its file, and the new name counts from the next open.
    if (!folder.empty() && folder.find('/') == std::string::npos && folder != "." && folder != "..") {
        store().folderName = folder;
    }
}

std::string storePath() {
    std::lock_guard<std::mutex> lock(storeMutex);
    // Worked out afresh from the environment without opening or creating anything, so it can
    // differ from the file already open if the settings changed.
    return chooseStorePath(store().folderName);
}

namespace {

void closeStoreAtExit() {
    closeStore();
}

}  // namespace

void closeStore() {
    std::lock_guard<std::mutex> lock(storeMutex);
    Store& s = store();
    // A child process after fork just forgets its parent's connection. Statements live only while
    // the lock is held, so none is left to make the close fail.
    if (s.db != nullptr && s.owner == ::getpid()) {
        sqlite3_close(s.db);
    }
    // The open key numbers are kept; the next call reopens the store and they work again through
    // their row ids.
    s.db = nullptr;
}

}  // namespace registry
}  // namespace platform
