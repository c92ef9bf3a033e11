/*
 * Checks which picture GameLib::openImage picks for a bare name when one search folder, "dir/", is
 * set. A test adds archive members or loose files, opens the archive and then asks for names
 * through widthOf. The candidates that decode have different widths, so the number tells which one
 * was used, and 0 means that no image came back. The search folders, the application and the
 * library instance are static state, which the fixture sets up and clears around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "GameFixture.h"
#include "GameLib.h"
#include "ResourceFixture.h"
#include "ZMIDlet.h"
#include "ZStringArray.h"

using gamelib::GameLib;
using quiztest::ResourceFolder;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace {

// The bytes of a PNG picture of the given size.
std::string pngBytes(ResourceFolder& folder, int width, int height)
{
    // The size is part of the scratch name, so pictures of different sizes made in one test do not
    // overwrite each other.
    std::string path = folder.dir + "/.png-" + std::to_string(width) + "x" + std::to_string(height);
    fixture::writePng(path, fixture::Picture(width, height, 0xFF0000FF));
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Images : public ::testing::Test {
protected:
    Images() : app(gamelib::createMIDlet())
    {
        GameLib::resourceDirs = new ZStringArray(1);
        GameLib::resourceDirs->at(0) = ZStringPtr(L"dir/");
    }
    ~Images() override
    {
        GameLib::resourceDirs = nullptr;
        zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
        GameLib::instance = nullptr;
        app = nullptr;
    }

    // The width of the picture openImage finds for name, 0 for none.
    static int widthOf(const wchar_t* name)
    {
        ZImagePtr image = GameLib::openImage(ZStringPtr(name));
        return image.isNull() ? 0 : image->getWidth();
    }

    // Declared before app, so it is built before createMIDlet runs and destroyed after app.
    ResourceFolder folder{"images"};
    zdr::microedition::midlet::ZMIDletPtr app;
};

TEST_F(Images, PngBeforeJpgBeforeTheFolders)
{
    folder.member("x.png", pngBytes(folder, 1, 1));
    folder.member("x.jpg", "not a picture");
    folder.member("y.jpg", "not a picture");
    folder.member("dir/y.png", pngBytes(folder, 3, 3));
    folder.member("dir/z.png", pngBytes(folder, 4, 4));
    folder.member("broken.png", "not a picture");
    folder.member("dir/broken.png", pngBytes(folder, 5, 5));
    folder.openArchive();
    EXPECT_EQ(widthOf(L"x"), 1);
    EXPECT_EQ(widthOf(L"/x"), 1);
    EXPECT_EQ(widthOf(L"y"), 0);  // y.jpg is found first and does not decode
    EXPECT_EQ(widthOf(L"z"), 4);
    EXPECT_EQ(widthOf(L"broken"), 0);  // no later candidate is tried
    EXPECT_EQ(widthOf(L"absent"), 0);
}

TEST_F(Images, FilesAloneAreNotSearched)
{
    // This adds a loose file, not an archive member. openResource falls back to such files, but
    // openImage is expected not to.
    folder.file("pic.png", pngBytes(folder, 2, 2));
    folder.openArchive();
    EXPECT_EQ(widthOf(L"pic"), 0);
}

}  // namespace
