// Shared pieces of the mark-up, layout, font and animation tests: bitmap
// fonts of chosen glyph sizes built in memory, a chunk tree written as a
// short string, image sets built in memory and a fixture that gives the
// engine a default font.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "GUIAnimation.h"
#include "GUIEngine.h"
#include "GUIFont.h"
#include "GUIText.h"
#include "GUITextChunk.h"
#include "ImageFont.h"
#include "ImageManager.h"
#include "ScreenCanvas.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZString.h"
#include "ZshortArray2d.h"
#include "PlatformDisplay.h"
#include "text_fonts.h"

namespace texttest {

using gamelib::GUIAnimation;
using gamelib::GUIAnimationPtr;
using gamelib::GUIEngine;
using gamelib::GUIFont;
using gamelib::GUIFontPtr;
using gamelib::GUIRect;
using gamelib::GUIText;
using gamelib::GUITextChunk;
using gamelib::GUITextPtr;
using gamelib::ImageFont;
using gamelib::ImageFontPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

// A word of n letters "x".
inline ZStringPtr xs(int n) { return ZStringPtr(std::wstring(n, L'x').c_str()); }

inline std::string chunkText(const GUITextChunk* chunk)
{
    zdr::lang::ZStringPtr word = zdr::lang::zcast<zdr::lang::ZString>(chunk->content);
    return word.isNull() ? std::string("?") : word->toUtf8();
}

// The tree as "P(T'one' BR F- A1 ...)".
inline std::string describe(const GUITextChunk* chunk)
{
    if (chunk == nullptr) return "null";
    switch (chunk->type) {
    case GUITextChunk::CHUNK_PARAGRAPH: {
        std::string out = "P(";
        for (int i = 0; i < chunk->getChildCount(); i++) {
            if (i > 0) out += " ";
            out += describe(chunk->getChild(i));
        }
        return out + ")";
    }
    case GUITextChunk::CHUNK_ALIGN: return "A" + std::to_string(chunk->align);
    case GUITextChunk::CHUNK_VALIGN: return "V" + std::to_string(chunk->align);
    case GUITextChunk::CHUNK_TEXT: return "T'" + chunkText(chunk) + "'";
    case GUITextChunk::CHUNK_ANIM: return "N";
    case GUITextChunk::CHUNK_IMAGE: return "I";
    case GUITextChunk::CHUNK_FLOAT_ANIM: return "FN" + std::to_string(chunk->align);
    case GUITextChunk::CHUNK_FLOAT_IMAGE: return "FI" + std::to_string(chunk->align);
    case GUITextChunk::CHUNK_BREAK: return "BR";
    case GUITextChunk::CHUNK_FONT: {
        GUIFontPtr font = zdr::lang::zcast<GUIFont>(chunk->content);
        if (font.isNull()) return "F-";
        return font->kind == GUIFont::KIND_SYSTEM ? "Fs" : "Fb";
    }
    }
    return "?";
}

// Image set of one animation whose frames are the given w x h regions of a
// plain atlas, each frame one region at (0, 0).
inline gamelib::ImageManagerPtr makeImageSet(const std::vector<GUIRect>& frameSizes, int rgb = 0x00FF00)
{
    gamelib::ImageManagerPtr set = new gamelib::ImageManager();
    int atlasW = 0;
    int atlasH = 1;
    for (const GUIRect& r : frameSizes) {
        atlasW += r.w;
        atlasH = std::max(atlasH, r.h);
    }
    set->atlas = filledImage(std::max(atlasW, 1), atlasH, rgb);
    set->atlasWidth = std::max(atlasW, 1);
    set->atlasHeight = atlasH;
    int n = static_cast<int>(frameSizes.size());
    set->images = new gamelib::GameImageArray(n);
    gamelib::AnimationPtr animation = new gamelib::Animation();
    animation->frames = new zdr::lang::ZshortArray2d(n);
    int x = 0;
    gamelib::PieceBox all;
    for (int i = 0; i < n; i++) {
        const GUIRect& r = frameSizes[i];
        set->images->set(i, new gamelib::GameImage(set.get(), x, 0, r.w, r.h));
        x += r.w;
        zdr::lang::ZshortArrayPtr row = new zdr::lang::ZshortArray(4);
        row->data[0] = static_cast<zdr::lang::jshort>(r.x);
        row->data[1] = static_cast<zdr::lang::jshort>(r.y);
        row->data[2] = static_cast<zdr::lang::jshort>(i);
        row->data[3] = 0;
        animation->frames->set(i, row);
        all.add(r.x, r.y);
        all.add(r.x + r.w, r.y + r.h);
    }
    animation->minX = all.minX;
    animation->minY = all.minY;
    animation->maxX = all.maxX;
    animation->maxY = all.maxY;
    if (n > 0) {
        animation->boxX = frameSizes[0].x;
        animation->boxY = frameSizes[0].y;
        animation->boxW = frameSizes[0].w;
        animation->boxH = frameSizes[0].h;
    }
    set->animations = new gamelib::AnimationArray(1);
    set->animations->set(0, animation);
    return set;
}

// Screen 240 x 320, a default bitmap font of glyphs 10 x 12 with a blank of
// 4, language 0; the engine is shut down afterwards.
class TextFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        gamelib::ScreenCanvas::width = 240;
        gamelib::ScreenCanvas::height = 320;
        engine = GUIEngine::getInstance();
        engine->languageIndex = 0;
        baseFont = makeTestFont(12, 10, 4);
        engine->setDefaultImageFont(baseFont);
    }

    void TearDown() override
    {
        engine = nullptr;
        GUIEngine::getInstance()->shutdown();
    }

    // a text of the mark-up, parsed
    GUITextPtr parsed(const wchar_t* markup, bool breakOnNewline = false)
    {
        GUITextPtr text = new GUIText();
        text->breakOnNewline = breakOnNewline;
        text->setText(ZStringPtr(markup));
        text->validate();
        return text;
    }

    gamelib::GUIEnginePtr engine;
    ImageFontPtr baseFont;
};

}  // namespace texttest
