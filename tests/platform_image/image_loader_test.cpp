/*
 * Checks that the image loader turns PNG and JPEG data into 16-bit surfaces, gives null for
 * damaged input, and reads back what the PNG writer saved. The fixture writes small PAM pictures
 * once per suite, and the decoding tests have ImageMagick convert a picture into the format they
 * need. The result is loaded by path or from memory and compared with the pixels the PAM was made
 * from, reduced to RGB565. Transparent pixels are expected as 0xF81F in the pixel data itself. The
 * damage cases cut or alter the bytes of files that are first shown to load.
 */
#include "ImageFilesSupport.h"
#include "PlatformImage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>

using namespace platform;
using imagefiles::Rgba;

namespace {

using SurfacePtr = std::unique_ptr<display::Surface>;

// 16 x 8 pixels, each a colour of its own; alpha 0 on a diagonal.
std::vector<Rgba> pattern(bool withHoles) {
    // Red runs 8, 24 up to 248 across and green 4, 36 up to 228 down, so a swapped, shifted or
    // mirrored pixel shows. The 120 opaque colours and one transparent entry fit in a 256-colour
    // palette, which lets the PNG8 case expect exact colours.
    std::vector<Rgba> px;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            Rgba p{static_cast<std::uint8_t>(x * 16 + 8), static_cast<std::uint8_t>(y * 32 + 4),
                   static_cast<std::uint8_t>(255 - x * 8 - y * 8), 255};
            // The holes fall at (0,0), (2,1) and so on to (14,7), one in each row.
            if (withHoles && x == 2 * y) p.a = 0;
            px.push_back(p);
        }
    }
    return px;
}

std::vector<Rgba> greyPattern() {
    std::vector<Rgba> px;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Each pixel has a grey of its own, from 0 to 15 * 16 + 7 = 247, because y stays below
            // 16 and does not reach into the next step of x.
            std::uint8_t v = static_cast<std::uint8_t>(x * 16 + y);
            px.push_back(Rgba{v, v, v, static_cast<std::uint8_t>(x == y ? 0 : 255)});
        }
    }
    return px;
}

// The folder and its three PAM files are made once and shared by the tests, so a test must pick
// file names that no other test uses and leave the sources as they are.
class ImageLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = imagefiles::folder("image_loader");
        imagefiles::writePam(dir + "/colour.pam", 16, 8, pattern(true));
        imagefiles::writePam(dir + "/opaque.pam", 16, 8, pattern(false));
        imagefiles::writePam(dir + "/grey.pam", 16, 8, greyPattern());
    }
    static void TearDownTestSuite() { imagefiles::run({"rm", "-rf", dir}); }

    // prefix: ImageMagick's output format, e.g. "PNG8:".
    std::string make(const std::string& source, const std::vector<std::string>& options, const std::string& name,
                     const std::string& prefix = "") {
        std::string target = dir + "/" + name;
        // EXPECT, since ASSERT cannot be used in a function that returns a value. The path is
        // returned even after a failed conversion, so callers have to check the loaded surface
        // before reading pixels.
        EXPECT_TRUE(imagefiles::convert(dir + "/" + source, options, prefix + target)) << name;
        return target;
    }

    // The loader takes a begin and an end pointer and hands back a raw pointer that the caller
    // owns. It is wrapped here so that it is freed however the test ends.
    static SurfacePtr fromBytes(const std::vector<std::uint8_t>& bytes) {
        return SurfacePtr(image::loadMemory(bytes.data(), bytes.data() + bytes.size()));
    }

    static std::string dir;
};

std::string ImageLoaderTest::dir;

// The size is asserted first because the loop reads fixed positions. A fatal failure here ends
// only this function, so the calling test goes on to its next check.
void expectPixels(const display::Surface& s, const std::vector<Rgba>& source) {
    ASSERT_EQ(16, s.width());
    ASSERT_EQ(8, s.height());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Rgba& p = source[y * 16 + x];
            // Alpha 127 or less expects the key colour, 128 or more the plain RGB565 value. No
            // opaque colour of either pattern reduces to 0xF81F, so the two outcomes cannot be
            // confused.
            std::uint16_t expected = p.a < 128 ? 0xF81F : imagefiles::rgb565(p);
            ASSERT_EQ(expected, s.pixel(x, y)) << "pixel " << x << "," << y;
        }
    }
}

