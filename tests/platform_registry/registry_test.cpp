/*
 * Tests a registry of keys and typed values kept in an SQLite file, from name matching and
 * enumeration order to killed and competing writers. RegistryTest works in the shared store
 * beneath a key per test and process, while RegistryFileTest points the store's environment
 * variable at a file of its own and calls closeStore() so that the next call opens it. The tests
 * that fork do so with the store closed. Their children report through exit codes or a pipe, and
 * the parent then reads the file back through the registry and checks it directly with SQLite.
 */
#include "PlatformRegistry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <sqlite3.h>

namespace reg = platform::registry;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each test works below a key of its own, so parallel test processes sharing
// the registry file do not meet.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together give a key such as NamesAreDataNotSql_4711.
        base_ = std::string("Software\\RegistryTest\\") + info->name() + "_" +
                std::to_string(::getpid());
    }
    // The result is ignored because a test may have removed its key already.
    void TearDown() override { reg::deleteKey(reg::HKEY_CURRENT_USER, base_); }

    reg::Key create(const std::string& sub) {
        reg::Key key = 0;
        EXPECT_EQ(reg::kSuccess, reg::createKey(reg::HKEY_CURRENT_USER, base_ + "\\" + sub, &key));
        return key;
    }

    std::string base_;
};

TEST_F(RegistryTest, MissingKeyIsNotFoundUntilCreated) {
    // Starts at a non-zero value, so the check for 0 proves that a failed open clears the handle.
    reg::Key key = 123;
    EXPECT_EQ(reg::kNotFound, reg::openKey(reg::HKEY_CURRENT_USER, base_ + "\\a\\b", &key));
    EXPECT_EQ(0u, key);
    reg::Key made = create("a\\b");
    ASSERT_NE(0u, made);
    EXPECT_EQ(reg::kSuccess, reg::openKey(reg::HKEY_CURRENT_USER, base_ + "\\a\\b", &key));
    // keys above it were made too; names ignore ASCII case and stray separators
    EXPECT_EQ(reg::kSuccess, reg::openKey(reg::HKEY_CURRENT_USER, base_ + "\\A", &key));
    EXPECT_EQ(reg::kSuccess, reg::openKey(reg::HKEY_CURRENT_USER, "\\" + base_ + "\\a\\\\B\\", &key));
    // the other root is a separate tree
    EXPECT_EQ(reg::kNotFound, reg::openKey(reg::HKEY_LOCAL_MACHINE, base_ + "\\a\\b", &key));
}

TEST_F(RegistryTest, ValuesKeepTypeBytesAndOrder) {
    reg::Key key = create("values");
    struct Case {
        std::string name;
        int type;
        Bytes data;
    } cases[] = {
        {"2", reg::REG_BINARY, {1, 2, 3, 0, 255}},
        {"empty", reg::REG_BINARY, {}},
        {"1", reg::REG_DWORD, {4, 0, 0, 0}},
        {"text", reg::REG_SZ, {'h', 'i', 0}},
    };
    // The names are stored in an order that is neither alphabetic nor numeric, so an enumeration
    // that sorted them would be noticed. The data includes a zero byte inside a value and a value
    // of no bytes.
    for (const Case& c : cases) {
        ASSERT_EQ(reg::kSuccess, reg::setValue(key, c.name, c.type, c.data)) << c.name;
    }
    for (const Case& c : cases) {
        int type = -1;
        // Earlier contents must be replaced: for the empty value, a query that appended or left
        // the vector alone would still show 9, 9.
        Bytes data{9, 9};
        ASSERT_EQ(reg::kSuccess, reg::queryValue(key, c.name, &type, &data)) << c.name;
        EXPECT_EQ(c.type, type) << c.name;
        EXPECT_EQ(c.data, data) << c.name;
    }
    // overwriting keeps the value's place in the enumeration
    ASSERT_EQ(reg::kSuccess, reg::setValue(key, "2", reg::REG_BINARY, Bytes{7}));
    std::vector<std::string> names;
    ASSERT_EQ(reg::kSuccess, reg::valueNames(key, &names));
    EXPECT_EQ((std::vector<std::string>{"2", "empty", "1", "text"}), names);
    std::string name;
    Bytes data;
    // Outputs that the caller does not want may be null.
    ASSERT_EQ(reg::kSuccess, reg::enumValue(key, 0, &name, nullptr, &data));
    EXPECT_EQ("2", name);
    EXPECT_EQ(Bytes{7}, data);
    // Four values have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(reg::kNoMoreItems, reg::enumValue(key, 4, &name, nullptr, nullptr));
    int count = 0;
    EXPECT_EQ(reg::kSuccess, reg::countValues(key, &count));
    EXPECT_EQ(4, count);

    // Value names ignore case, so EMPTY removes "empty", and the second delete finds nothing.
    EXPECT_EQ(reg::kSuccess, reg::deleteValue(key, "EMPTY"));
    EXPECT_EQ(reg::kNotFound, reg::deleteValue(key, "empty"));
    EXPECT_EQ(reg::kNotFound, reg::queryValue(key, "empty", nullptr, nullptr));
    EXPECT_EQ(reg::kSuccess, reg::closeKey(key));
    // A closed handle is an invalid parameter, unlike an open handle whose key was deleted, which
    // gives kKeyDeleted.
    EXPECT_EQ(reg::kInvalidParameter, reg::queryValue(key, "1", nullptr, nullptr));
}

