// System-font text: the stand-in for the handheld's GDI text functions.
// Faces are matched with fontconfig and drawn with FreeType, without
// anti-aliasing, into masks of 0 and 0xFF bytes.
//
// Heights follow GDI: a negative height asks for that character (em) height
// in pixels, a positive one for that cell height (ascent + descent), 0 for
// the default of 12 pixels em. Advances are whole pixels; a character the
// face lacks is drawn and measured as the face's default glyph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace font {

constexpr int kFamilyModern = 0x30;  // fixed-pitch family (FF_MODERN)

struct FontRequest {
    int height = 0;
    int weight = 400;        // 700 and more: bold
    bool italic = false;
    bool underline = false;
    std::string faceName;    // e.g. "Tahoma", "Courier New"; empty: by family
    int pitchAndFamily = 0;  // kFamilyModern asks for a fixed-pitch face
};

// width x height bytes, rows from the top; 0xFF where the glyph has ink.
// The baseline is the row at the font's ascent.
struct GlyphMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
    std::uint8_t at(int x, int y) const { return bytes[static_cast<size_t>(y) * width + x]; }
};

class Font {
public:
    // Null when no face could be found or loaded.
    static Font* create(const FontRequest& request);
    ~Font();

    int height() const { return ascent_ + descent_; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    // The face's file, as fontconfig matched it.
    const std::string& fileName() const { return fileName_; }

    bool hasGlyph(std::uint32_t ch) const;
    // Advance width in whole pixels.
    int advance(std::uint32_t ch);
    // Mask of advance(ch) x height(); ink past the advance is cut off; the
    // underline, when asked for, spans the whole advance.
    GlyphMask render(std::uint32_t ch);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    Font() = default;
    bool loadGlyph(std::uint32_t ch);
    void drawUnderline(GlyphMask& mask) const;

    void* face_ = nullptr;  // FT_Face
    std::string fileName_;
    int ascent_ = 0;
    int descent_ = 0;
    int emPixels_ = 0;
    bool underline_ = false;
    bool syntheticBold_ = false;
    bool syntheticItalic_ = false;
};

}  // namespace font
}  // namespace platform
