/*
 * Pins down the order in which GameLib::openResource looks for a resource and what
 * GameLib::getResourceSize reports. A test fills a ResourceFolder with archive members and loose
 * files, opens the archive, sets GameLib::resourceDirs and reads the stream it gets. The contents
 * differ by place, so the text read shows which candidate won. resourceDirs is static, so the
 * fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib.h"
#include "ResourceFixture.h"
#include "Z7zipInputStream.h"
#include "ZStringArray.h"
#include "ZTestSupport.h"

using gamelib::GameLib;
using quiztest::ResourceFolder;
using zdr::io::ZInputStreamPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringPtr;

namespace {

std::string readAll(ZInputStreamPtr in)
{
    std::string text;
    // available() is asked before each read, so an empty stream gives an empty text and read() is
    // not called at the end. A zero byte is kept, since only a negative value ends the loop.
    for (int b = in->available() > 0 ? in->read() : -1; b >= 0; b = in->available() > 0 ? in->read() : -1) {
        text += char(b);
    }
    in->close();
    return text;
}

void setFolders(std::initializer_list<const wchar_t*> dirs)
{
    // Replaces the whole list. The entries carry their own slash, as in "a/" for the member
    // a/menu_0.
    GameLib::resourceDirs = new ZStringArray(int(dirs.size()));
    int i = 0;
    for (const wchar_t* d : dirs) {
        GameLib::resourceDirs->at(i++) = ZStringPtr(d);
    }
}

class Resources : public ::testing::Test {
protected:
    ~Resources() override { GameLib::resourceDirs = nullptr; }
};

// Archive members under every candidate name come before any file; files
// are tried in the same order.
TEST_F(Resources, OpenResourceSearchOrder)
{
    struct Case {
        std::vector<std::string> members;
        std::vector<std::string> files;
        const char* expected;  // content read, or nullptr for none
    };
    // In the third case b/ is not a search folder, so its member is passed over and the bare file
    // name wins over the one in a/.
    const Case cases[] = {
        {{"menu_0", "a/menu_0"}, {"menu_0"}, "member menu_0"},
        {{"a/menu_0"}, {"menu_0"}, "member a/menu_0"},
        {{"b/menu_0"}, {"menu_0", "a/menu_0"}, "file menu_0"},
        {{}, {"a/menu_0"}, "file a/menu_0"},
        {{"a/other"}, {"b/menu_0"}, nullptr},
    };
    for (const Case& c : cases) {
        ResourceFolder folder("lookup");
        for (const std::string& m : c.members) {
            folder.member(m, "member " + m);
        }
        for (const std::string& f : c.files) {
            folder.file(f, "file " + f);
        }
        folder.openArchive();
        setFolders({L"a/"});
        // A leading slash must make no difference to what is found.
        for (const wchar_t* name : {L"/menu_0", L"menu_0"}) {
            ZInputStreamPtr in = GameLib::openResource(ZStringPtr(name));
            if (c.expected == nullptr) {
                EXPECT_TRUE(in.isNull());
            } else {
                ASSERT_FALSE(in.isNull()) << c.expected;
                EXPECT_EQ(readAll(in), c.expected);
            }
        }
    }
}

TEST_F(Resources, LaterFoldersAreTriedInOrder)
{
    ResourceFolder folder("folders");
    folder.member("common/x", "common");
    folder.member("hi/x", "hi");
    folder.openArchive();
    // lo/ has no x, so the search goes on to hi/, which comes before common/ and ends it.
    setFolders({L"lo/", L"hi/", L"common/"});
    EXPECT_EQ(readAll(GameLib::openResource(ZStringPtr(L"x"))), "hi");
    GameLib::resourceDirs = nullptr;  // no folders at all: the name alone
    EXPECT_TRUE(GameLib::openResource(ZStringPtr(L"x")).isNull());
}

TEST_F(Resources, WithoutArchiveTheLookupFails)
{
    ResourceFolder folder("noarchive");
    folder.file("menu_0", "file");
    setFolders({L""});
    // The file exists, yet without an opened archive the lookup throws before any file is used.
    EXPECT_ZTHROW(GameLib::openResource(ZStringPtr(L"menu_0")), ZExceptionBase::IOException);
}

TEST_F(Resources, ResourceSize)
{
    ResourceFolder folder("size");
    folder.member("data/seven.bin", "1234567");
    folder.file("beside.bin", "12345");
    // without an archive the name is a file beside the program
    EXPECT_EQ(GameLib::getResourceSize(ZStringPtr(L"/beside.bin")), 5);
    // This must run before openArchive: afterwards an unknown name gives -1 and no exception.
    EXPECT_ZTHROW(GameLib::getResourceSize(ZStringPtr(L"/absent.bin")), ZExceptionBase::IOException);
    folder.openArchive();
    setFolders({L"data/"});
    EXPECT_EQ(GameLib::getResourceSize(ZStringPtr(L"data/seven.bin")), 7);
    EXPECT_EQ(GameLib::getResourceSize(ZStringPtr(L"seven.bin")), -1);  // folders are not searched
    EXPECT_EQ(GameLib::getResourceSize(ZStringPtr(L"/beside.bin")), -1);  // nor files
}

}  // namespace