TEST_F(RegistryTest, DeleteKeyTakesSubkeysButNotLookalikes) {
    // % and _ are wildcards in SQL's LIKE. Deleting x% must take x% and x%\child only: xy would be
    // lost if % were read as a wildcard, and x%_ if the prefix were compared without the separator
    // behind it.
    reg::Key child = create("x%\\child");
    reg::Key lookalike = create("xy");
    reg::Key other = create("x%_");
    ASSERT_EQ(reg::kSuccess, reg::setValue(child, "1", reg::REG_BINARY, Bytes{1}));
    ASSERT_EQ(reg::kSuccess, reg::setValue(lookalike, "1", reg::REG_BINARY, Bytes{2}));

    EXPECT_EQ(reg::kSuccess, reg::deleteKey(reg::HKEY_CURRENT_USER, base_ + "\\x%"));
    reg::Key key = 0;
    EXPECT_EQ(reg::kNotFound, reg::openKey(reg::HKEY_CURRENT_USER, base_ + "\\x%\\child", &key));
    EXPECT_EQ(reg::kSuccess, reg::openKey(reg::HKEY_CURRENT_USER, base_ + "\\xy", &key));
    EXPECT_EQ(reg::kSuccess, reg::openKey(reg::HKEY_CURRENT_USER, base_ + "\\x%_", &key));
    EXPECT_EQ(reg::kSuccess, reg::queryValue(lookalike, "1", nullptr, nullptr));
    // a handle to a deleted key cannot write into nowhere, and says so when read
    EXPECT_EQ(reg::kKeyDeleted, reg::setValue(child, "2", reg::REG_BINARY, Bytes{3}));
    EXPECT_EQ(reg::kKeyDeleted, reg::queryValue(child, "1", nullptr, nullptr));
    int count = -1;
    EXPECT_EQ(reg::kKeyDeleted, reg::countValues(child, &count));
    std::int64_t number = -1;
    EXPECT_EQ(reg::kKeyDeleted, reg::largestValueNumber(child, &number));
    EXPECT_EQ(reg::kKeyDeleted, reg::addNumberedValue(child, reg::REG_BINARY, Bytes{4}, 100, &number));
    // x% itself was made as the parent of the child, so the first delete had a key to find; now
    // there is none.
    EXPECT_EQ(reg::kNotFound, reg::deleteKey(reg::HKEY_CURRENT_USER, base_ + "\\x%"));
    (void)other;
}

