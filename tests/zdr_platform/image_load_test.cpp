/*
 * Checks where a named image is looked up and how it is decoded. The suite builds one folder with
 * loose pictures and an archive, and each test points the file layer at that folder and opens the
 * archive. The lookup tries a file in the folder first, then the archive member with the
 * application's prefix, then the member under its plain name. Pictures that share a name differ in
 * colour, so the first pixel tells which one was opened.
 */
#include "ImageFilesSupport.h"
#include "PlatformDisplay.h"
#include "PlatformFs.h"
#include "SevenZipTool.h"
#include "Z7zipInputStream.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZMIDlet.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>

using namespace zdr::microedition::lcdui;
using imagefiles::Rgba;
using zdr::io::Z7zipInputStream;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;

namespace {

// An application that exists to supply the image prefix. The tests create it with new and keep no
// pointer, because construction makes it the current application; TearDown lets it go through
// releaseCurrentMIDlet.
class PrefixApp : public zdr::microedition::midlet::ZMIDlet {
public:
    explicit PrefixApp(const wchar_t* prefix) : prefix(prefix) {}
    void destroyApp(bool) override {}
    void pauseApp() override {}
    void startApp() override {}
    void tick() override {}
    // A null prefix gives a null string, the same answer as for an unknown key, while an empty
    // prefix is passed on as an empty text.
    ZStringPtr getAppProperty(ZStringPtr key) override {
        if (key->equals(L"image.path") && prefix != nullptr) return ZStringPtr(prefix);
        return ZStringPtr();
    }
    const wchar_t* prefix;
};

constexpr std::uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kYellow = 0xFFE0, kCyan = 0x07FF;

class ImageLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With a null buffer getcwd allocates the result itself, so it has to be freed here.
        char* cwd = ::getcwd(nullptr, 0);
        folder = std::string(cwd) + "/" + imagefiles::folder("image_load");
        std::free(cwd);
        sevenzip::makeDirs(folder + "/members/hi");
        sevenzip::makeDirs(folder + "/sub");
        png(folder + "/menu.png", {255, 0, 0, 255});
        png(folder + "/sub/pic.png", {255, 0, 0, 255});
        png(folder + "/members/menu.png", {0, 255, 0, 255});
        png(folder + "/members/hi/icon.png", {0, 0, 255, 255});
        png(folder + "/members/icon.png", {255, 255, 0, 255});
        png(folder + "/members/plain.png", {0, 255, 255, 255});
        // The PNG signature is complete but no whole chunk follows, so the member is found and
        // then fails to decode.
        imagefiles::writeBytes(folder + "/members/bad.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
        // The result is kept in a static and asserted in SetUp, so that each test fails at once
        // when the archive could not be made.
        archiveMade = sevenzip::makeArchive(folder + "/game.dat", folder + "/members",
                                            {"menu.png", "hi/icon.png", "icon.png", "plain.png", "bad.png"}, {});
    }
    static void TearDownTestSuite() { sevenzip::removeTree(folder); }

    void SetUp() override {
        ASSERT_TRUE(archiveMade);
        platform::fs::setApplicationFolder(folder);
        Z7zipInputStream::openArchive(ZStringPtr(L"game.dat"), ZStringPtr(L""));
    }
    void TearDown() override {
        Z7zipInputStream::closeArchive();
        zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
        platform::fs::setApplicationFolder("");
    }

    // A 4 x 2 picture of one colour with its last pixel fully transparent.
    static void png(const std::string& path, Rgba colour) {
        // Eight pixels fill 4 x 2 row by row, so index 7 is the pixel at x 3, y 1.
        std::vector<Rgba> px(8, colour);
        px[7].a = 0;
        imagefiles::writePam(path + ".pam", 4, 2, px);
        // A failed assertion returns from this helper alone, not from its caller, and it needs the
        // helper to return void.
        ASSERT_TRUE(imagefiles::convert(path + ".pam", {}, "PNG32:" + path));
    }

    // Pixel (0, 0) is opaque in the pictures made by png, so without a transform it shows the
    // plain colour of the file that was opened.
    static std::uint16_t colourOf(const wchar_t* name, int transform = 0) {
        ZImagePtr img = ZImage::createImage(ZStringPtr(name), transform);
        return img->getSurface()->pixel(0, 0);
    }

