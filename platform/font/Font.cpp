/*
 * Finds a system font for a request and turns its characters into byte masks. Font::create asks
 * fontconfig for a file, opens it with FreeType and scales the face's own ascent and descent to
 * the pixel cell that render fills. advance and render both load into the face's single glyph
 * slot, each replacing what was there, so one Font must not be used by two threads at once. All
 * fonts share one FreeType library.
 */
#include "PlatformFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace font {

namespace {

constexpr int kDefaultEmPixels = 12;

// Started on first use; after a failure it answers null and the next call tries again.
FT_Library library() {
    static FT_Library shared = nullptr;
    if (shared == nullptr && FT_Init_FreeType(&shared) != 0) {
        shared = nullptr;
    }
    return shared;
}

// fontconfig's configuration is released at exit, so that leak checkers
// see only what is really left behind.
void startFontconfig() {
    // The flag keeps FcFini from being registered again for each font.
    static bool started = false;
    if (!started) {
        started = true;
        FcInit();
        std::atexit(FcFini);
    }
}

FT_Face faceOf(void* face) {
    return static_cast<FT_Face>(face);
}

// Holds what fontconfig found, not what was asked, so that create can tell which styles it must
// imitate. A value missing from the match keeps its default.
struct Match {
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// The best scalable face for the request; false when fontconfig has none.
bool matchFace(const FontRequest& request, Match& match) {
    startFontconfig();
    FcPattern* pattern = FcPatternCreate();
    if (!request.faceName.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.faceName.c_str()));
    }
    // The family sits in the high four bits: 0x31 & 0xF0 is 0x30, a fixed-pitch request.
    bool fixed = (request.pitchAndFamily & 0xF0) == kFamilyModern;
    // fontconfig prefers families in the order they were added, so the generic one must come after
    // the requested name to act as fallback.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fixed ? "monospace" : "sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.weight >= 700 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been made on the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (found == nullptr) {
        return false;
    }
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (ok) {
        // file points into found, so the text is copied before that pattern is destroyed.
        match.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &match.index);
        FcPatternGetInteger(found, FC_WEIGHT, 0, &match.weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &match.slant);
    }
    FcPatternDestroy(found);
    return ok;
}

// The face's ascent and descent in font units, as GDI measures them.
void designMetrics(FT_Face face, int& ascent, int& descent) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else {
        ascent = face->ascender;
        // FreeType counts the descender upwards, negative below the baseline: -200 becomes a
        // descent of 200.
        descent = -face->descender;
    }
    // create divides by this sum, so a face without usable metrics counts its whole em as ascent.
    if (ascent + descent <= 0) {
        ascent = face->units_per_EM;
        descent = 0;
    }
}

// Halves go away from zero: 5 / 2 gives 3 and -5 / 2 gives -3. b must not be 0.
int roundDiv(long a, long b) {
    return static_cast<int>(std::lround(static_cast<double>(a) / static_cast<double>(b)));
}

}  // namespace

Font* Font::create(const FontRequest& request) {
    FT_Library lib = library();
    Match match;
    if (lib == nullptr || !matchFace(request, match)) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, match.file.c_str(), match.index, &face) != 0) {
        return nullptr;
    }
    int designAscent = 0, designDescent = 0;
    designMetrics(face, designAscent, designDescent);
    long units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    long cell = designAscent + designDescent;

    Font* font = new Font();
    font->face_ = face;
    font->fileName_ = match.file;
    font->underline_ = request.underline;
    // Imitated only when bold was asked for and the matched face is lighter; italics follow the
    // same idea.
    font->syntheticBold_ = request.weight >= 700 && match.weight < FC_WEIGHT_BOLD;
    font->syntheticItalic_ = request.italic && match.slant == FC_SLANT_ROMAN;
    if (request.height > 0) {
        // Cell height: ascent + descent is exactly the height asked for.
        font->emPixels_ = std::max(1, roundDiv(request.height * units, cell));
        // With design ascent 900, descent 300 and 1000 units per em, height 20 gives em 17, ascent
        // 15 and descent 5.
        font->ascent_ = roundDiv(static_cast<long>(request.height) * designAscent, cell);
        // Taken as the remainder, since rounding it separately could make the cell a pixel too
        // high or too low.
        font->descent_ = request.height - font->ascent_;
    } else {
        // The same face at height -12 gets em 12, ascent 11 and descent 4, a cell of 15.
        font->emPixels_ = request.height < 0 ? -request.height : kDefaultEmPixels;
        font->ascent_ = roundDiv(static_cast<long>(font->emPixels_) * designAscent, units);
        font->descent_ = roundDiv(static_cast<long>(font->emPixels_) * designDescent, units);
    }
    // The font already owns face, so deleting it closes the face too.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font->emPixels_)) != 0) {
        delete font;
        return nullptr;
    }
    return font;
}

