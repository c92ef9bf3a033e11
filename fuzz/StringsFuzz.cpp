// String tables: the input is up to three files, "main.txt" and the two it
// may include ("a.txt", "b.txt"); the first byte's lowest bit chooses UTF
// records (1) or 8-bit lines (0). The table is loaded, looked up and each
// file read whole.
#include "FuzzTargets.h"

#include "FuzzSupport.h"
#include "StringManager.h"
#include "ZString.h"

namespace fuzz {
namespace strings {

namespace {

using gamelib::StringManager;
using gamelib::StringManagerPtr;
using zdr::lang::ZStringPtr;

const char* const kFiles[] = {"main.txt", "a.txt", "b.txt"};

FuzzFolder& folder()
{
    static FuzzFolder own("strings");
    return own;
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    bool utf = (data[0] & 1) != 0;
    std::vector<std::string> files = pieces(data + 1, size - 1, 3);
    folder().enter();
    for (int i = 0; i < 3; i++) {
        folder().file(kFiles[i], files[i]);
    }
    StringManagerPtr table = new StringManager();
    survives([&] {
        table->load(ZStringPtr(L"main.txt"), utf, true);
        table->get(ZStringPtr(L"KEY"));
        table->containsKey(ZStringPtr(L""));
        StringManager::split(table->get(ZStringPtr(L"LIST")), u';');
    });
    for (const char* name : kFiles) {
        survives([&] { table->readFile(zdr::lang::ZString::fromUtf8(name), utf); });
    }
    return 0;
}

}  // namespace strings
}  // namespace fuzz