    static std::string folder;
    static bool archiveMade;
};

std::string ImageLoadTest::folder;
bool ImageLoadTest::archiveMade = false;

}  // namespace

TEST_F(ImageLoadTest, FileBesideTheProgramWins) {
    new PrefixApp(nullptr);
    EXPECT_EQ(kRed, colourOf(L"/menu.png"));
    EXPECT_EQ(kRed, colourOf(L"menu.png"));  // joined with one separator
    EXPECT_EQ(kRed, colourOf(L"sub/pic.png"));
    EXPECT_EQ(kRed, colourOf(L"\\sub\\pic.png"));
    // No loose icon.png exists, so this comes from the archive, where the leading slash does not
    // hinder the match.
    EXPECT_EQ(kYellow, colourOf(L"/icon.png"));
    EXPECT_EQ(kCyan, colourOf(L"plain.png"));
}

TEST_F(ImageLoadTest, PrefixedMemberFirstThenPlainName) {
    new PrefixApp(L"/hi/");
    // The prefix and the name join to /hi/icon.png, which finds the blue member and not the yellow
    // one at the top.
    EXPECT_EQ(kBlue, colourOf(L"icon.png"));
    // There is no hi/plain.png, so the lookup falls back to the plain name.
    EXPECT_EQ(kCyan, colourOf(L"plain.png"));
    EXPECT_EQ(kRed, colourOf(L"menu.png"));
}

TEST_F(ImageLoadTest, EmptyPrefixOpensThePlainName) {
    new PrefixApp(L"");
    EXPECT_EQ(kYellow, colourOf(L"icon.png"));
}

TEST_F(ImageLoadTest, Failures) {
    EXPECT_ZTHROW(ZImage::createImage(ZStringPtr(), 0), ZExceptionBase::NullPointerException);
    // Found as a file: no application needed.
    EXPECT_EQ(kRed, colourOf(L"menu.png"));
    // Not a file, and no application to ask for the prefix.
    EXPECT_ZTHROW(ZImage::createImage(ZStringPtr(L"icon.png"), 0), ZExceptionBase::NullPointerException);
    new PrefixApp(L"/hi/");
    EXPECT_ZTHROW(ZImage::createImage(ZStringPtr(L"none.png"), 0), ZExceptionBase::IOException);
    EXPECT_ZTHROW(ZImage::createImage(ZStringPtr(L"bad.png"), 0), ZExceptionBase::IOException);
    // With the archive closed, a name that is not a loose file ends in IOException although the
    // application is there.
    Z7zipInputStream::closeArchive();
    EXPECT_ZTHROW(ZImage::createImage(ZStringPtr(L"icon.png"), 0), ZExceptionBase::IOException);
}

TEST_F(ImageLoadTest, TransparentPixelsAreKeyedAndSkipped) {
    ZImagePtr img = ZImage::createImage(ZStringPtr(L"menu.png"), 0);
    EXPECT_EQ(0xF81F, img->getSurface()->colorKey);
    EXPECT_EQ(0xF81F, img->getSurface()->pixel(3, 1));
    ZImagePtr target = ZImage::createImage(4, 2);
    target->getGraphics()->drawImage(img, 0, 0, 0);
    // The opaque neighbour is copied, while the keyed pixel below leaves the white of the blank
    // target.
    EXPECT_EQ(kRed, target->getSurface()->pixel(2, 1));
    EXPECT_EQ(0xFFFF, target->getSurface()->pixel(3, 1));
}

TEST_F(ImageLoadTest, TransformOnLoad) {
    ZImagePtr img = ZImage::createImage(ZStringPtr(L"menu.png"), ZGraphics::TRANS_ROT90);
    EXPECT_EQ(2, img->getWidth());
    EXPECT_EQ(4, img->getHeight());
    // A clockwise turn moves (x, y) to (height - 1 - y, x), so (3, 1) in a picture 2 high lands on
    // (0, 3).
    EXPECT_EQ(0xF81F, img->getSurface()->pixel(0, 3));  // the source's bottom-right
    EXPECT_EQ(0xF81F, img->getSurface()->colorKey);
}