struct PngCase {
    const char* name;
    const char* source;
    const char* prefix;
    std::vector<std::string> options;
};

}  // namespace

TEST_F(ImageLoaderTest, PngVariantsDecodeExactly) {
    const PngCase cases[] = {
        {"rgba8.png", "colour.pam", "PNG32:", {}},
        {"palette.png", "colour.pam", "PNG8:", {}},
        {"rgba16.png", "colour.pam", "PNG64:", {}},
        {"interlaced.png", "colour.pam", "PNG32:", {"-interlace", "PNG"}},
        {"interlaced16.png", "colour.pam", "PNG64:", {"-interlace", "PNG"}},
        {"rgb.png", "opaque.pam", "PNG24:", {"-alpha", "off"}},
        {"greyalpha.png", "grey.pam", "", {"-define", "png:color-type=4"}},
        {"greyalpha16.png", "grey.pam", "", {"-define", "png:color-type=4", "-define", "png:bit-depth=16"}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = make(c.source, c.options, c.name, c.prefix);
        SurfacePtr s(image::loadFile(path));
        ASSERT_TRUE(s);
        bool grey = std::string(c.source) == "grey.pam";
        bool opaque = std::string(c.source) == "opaque.pam";
        expectPixels(*s, grey ? greyPattern() : pattern(!opaque));
        // Transparency is carried by the pixel values alone; the surface's own key has to stay
        // unset.
        EXPECT_EQ(display::kNoColorKey, s->colorKey);
    }
}

TEST_F(ImageLoaderTest, PaletteWithTransparentColourAndLowBitGrey) {
    // Two colours and a transparent one: a small palette with tRNS.
    std::vector<Rgba> px = {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 255, 0, 255}, {255, 0, 0, 255}};
    imagefiles::writePam(dir + "/small.pam", 2, 2, px);
    SurfacePtr s(image::loadFile(make("small.pam", {}, "small.png", "PNG8:")));
    ASSERT_TRUE(s);
    EXPECT_EQ(0xF800, s->pixel(0, 0));
    // The source pixel is black with alpha 0, so magenta here shows that the alpha of the palette
    // entry wins over its colour.
    EXPECT_EQ(0xF81F, s->pixel(1, 0));
    EXPECT_EQ(0x07E0, s->pixel(0, 1));

    std::vector<Rgba> bw = {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};
    imagefiles::writePam(dir + "/bw.pam", 2, 2, bw);
    SurfacePtr one(image::loadFile(make("bw.pam", {"-alpha", "off", "-define", "png:color-type=0", "-define", "png:bit-depth=1"}, "bw.png")));
    ASSERT_TRUE(one);
    EXPECT_EQ(0x0000, one->pixel(0, 0));
    // The single grey bit has to be widened to the full range: sample 1 means white, not a nearly
    // black 1 out of 255.
    EXPECT_EQ(0xFFFF, one->pixel(1, 0));
}

TEST_F(ImageLoaderTest, PartialAlphaBelowHalfIsTransparent) {
    // The alphas sit on both sides of the threshold: 128 stays opaque, 127 turns into the key. The
    // colour 255, 128, 64 reduces to 31, 32, 8, which packs to 0xF800 + 0x0400 + 0x0008 = 0xFC08.
    std::vector<Rgba> px = {{255, 128, 64, 255}, {255, 128, 64, 128}, {255, 128, 64, 127}, {255, 0, 255, 255}};
    imagefiles::writePam(dir + "/alpha.pam", 4, 1, px);
    SurfacePtr s(image::loadFile(make("alpha.pam", {}, "alpha.png", "PNG32:")));
    ASSERT_TRUE(s);
    EXPECT_EQ(0xFC08, s->pixel(0, 0));
    EXPECT_EQ(0xFC08, s->pixel(1, 0));
    EXPECT_EQ(0xF81F, s->pixel(2, 0));
    EXPECT_EQ(0xF81F, s->pixel(3, 0));  // opaque magenta is the key colour too
}