TEST_F(RegistryTest, NamesAreDataNotSql) {
    // The quote would end a string literal if the name were pasted into a statement. The text
    // holds no backslash, so it is a single key level, and it must work unchanged both as a key
    // name and as a value name.
    const std::string evil = "a'); DROP TABLE reg_values; --";
    reg::Key key = create(evil);
    ASSERT_EQ(reg::kSuccess, reg::setValue(key, evil, reg::REG_BINARY, Bytes{42}));
    reg::Key again = 0;
    ASSERT_EQ(reg::kSuccess, reg::openKey(reg::HKEY_CURRENT_USER, base_ + "\\" + evil, &again));
    Bytes data;
    ASSERT_EQ(reg::kSuccess, reg::queryValue(again, evil, nullptr, &data));
    EXPECT_EQ(Bytes{42}, data);
}

TEST(RegistryPath, EnvironmentThenDataHomeThenHome) {
    // The results go straight into a std::string, because setenv may invalidate the pointer that
    // getenv returned. An unset variable reads as empty.
    auto keep = [](const char* name) { return std::getenv(name) ? std::getenv(name) : ""; };
    std::string saved = keep("QUORVIA_REGISTRY");
    std::string savedHome = keep("HOME");
    std::string savedData = keep("XDG_DATA_HOME");
    ::setenv("QUORVIA_REGISTRY", "/tmp/some/where.sqlite", 1);
    // Each step removes the variable that decided before, so the next in line takes over.
    // storePath() therefore has to look at the environment on each call and not keep its first
    // answer.
    EXPECT_EQ("/tmp/some/where.sqlite", reg::storePath());
    ::unsetenv("QUORVIA_REGISTRY");
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ("/data/home/quorvia/registry.sqlite", reg::storePath());
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ("/home/player/.local/share/quorvia/registry.sqlite", reg::storePath());
    ::setenv("HOME", savedHome.c_str(), 1);
    // This variable and the store override were unset above, so they are put back only if they had
    // a value.
    if (!savedData.empty()) {
        ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    }
    if (!saved.empty()) {
        ::setenv("QUORVIA_REGISTRY", saved.c_str(), 1);
    }
}

// A store file of the test's own, for tests with child processes.
class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::string(QUORVIA_BINARY_DIR) + "/tests/platform_registry/" + info->name() +
                "_" + std::to_string(::getpid()) + ".sqlite";
        // Process ids come round again, so files of an earlier run may still be here.
        removeFiles();
        saved_ = std::getenv("QUORVIA_REGISTRY") ? std::getenv("QUORVIA_REGISTRY") : "";
        ::setenv("QUORVIA_REGISTRY", path_.c_str(), 1);
        // A store opened earlier in this process would still belong to the old path; closing it
        // makes the next call open path_.
        reg::closeStore();
    }
    void TearDown() override {
        // Closed before the files are unlinked, so that no connection goes on using files that
        // have lost their names.
        reg::closeStore();
        removeFiles();
        ::setenv("QUORVIA_REGISTRY", saved_.c_str(), 1);
    }
    void removeFiles() {
        // SQLite can keep a write-ahead log, its shared memory and a rollback journal beside the
        // database, and one left behind could be applied to a new database of the same name. Where
        // a file does not exist, unlink just fails, which does no harm.
        for (const char* end : {"", "-wal", "-shm", "-journal"}) {
            ::unlink((path_ + end).c_str());
        }
    }
    std::string integrity() {
        sqlite3* db = nullptr;
        std::string result = "cannot open";
        if (sqlite3_open(path_.c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW) {
                // The text belongs to the statement, so it is copied before the statement is
                // finalized.
                result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
            sqlite3_finalize(st);
        }
        // SQLite normally hands out a connection even when opening fails, and that one has to be
        // closed as well.
        sqlite3_close(db);
        return result;
    }

    std::string path_;
    std::string saved_;
};

