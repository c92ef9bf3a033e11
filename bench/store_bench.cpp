// Growth and save costs of the runtime's stores, each beside a reference
// measured in the same run, interleaved (figure, reference, figure, ...),
// with the ratio of the medians:
//   - 1 MiB written byte by byte to a ZByteArrayOutputStream, beside a
//     std::vector push_back of the same bytes;
//   - N addRecord calls into a fresh record store, beside N plain SQLite
//     inserts, each its own transaction, into a scratch file with the same
//     journal settings as the registry (WAL, synchronous=NORMAL);
//   - saving a 300-byte record over itself (setRecord, as a saved game is
//     written), beside a plain SQLite update in the same scratch file.
//
//     store_bench [records] [rounds] [work folder]

#include "PlatformRegistry.h"
#include "ZByteArrayOutputStream.h"
#include "ZRecordStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zdr::lang;
using zdr::io::ZByteArrayOutputStream;
using zdr::io::ZByteArrayOutputStreamPtr;
using zdr::microedition::rms::ZRecordStore;
using zdr::microedition::rms::ZRecordStorePtr;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& step)
{
    Clock::time_point start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs figure and reference one after the other, a warm-up first, and
// prints both medians (scaled to the unit) with their ratio.
void compare(const char* what, const char* reference, const char* unit, double scale, int rounds,
             const std::function<void()>& figure, const std::function<void()>& floor)
{
    std::vector<double> a, b;
    for (int round = -1; round < rounds; ++round) {
        double x = seconds(figure);
        double y = seconds(floor);
        if (round >= 0) {
            a.push_back(x);
            b.push_back(y);
        }
    }
    std::printf("  %-44s %10.3f %s\n", what, median(a) * scale, unit);
    std::printf("  %-44s %10.3f %s   ratio %7.2f\n", reference, median(b) * scale, unit, median(a) / median(b));
}

// A scratch SQLite file with the registry's journal settings.
class Scratch {
public:
    explicit Scratch(const std::string& path)
    {
        sqlite3_open(path.c_str(), &db_);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE IF NOT EXISTS t(id INTEGER PRIMARY KEY, name TEXT, data BLOB)");
    }
    ~Scratch() { sqlite3_close(db_); }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // one statement in a transaction of its own, the data bound as a blob
    void write(const char* sql, const std::string& name, const std::vector<std::uint8_t>& data)
    {
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
        exec("COMMIT");
    }

private:
    sqlite3* db_ = nullptr;
};

ZbyteArrayPtr recordOf(int size)
{
    ZbyteArrayPtr a = new ZbyteArray(size);
    for (int i = 0; i < size; ++i)
        a->at(i) = static_cast<jbyte>(i * 7);
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    int records = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::string folder = argc > 3 ? argv[3] : "/tmp/store_bench_" + std::to_string(static_cast<long>(::getpid()));
    ::mkdir(folder.c_str(), 0700);
    std::string registry = folder + "/registry.sqlite";
    ::setenv("QUORVIA_REGISTRY", registry.c_str(), 1);
    ZRecordStore::setApplicationNameSource([]() { return ZString::fromUtf8("StoreBench"); });

    const int mebibyte = 1024 * 1024;
    std::printf("byte array stream, 1 MiB byte by byte (%d rounds)\n", rounds * 5);
    compare("ZByteArrayOutputStream::write(int)", "std::vector<uint8_t>::push_back", "ms", 1e3, rounds * 5,
            [&]() {
                ZByteArrayOutputStreamPtr out = new ZByteArrayOutputStream();
                for (int i = 0; i < mebibyte; ++i)
                    out->write(i);
                if (out->size() != mebibyte)
                    std::abort();
            },
            [&]() {
                std::vector<std::uint8_t> out;
                for (int i = 0; i < mebibyte; ++i)
                    out.push_back(static_cast<std::uint8_t>(i));
                if (out.size() != static_cast<size_t>(mebibyte))
                    std::abort();
            });

    Scratch scratch(folder + "/scratch.sqlite");
    std::vector<std::uint8_t> small(16, 1);
    std::printf("\nrecord store, %d addRecord into a fresh store (%d rounds)\n", records, rounds);
    ZbyteArrayPtr sixteen = recordOf(16);
    compare("ZRecordStore::addRecord, all of them", "SQLite insert per transaction, all of them", "s", 1, rounds,
            [&]() {
                ZRecordStorePtr store = ZRecordStore::openRecordStore(new ZString(L"grow"), true);
                for (int i = 0; i < records; ++i)
                    store->addRecord(sixteen, 0, 16);
                store = nullptr;
                ZRecordStore::deleteRecordStore(new ZString(L"grow"));
            },
            [&]() {
                scratch.exec("DELETE FROM t");
                for (int i = 0; i < records; ++i)
                    scratch.write("INSERT INTO t(name, data) VALUES(?1, ?2)", std::to_string(i + 1), small);
            });

    const int saves = 200;
    std::printf("\nsaving a 300-byte record over itself, %d times (%d rounds)\n", saves, rounds);
    ZRecordStorePtr saved = ZRecordStore::openRecordStore(new ZString(L"save"), true);
    ZbyteArrayPtr game = recordOf(300);
    saved->addRecord(game, 0, 300);
    std::vector<std::uint8_t> bytes(300, 2);
    scratch.exec("DELETE FROM t");
    scratch.write("INSERT OR REPLACE INTO t(id, name, data) VALUES(1, ?1, ?2)", "1", bytes);
    compare("ZRecordStore::setRecord, per save", "SQLite update per transaction, per save", "ms", 1e3 / saves,
            rounds,
            [&]() {
                for (int i = 0; i < saves; ++i)
                    saved->setRecord(1, game, 0, 300);
            },
            [&]() {
                for (int i = 0; i < saves; ++i)
                    scratch.write("UPDATE t SET data = ?2 WHERE name = ?1", "1", bytes);
            });
    saved = nullptr;
    ZRecordStore::deleteRecordStore(new ZString(L"save"));
    platform::registry::closeStore();
    for (const char* file : {"registry.sqlite", "scratch.sqlite"}) {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((folder + "/" + file + suffix).c_str());
    }
    ::rmdir(folder.c_str());
    return 0;
}