TEST_F(ImageLoaderTest, JpegBaselineProgressiveAndGrey) {
    // Flat 8 x 8 blocks keep the lossy colours close.
    std::vector<Rgba> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px.push_back(x < 8 ? Rgba{255, 128, 64, 255} : Rgba{20, 40, 200, 255});
    imagefiles::writePam(dir + "/blocks.pam", 16, 16, px);
    struct Case {
        const char* name;
        std::vector<std::string> options;
    } cases[] = {
        {"baseline.jpg", {"-alpha", "off", "-quality", "95"}},
        {"progressive.jpg", {"-alpha", "off", "-quality", "95", "-interlace", "JPEG"}},
        {"grey.jpg", {"-alpha", "off", "-colorspace", "Gray", "-quality", "95"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = imagefiles::readBytes(make("blocks.pam", c.options, c.name));
        SurfacePtr s = fromBytes(bytes);
        ASSERT_TRUE(s);
        ASSERT_EQ(16, s->width());
        ASSERT_EQ(16, s->height());
        // Both samples lie well inside their flat colour, clear of the edge at x = 8.
        std::uint16_t left = s->pixel(3, 3), right = s->pixel(12, 12);
        if (std::string(c.name) == "grey.jpg") {
            EXPECT_EQ(left >> 11, left & 0x1F);  // red and blue alike
            continue;
        }
        // The tolerances count 5-bit and 6-bit steps. On the left 255, 128, 64 gives 31, 32, 8; on
        // the right red 20 gives 2 and blue 200 gives 25.
        EXPECT_NEAR(31, left >> 11, 1);
        EXPECT_NEAR(32, (left >> 5) & 0x3F, 2);
        EXPECT_NEAR(8, left & 0x1F, 1);
        EXPECT_NEAR(2, right >> 11, 1);
        EXPECT_NEAR(25, right & 0x1F, 1);
    }
}

namespace {

std::uint32_t be32(const std::uint8_t* p) {
    // The first byte is widened before the shift because, as a plain int, 0x80 or more shifted by
    // 24 would run into the sign bit.
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

void putBe32(std::uint8_t* p, std::uint32_t v) {
    // Storing into a byte keeps only the low eight bits, so no masks are needed.
    p[0] = v >> 24;
    p[1] = v >> 16;
    p[2] = v >> 8;
    p[3] = v;
}

// Offset of the chunk's length field, or 0 when absent.
size_t findChunk(const std::vector<std::uint8_t>& png, const char* type) {
    // Skips the 8-byte signature, then steps over whole chunks: 4 bytes of length, 4 of type, the
    // data and 4 of CRC, hence 12 plus the length. 0 can mean absent because the signature
    // occupies that offset.
    size_t at = 8;
    while (at + 12 <= png.size()) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        at += 12 + be32(&png[at]);
    }
    return 0;
}

// New size in IHDR with a correct checksum, so only the size is wrong.
std::vector<std::uint8_t> withSize(std::vector<std::uint8_t> png, std::uint32_t w, std::uint32_t h) {
    // png is a copy, so the caller's data stays good. With IHDR at 8, the width is at 16, the
    // height at 20 and the CRC at 29. The CRC covers the type and 13 data bytes, 17 together, and
    // must be computed after both sizes are in place.
    size_t at = findChunk(png, "IHDR");
    putBe32(&png[at + 8], w);
    putBe32(&png[at + 12], h);
    putBe32(&png[at + 8 + 13], static_cast<std::uint32_t>(crc32(0, &png[at + 4], 17)));
    return png;
}

}  // namespace

TEST_F(ImageLoaderTest, DamagedDataGivesNull) {
    std::vector<std::uint8_t> png = imagefiles::readBytes(make("colour.pam", {}, "good.png", "PNG32:"));
    std::vector<std::uint8_t> jpg = imagefiles::readBytes(make("opaque.pam", {"-alpha", "off"}, "good.jpg"));
    std::vector<std::uint8_t> prog = imagefiles::readBytes(make("opaque.pam", {"-alpha", "off", "-interlace", "JPEG"}, "prog.jpg"));
    // The undamaged files must load, otherwise a null from their damaged copies would prove
    // nothing.
    ASSERT_TRUE(fromBytes(png));
    ASSERT_TRUE(fromBytes(jpg));

    std::vector<std::uint8_t> badCrc = png;
    size_t idat = findChunk(badCrc, "IDAT");
    ASSERT_NE(0u, idat);
    // Changes the first data byte and leaves the stored CRC alone.
    badCrc[idat + 8] ^= 0x55;

    std::vector<std::uint8_t> badHeaderCrc = png;
    // Flips bit 8 of the width, 16 to 272, without updating the CRC. 272 is within the size
    // limits, so a size check alone does not catch it.
    badHeaderCrc[findChunk(png, "IHDR") + 10] ^= 1;

    std::vector<std::uint8_t> jpgHuge = jpg;
    // Looks for the frame header, marker C0 for baseline or C2 for progressive, past the 2-byte
    // start marker. Marker, length and precision take five bytes, so the height is at i + 5, and
    // 0xFFF0 is 65520.
    for (size_t i = 2; i + 9 < jpgHuge.size(); ++i) {
        if (jpgHuge[i] == 0xFF && (jpgHuge[i + 1] == 0xC0 || jpgHuge[i + 1] == 0xC2)) {
            jpgHuge[i + 5] = 0xFF;  // height
            jpgHuge[i + 6] = 0xF0;
            break;
        }
    }

    // A text chunk after IHDR that declares 1.5 GB but holds 4 bytes.
    std::vector<std::uint8_t> hugeChunk(png.begin(), png.begin() + 33);
    // Signature and IHDR take 8 + 25 = 33 bytes, so the chunk lands directly behind IHDR.
    const std::uint8_t text[] = {0x5F, 0, 0, 0, 't', 'E', 'X', 't', 'a', '=', 'b', 'c', 0, 0, 0, 0};
    hugeChunk.insert(hugeChunk.end(), text, text + sizeof(text));
    hugeChunk.insert(hugeChunk.end(), png.begin() + 33, png.end());

    // Taking 12 bytes off the end of the PNG removes just the empty IEND chunk: the pixel data is
    // complete, and the load still has to fail.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"png chunk longer than the data", hugeChunk},
        {"png truncated in IDAT", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"png without its end", std::vector<std::uint8_t>(png.begin(), png.end() - 12)},
        {"png signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8)},
        {"png bad IDAT crc", badCrc},
        {"png bad IHDR crc", badHeaderCrc},
        {"png side over 8192", withSize(png, 100000, 8)},
        {"png 8192 x 8192 over the pixel limit", withSize(png, 8192, 8192)},
        {"png side 0", withSize(png, 0, 8)},
        {"png 2^31 wide", withSize(png, 0x80000000u, 1)},
        {"jpeg truncated", std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 2)},
        {"progressive jpeg truncated", std::vector<std::uint8_t>(prog.begin(), prog.begin() + prog.size() * 2 / 3)},
        {"jpeg header only", std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + 4)},
        {"jpeg height 65520", jpgHuge},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"one byte", {0x89}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(fromBytes(c.bytes)) << c.what;
    }
    // An empty range gives null too, with or without a real pointer.
    EXPECT_EQ(nullptr, image::loadMemory(png.data(), png.data()));
    EXPECT_EQ(nullptr, image::loadMemory(nullptr, nullptr));
}