// Record i: 4 bytes of i, then 2000 bytes of (i & 0xFF).
Bytes record(std::uint32_t i) {
    // The counter fixes the bytes behind it, so record(counterOf(b)) == b tells whether b is
    // whole. For i = 300, or 0x12C, the start is 0, 0, 1, 0x2C and the other 2000 bytes are 0x2C;
    // a mix with record 301 would not match.
    Bytes b(2004, static_cast<std::uint8_t>(i));
    b[0] = static_cast<std::uint8_t>(i >> 24);
    b[1] = static_cast<std::uint8_t>(i >> 16);
    b[2] = static_cast<std::uint8_t>(i >> 8);
    b[3] = static_cast<std::uint8_t>(i);
    return b;
}

std::uint32_t counterOf(const Bytes& b) {
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
           b[3];
}

TEST_F(RegistryFileTest, KilledWriterLeavesOldOrNewValueNeverBroken) {
    std::uint32_t lastSeen = 0;
    // The kill comes later in each round, after 5000, 12919, 20838 and finally 44595 microseconds,
    // so that it hits the writer at different points.
    for (int round = 0; round < 6; ++round) {
        int ready[2];
        ASSERT_EQ(0, ::pipe(ready));
        // An SQLite connection must not be carried across a fork, so the store has to be closed
        // here. SetUp does that for the first round and the end of the loop body for the later
        // ones.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            reg::Key key = 0;
            if (reg::createKey(reg::HKEY_CURRENT_USER, "Software\\Crash", &key) != reg::kSuccess) {
                ::_exit(2);
            }
            // Counting goes on from the last value seen, so a greater counter afterwards proves
            // that this round's writer stored something.
            std::uint32_t i = lastSeen;
            for (;;) {
                ++i;
                if (reg::setValue(key, "v", reg::REG_BINARY, record(i)) != reg::kSuccess) {
                    ::_exit(3);
                }
                // Fifty further names are overwritten in turn, so the kill can also land between
                // the two writes. The values may then be a step apart, but each must be whole in
                // itself.
                reg::setValue(key, "n" + std::to_string(i % 50), reg::REG_BINARY, record(i));
                // The byte goes out once, after the first records are stored, so the kill cannot
                // come before there is something to read.
                if (i == lastSeen + 1) {
                    char one = 1;
                    (void)!::write(ready[1], &one, 1);
                }
            }
        }
        ::close(ready[1]);
        char got = 0;
        // The parent has closed its own write end, so if the child exits early this read returns 0
        // instead of blocking.
        ASSERT_EQ(1, ::read(ready[0], &got, 1)) << "writer did not start";
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(5000 + 7919 * round % 40000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The expected end is the signal. Exit code 2 stands for a failed createKey and 3 for a
        // failed setValue.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with " << WEXITSTATUS(status);

        reg::closeStore();
        reg::Key key = 0;
        // The key is opened only after the writer is dead, so this call has to cope with whatever
        // the kill left in the file.
        ASSERT_EQ(reg::kSuccess, reg::openKey(reg::HKEY_CURRENT_USER, "Software\\Crash", &key));
        Bytes data;
        ASSERT_EQ(reg::kSuccess, reg::queryValue(key, "v", nullptr, &data));
        ASSERT_EQ(record(counterOf(data)), data) << "round " << round;
        EXPECT_GT(counterOf(data), lastSeen);
        lastSeen = counterOf(data);
        std::vector<std::string> names;
        ASSERT_EQ(reg::kSuccess, reg::valueNames(key, &names));
        // The names include "v" and as many of n0 to n49 as the writers reached.
        for (const std::string& name : names) {
            ASSERT_EQ(reg::kSuccess, reg::queryValue(key, name, nullptr, &data));
            EXPECT_EQ(record(counterOf(data)), data) << name;
        }
        reg::closeKey(key);
        reg::closeStore();
        EXPECT_EQ("ok", integrity());
    }
}

