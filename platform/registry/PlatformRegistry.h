// The registry: our own store of keys and typed values, kept in one SQLite
// file. Keys live under two roots and are named by backslash-separated paths
// (compared without regard to ASCII case); each key holds named values of a
// type with bytes. Every write is one transaction, so a process killed at any
// moment leaves each value either as it was or as it was last written; two
// processes may use the file at once (they wait for each other's writes).
// The file is kept in write-ahead-log mode with synchronous=NORMAL: a commit
// does not wait for the disk, and even a power loss keeps each value as it
// was before or after its last write.
//
// The file is the one named by the environment variable QUORVIA_REGISTRY,
// else registry.sqlite in $XDG_DATA_HOME/<folder>, else in
// ~/.local/share/<folder>, where <folder> is the store folder name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace registry {

enum Root {
    HKEY_CURRENT_USER = 1,
    HKEY_LOCAL_MACHINE = 2
};

// Result codes, with the values of the handheld's error codes.
constexpr int kSuccess = 0;
constexpr int kAccessDenied = 5;
constexpr int kGeneralFailure = 31;
constexpr int kInvalidParameter = 87;
constexpr int kNoMoreItems = 259;
constexpr int kKeyDeleted = 1018;
constexpr int kNotFound = 1168;

// Value types.
constexpr int REG_NONE = 0;
constexpr int REG_SZ = 1;
constexpr int REG_BINARY = 3;
constexpr int REG_DWORD = 4;

// An open key; 0 is no key.
using Key = std::uint32_t;

// Opens an existing key.
int openKey(Root root, const std::string& path, Key* key);

// Opens the key, creating it and every missing key above it first.
int createKey(Root root, const std::string& path, Key* key);

// Closes an open key (the key itself stays in the store).
int closeKey(Key key);

// Deletes the key with its values and every key below it; kNotFound when absent.
int deleteKey(Root root, const std::string& path);

// Writes (creates or replaces) the value name of the key.
int setValue(Key key, const std::string& name, int type, const std::vector<std::uint8_t>& data);

// Reads the value name; type and data may be null when not wanted.
// kNotFound when absent, kKeyDeleted when the key itself was deleted.
int queryValue(Key key, const std::string& name, int* type, std::vector<std::uint8_t>* data);

// The value at index (0 up, in the order of creation); kNoMoreItems past the last.
int enumValue(Key key, int index, std::string* name, int* type, std::vector<std::uint8_t>* data);

// The names of all values of the key, in the order of creation.
int valueNames(Key key, std::vector<std::string>* names);

// The number of values of the key; kKeyDeleted when the key was deleted.
int countValues(Key key, int* count);

// The largest number among the key's value names (a name is read as a
// decimal number after optional blanks and sign, and counts as 0 when it
// does not begin with one); 0 for a key without values; kKeyDeleted when
// the key was deleted.
int largestValueNumber(Key key, std::int64_t* number);

// Writes a new value named by the decimal number one past the largest
// number among the key's value names (1 for a key without values) and
// answers that number. The number is chosen in the write's own transaction,
// which takes the store's write lock first, so writers in other processes
// never choose the same one. kNoMoreItems, writing nothing, when the number
// would pass limit.
int addNumberedValue(Key key, int type, const std::vector<std::uint8_t>& data, std::int64_t limit,
                     std::int64_t* number);

// Deletes the value name; kNotFound when absent.
int deleteValue(Key key, const std::string& name);

// The name of the folder of the store file below the user's data folder
// ("quorvia" unless set); used when the environment names no file.
void setStoreFolderName(const std::string& folder);

// The file the store uses (or will use at its first call).
std::string storePath();

// Closes the store file; the next call opens it again (tests, after changing
// the environment).
void closeStore();

}  // namespace registry
}  // namespace platform