TEST_F(ImageLoaderTest, MissingFilesAndFoldersGiveNull) {
    EXPECT_EQ(nullptr, image::loadFile(dir + "/none.png"));
    // On Linux a folder can be opened for reading and only the read fails, so a successful open is
    // not enough.
    EXPECT_EQ(nullptr, image::loadFile(dir));
    EXPECT_EQ(nullptr, image::loadFile(""));
    imagefiles::writeBytes(dir + "/empty.png", {});
    EXPECT_EQ(nullptr, image::loadFile(dir + "/empty.png"));
}

TEST_F(ImageLoaderTest, SavedPngReadsBackExactly) {
    std::unique_ptr<display::Surface> s(display::Surface::create(5, 3));
    // PNG has no 5-6-5 layout, so channels are widened on saving and reduced on loading. The two
    // must undo each other exactly, the extremes 0xFFFF and 0x0000 included.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) s->row(y)[x] = static_cast<std::uint16_t>(x * 0x1234 + y * 0x0F0F);
    s->row(1)[1] = 0xFFFF;
    s->row(2)[4] = 0x0000;
    std::string path = dir + "/saved.png";
    ASSERT_TRUE(image::savePng(*s, path));
    SurfacePtr back(image::loadFile(path));
    ASSERT_TRUE(back);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(s->pixel(x, y), back->pixel(x, y)) << x << "," << y;
    // Missing folders are not created; the save reports false.
    EXPECT_FALSE(image::savePng(*s, dir + "/no/such/folder/x.png"));
}
