/*
 * Checks fonts made from a request: how the height is read, which face file is chosen, and what
 * advances and glyph masks look like. Nearly all fonts come from make(), and inkCount() and
 * inkRows() read the rendered masks. The face tests look for "Mono" and "Bold" in file names, so
 * they depend on the fonts installed.
 */
#include "PlatformFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform::font;

namespace {

// The caller owns the font. Creation can give null, so the tests assert the pointer before using
// it.
std::unique_ptr<Font> make(int height, const std::string& face = "Tahoma", int weight = 400, bool underline = false,
                           int family = 0) {
    FontRequest r;
    r.height = height;
    r.faceName = face;
    r.weight = weight;
    r.underline = underline;
    r.pitchAndFamily = family;
    return std::unique_ptr<Font>(Font::create(r));
}

int inkCount(const GlyphMask& m) {
    int n = 0;
    for (std::uint8_t b : m.bytes) {
        // Masks have two levels, without grey; each mask counted is checked for that too.
        EXPECT_TRUE(b == 0 || b == 0xFF);
        n += b != 0;
    }
    return n;
}

// Lowest and highest rows with ink; -1 when none.
void inkRows(const GlyphMask& m, int& first, int& last) {
    first = last = -1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y)) {
                // Rows are walked downwards, so the first hit fixes the top and each later one
                // moves the bottom.
                if (first < 0) first = y;
                last = y;
            }
}

}  // namespace

TEST(PlatformFont, PositiveHeightIsTheCellHeight) {
    for (int h : {8, 11, 13, 17, 24, 40}) {
        std::unique_ptr<Font> f = make(h);
        ASSERT_TRUE(f);
        EXPECT_EQ(h, f->height()) << h;
        EXPECT_EQ(h, f->ascent() + f->descent());
        EXPECT_GT(f->ascent(), f->descent());
    }
}

TEST(PlatformFont, NegativeHeightIsTheEmHeight) {
    std::unique_ptr<Font> em = make(-12);
    std::unique_ptr<Font> cell = make(12);
    ASSERT_TRUE(em && cell);
    // The cell of a 12-pixel em is taller than 12 pixels.
    EXPECT_GT(em->height(), 12);
    EXPECT_EQ(12, cell->height());
    std::unique_ptr<Font> big = make(-24);
    // Twice the em gives twice the cell, give or take the pixel lost to rounding.
    EXPECT_NEAR(2 * em->height(), big->height(), 1);
}

TEST(PlatformFont, FacesAreMatchedByNameAndFamily) {
    std::unique_ptr<Font> sans = make(-12, "Tahoma");
    std::unique_ptr<Font> mono = make(-12, "Courier New", 400, false, kFamilyModern);
    // No name at all: the family alone must lead to the same file as "Courier New".
    std::unique_ptr<Font> family = make(-12, "", 400, false, kFamilyModern);
    std::unique_ptr<Font> bold = make(-12, "Tahoma", 700);
    ASSERT_TRUE(sans && mono && family && bold);
    EXPECT_EQ(std::string::npos, sans->fileName().find("Mono")) << sans->fileName();
    EXPECT_NE(std::string::npos, mono->fileName().find("Mono")) << mono->fileName();
    EXPECT_EQ(mono->fileName(), family->fileName());
    EXPECT_NE(std::string::npos, bold->fileName().find("Bold")) << bold->fileName();
    EXPECT_GE(bold->advance('H'), sans->advance('H'));
}

TEST(PlatformFont, MasksAreAdvanceWideWithBaselineAtAscent) {
    std::unique_ptr<Font> f = make(-12);
    ASSERT_TRUE(f);
    GlyphMask h = f->render('H');
    EXPECT_EQ(f->advance('H'), h.width);
    EXPECT_EQ(f->height(), h.height);
    int first = 0, last = 0;
    inkRows(h, first, last);
    // Rows count from 0 at the top, so ascent() is the first row below the baseline and a letter
    // standing on it ends one row higher. The 'g' must reach that row or go lower.
    EXPECT_EQ(f->ascent() - 1, last);  // sits on the baseline
    EXPECT_GT(last - first, 5);
    GlyphMask g = f->render('g');
    inkRows(g, first, last);
    EXPECT_GE(last, f->ascent());      // descends below it

    GlyphMask space = f->render(' ');
    EXPECT_GT(space.width, 0);
    EXPECT_EQ(0, inkCount(space));
}

TEST(PlatformFont, FixedPitchAdvancesAreWholeAndEqual) {
    std::unique_ptr<Font> mono = make(-13, "Courier New", 400, false, kFamilyModern);
    ASSERT_TRUE(mono);
    int w = mono->advance('M');
    EXPECT_GT(w, 0);
    // Narrow, wide, punctuation and space alike. The cast keeps a char from turning negative
    // before it becomes a character code.
    for (char c : std::string("il.W@ 0")) EXPECT_EQ(w, mono->advance(static_cast<unsigned char>(c))) << c;
}

TEST(PlatformFont, MissingCharacterUsesTheDefaultGlyph) {
    std::unique_ptr<Font> f = make(-12);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->hasGlyph('A'));
    EXPECT_FALSE(f->hasGlyph(0xE8F0));
    EXPECT_FALSE(f->hasGlyph(0xFFFF));
    // Two different missing characters must share one glyph, in advance as well as in pixels, and
    // it must have a width.
    EXPECT_EQ(f->advance(0xE8F0), f->advance(0xFFFF));
    EXPECT_GT(f->advance(0xFFFF), 0);
    EXPECT_EQ(f->render(0xE8F0).bytes, f->render(0xFFFF).bytes);
}

TEST(PlatformFont, UnderlineSpansTheAdvanceBelowBaseline) {
    std::unique_ptr<Font> f = make(-12, "Tahoma", 400, true);
    ASSERT_TRUE(f);
    GlyphMask space = f->render(' ');
    int first = 0, last = 0;
    inkRows(space, first, last);
    // A space has no ink of its own, so what is found is the underline. Without any ink first is
    // -1, and the assertion stops the test before that is used as a row.
    ASSERT_GE(first, f->ascent());
    for (int x = 0; x < space.width; ++x) EXPECT_EQ(0xFF, space.at(x, first));
}

TEST(PlatformFont, InkPastTheAdvanceIsCutOff) {
    FontRequest r;
    r.height = -20;
    r.faceName = "Tahoma";
    r.italic = true;
    std::unique_ptr<Font> f(Font::create(r));
    ASSERT_TRUE(f);
    for (std::uint32_t c : {U'f', U'j', U'W', U'\u00C5'}) {
        GlyphMask m = f->render(c);
        // One byte per pixel with no padding between rows. A slanted glyph that leans past its
        // advance must not widen the mask, yet some ink has to remain.
        EXPECT_EQ(static_cast<size_t>(m.width) * m.height, m.bytes.size());
        EXPECT_GT(inkCount(m), 0);
    }
}