Font::~Font() {
    if (face_ != nullptr) {
        FT_Done_Face(faceOf(face_));
    }
}

bool Font::hasGlyph(std::uint32_t ch) const {
    return FT_Get_Char_Index(faceOf(face_), ch) != 0;
}

bool Font::loadGlyph(std::uint32_t ch) {
    FT_Face face = faceOf(face_);
    // Index 0 is the face's default glyph, used for characters it lacks.
    FT_UInt index = FT_Get_Char_Index(face, ch);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) {
        return false;
    }
    // Emboldening also widens the slot's advance, so it has to happen here, where both measuring
    // and drawing pass through.
    if (syntheticBold_) {
        FT_GlyphSlot_Embolden(face->glyph);
    }
    if (syntheticItalic_) {
        FT_GlyphSlot_Oblique(face->glyph);
    }
    return true;
}

int Font::advance(std::uint32_t ch) {
    if (!loadGlyph(ch)) {
        return 0;
    }
    // Advances are in 1/64 pixel, and adding 32 rounds to the nearest: 7.5 pixels is 480, and 512
    // >> 6 gives 8.
    return static_cast<int>((faceOf(face_)->glyph->advance.x + 32) >> 6);
}

GlyphMask Font::render(std::uint32_t ch) {
    GlyphMask mask;
    // advance leaves the glyph in the slot, and the code below renders it from there, so no other
    // load may come between. A failed load gives width 0 and an empty mask.
    mask.width = advance(ch);
    mask.height = height();
    mask.bytes.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    FT_GlyphSlot slot = faceOf(face_)->glyph;
    if (mask.width > 0 && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0 &&
        slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        const FT_Bitmap& bitmap = slot->bitmap;
        int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
        for (int r = 0; r < static_cast<int>(bitmap.rows); ++r) {
            // bitmap_top is the height of the bitmap's top row above the baseline: ascent 15 and
            // bitmap_top 12 put it on row 3.
            int y = ascent_ - slot->bitmap_top + r;
            if (y < 0 || y >= mask.height) {
                continue;
            }
            // A negative pitch reverses the row order: of 10 rows, r = 0 reads row 9.
            int sourceRow = bitmap.pitch < 0 ? static_cast<int>(bitmap.rows) - 1 - r : r;
            const unsigned char* bits = bitmap.buffer + static_cast<long>(sourceRow) * pitch;
            for (int c = 0; c < static_cast<int>(bitmap.width); ++c) {
                int x = slot->bitmap_left + c;
                if (x < 0 || x >= mask.width) {
                    continue;
                }
                // Eight pixels share a byte, the leftmost in the highest bit: c = 10 tests 0x20 in
                // byte 1.
                if (bits[c >> 3] & (0x80 >> (c & 7))) {
                    mask.bytes[static_cast<size_t>(y) * mask.width + x] = 0xFF;
                }
            }
        }
    }
    // Outside the branch above, so that blank characters such as spaces are underlined too.
    if (underline_) {
        drawUnderline(mask);
    }
    return mask;
}

void Font::drawUnderline(GlyphMask& mask) const {
    FT_Face face = faceOf(face_);
    long units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // The face gives the position upwards from the baseline, hence the minus: -100 of 1000 units
    // at em 17 is 2 rows down.
    int position = roundDiv(-static_cast<long>(face->underline_position) * emPixels_, units);
    int thickness = std::max(1, roundDiv(static_cast<long>(face->underline_thickness) * emPixels_, units));
    // Keep the line inside the cell, at least one row below the baseline.
    int top = std::min(ascent_ + std::max(1, position), mask.height - thickness);
    // top is negative when the line is thicker than the cell, so the start is held at row 0.
    for (int y = std::max(0, top); y < std::min(mask.height, top + thickness); ++y) {
        std::fill_n(mask.bytes.begin() + static_cast<long>(y) * mask.width, mask.width, 0xFF);
    }
}

}  // namespace font
}  // namespace platform