TEST_F(RegistryFileTest, TwoProcessesWriteAtOnceWithoutLoss) {
    const int perChild = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        // The child leaves through _exit on each path, so it neither goes on with the loop nor
        // runs the parent's teardown.
        if (children[c] == 0) {
            reg::Key key = 0;
            if (reg::createKey(reg::HKEY_CURRENT_USER, "Software\\Shared", &key) != reg::kSuccess) {
                ::_exit(2);
            }
            for (int i = 0; i < perChild; ++i) {
                std::string name = std::to_string(c) + "_" + std::to_string(i);
                // Both children compete for the file's write lock, so setValue has to wait its
                // turn; if it gave up as busy, the child would end with 3.
                if (reg::setValue(key, name, reg::REG_BINARY, record(i)) != reg::kSuccess) {
                    ::_exit(3);
                }
            }
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
    }
    reg::Key key = 0;
    ASSERT_EQ(reg::kSuccess, reg::openKey(reg::HKEY_CURRENT_USER, "Software\\Shared", &key));
    int count = 0;
    ASSERT_EQ(reg::kSuccess, reg::countValues(key, &count));
    // The names 0_0 to 0_149 and 1_0 to 1_149 do not overlap, so a total of 300 means that no
    // write was lost.
    EXPECT_EQ(2 * perChild, count);
    EXPECT_EQ("ok", integrity());
}

}  // namespace

namespace {

// A store file as the registry wrote it before value numbers were indexed.
void writeEarlierFile(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    // The keys get the ids 1 and 2, so the values belong to Software\Old. Root 1 has to be the
    // number stored for HKEY_CURRENT_USER, since the test opens the key through it. The value
    // names are a plain number, a non-number, a number with a leading space and a negative one.
    const char* sql =
        "CREATE TABLE reg_keys(id INTEGER PRIMARY KEY AUTOINCREMENT, root INTEGER NOT NULL,"
        " path TEXT NOT NULL COLLATE NOCASE, UNIQUE(root, path));"
        "CREATE TABLE reg_values(seq INTEGER PRIMARY KEY AUTOINCREMENT, key_id INTEGER NOT NULL,"
        " name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB NOT NULL,"
        " UNIQUE(key_id, name));"
        "INSERT INTO reg_keys(root, path) VALUES(1, 'Software'), (1, 'Software\\Old');"
        "INSERT INTO reg_values(key_id, name, type, data) VALUES"
        " (2, '7', 3, x'07'), (2, 'x', 3, x'00'), (2, ' 12', 3, x'0c'), (2, '-30', 3, x'00');";
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

}  // namespace

TEST_F(RegistryFileTest, EarlierFilesKeepTheirValuesAndNumberThem) {
    // The file must be in place before the first registry call, which would otherwise start with
    // an empty store.
    writeEarlierFile(path_);
    reg::Key key = 0;
    ASSERT_EQ(reg::kSuccess, reg::openKey(reg::HKEY_CURRENT_USER, "Software\\Old", &key));
    Bytes data;
    ASSERT_EQ(reg::kSuccess, reg::queryValue(key, "7", nullptr, &data));
    EXPECT_EQ(Bytes{7}, data);
    std::int64_t number = 0;
    ASSERT_EQ(reg::kSuccess, reg::largestValueNumber(key, &number));
    // Of "7", "x", " 12" and "-30" the largest is 12: the leading space is accepted and "x" is
    // passed over.
    EXPECT_EQ(12, number);
    // The new value is named after the largest number plus one, 12 + 1 = 13, which is within the
    // limit of 100.
    ASSERT_EQ(reg::kSuccess, reg::addNumberedValue(key, reg::REG_BINARY, Bytes{1, 3}, 100, &number));
    EXPECT_EQ(13, number);
    ASSERT_EQ(reg::kSuccess, reg::queryValue(key, "13", nullptr, &data));
    EXPECT_EQ((Bytes{1, 3}), data);
    // a number past the limit writes nothing
    EXPECT_EQ(reg::kNoMoreItems, reg::addNumberedValue(key, reg::REG_BINARY, Bytes{1}, 13, &number));
    int count = 0;
    ASSERT_EQ(reg::kSuccess, reg::countValues(key, &count));
    // Four old values and "13"; the refused 14 is not among them.
    EXPECT_EQ(5, count);
    reg::closeKey(key);
    reg::closeStore();
    EXPECT_EQ("ok", integrity());
}
