// Text paths that could redo work, each timed beside a reference of the
// same size measured in the same run, interleaved (A B A B ...):
//  - parsing 520 KB of "<font bold>w " (a valueless attribute in every
//    tag) beside parsing 520 KB of plain words;
//  - ScreenCanvas::drawStringInRect of a question that wraps onto three
//    lines beside drawing those three lines with ScreenCanvas::drawString;
//  - ImageFont::stringWidth on a two-page font (letters on the second
//    page) beside summing the same widths from a plain array.
// Prints the median of each, the reference's and their ratio. Runs
// headless on SDL's dummy drivers, though nothing here opens a window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GUIEngine.h"
#include "GUIText.h"
#include "ImageFont.h"
#include "ScreenCanvas.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "text_fonts.h"

using gamelib::GUIEngine;
using gamelib::GUIText;
using gamelib::GUITextPtr;
using gamelib::ImageFont;
using gamelib::ImageFontPtr;
using gamelib::ScreenCanvas;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

namespace {

using Clock = std::chrono::steady_clock;

double timeMs(const std::function<void()>& work, int repeats)
{
    Clock::time_point start = Clock::now();
    for (int i = 0; i < repeats; i++) work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// One warm-up of each, then rounds of A then B; prints both medians and
// A's ratio to the reference B.
void compare(const char* what, const std::function<void()>& a, const char* reference,
             const std::function<void()>& b, int rounds, int repeats)
{
    a();
    b();
    std::vector<double> as;
    std::vector<double> bs;
    for (int r = 0; r < rounds; r++) {
        as.push_back(timeMs(a, repeats));
        bs.push_back(timeMs(b, repeats));
    }
    double ma = median(as);
    double mb = median(bs);
    std::printf("%-36s %12.4f ms\n%-36s %12.4f ms\n%-36s %12.2f x\n\n", what, ma, reference, mb, "ratio", ma / mb);
}

std::wstring repeated(const wchar_t* piece, size_t bytes)
{
    std::wstring out;
    while (out.size() < bytes) out += piece;
    return out;
}

void parse(const ZStringPtr& source)
{
    GUITextPtr text = new GUIText();
    text->setText(source);
    text->validate();
}

// Page 0: the blank and the digits; page 1: the letters, so that every
// letter is looked up past the first page.
ImageFontPtr twoPageFont()
{
    ImageFontPtr font = texttest::makeTestFont(12, 7, 4);
    ZStringPtr digits(L" 0123456789.,");
    ZStringPtr letters(L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ?!-");
    ZStringPtr pageTexts[2] = {digits, letters};
    for (int p = 0; p < 2; p++) {
        int n = pageTexts[p]->length();
        zdr::lang::ZbyteArrayPtr widths = new zdr::lang::ZbyteArray(n + 1);
        zdr::lang::ZintArrayPtr offsets = new zdr::lang::ZintArray(n + 1);
        for (int i = 0; i <= n; i++) {
            widths->data[i] = zdr::lang::jbyte(i == 0 && p == 0 ? 4 : 5 + i % 4);
            if (i > 0) offsets->data[i] = offsets->data[i - 1] + widths->data[i - 1];
        }
        font->pages->set(p, texttest::filledImage(offsets->data[n] + 1, 12, 0x0000FF));
        font->offsets->set(p, offsets);
        font->widths->set(p, widths);
        font->pageTexts->set(p, pageTexts[p]);
    }
    font->pageCount = 2;
    return font;
}

}  // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ScreenCanvas::width = 480;
    ScreenCanvas::height = 640;
    GUIEngine::getInstance()->languageIndex = 0;
    GUIEngine::getInstance()->setDefaultImageFont(texttest::makeTestFont(16, 9, 5));

    const size_t markupBytes = 520 * 1024;
    ZStringPtr valueless(repeated(L"<font bold>w ", markupBytes).c_str());
    ZStringPtr plain(repeated(L"wwwww ", markupBytes).c_str());
    std::printf("mark-up of %d and %d characters\n\n", valueless->length(), plain->length());
    compare("parse, valueless attributes", [&] { parse(valueless); }, "parse, plain words (reference)",
            [&] { parse(plain); }, 3, 1);

    ImageFontPtr font = twoPageFont();
    ScreenCanvas::fonts = new gamelib::ImageFontArray(6);
    ScreenCanvas::fonts->set(0, font);
    ScreenCanvas::setFont(0);
    ZImagePtr screen = ZImage::createImage(480, 640);
    ZGraphicsPtr g = screen->getGraphics();
    ZStringPtr question(L"Which river flows through the capital of this country on its way to the sea?");
    const int boxW = 200;
    // the lines drawStringInRect draws, found once by hand
    std::vector<ZStringPtr> lines;
    {
        ZStringPtr rest = question;
        while (font->stringWidth(rest) > boxW) {
            ZStringPtr line = rest;
            int cut = -1;
            while (font->stringWidth(line) > boxW) {
                cut = line->lastIndexOf(zdr::lang::jchar(' '));
                line = line->substring(0, cut);
            }
            lines.push_back(line);
            rest = rest->substring(cut + 1);
        }
        lines.push_back(rest);
    }
    std::printf("question of %d characters on %d lines of %d pixels\n\n", question->length(),
                static_cast<int>(lines.size()), boxW);
    compare(
        "drawStringInRect", [&] { ScreenCanvas::drawStringInRect(g, question, 140, 300, boxW, 60, 1, 255); },
        "drawString of its lines (reference)",
        [&] {
            int y = 300;
            for (const ZStringPtr& line : lines) {
                ScreenCanvas::drawString(g, line, 240, y, 1, 255);
                y += ScreenCanvas::getFontHeight();
            }
        },
        7, 2000);

    std::vector<int> widthOf(65536, 0);
    for (int p = 0; p < 2; p++) {
        ZStringPtr chars = font->pageTexts->get(p);
        for (int i = 0; i < chars->length(); i++) widthOf[chars->charAt(i)] = font->widths->get(p)->data[i];
    }
    volatile int sink = 0;
    compare(
        "ImageFont::stringWidth", [&] { sink = sink + font->stringWidth(question); },
        "widths from an array (reference)",
        [&] {
            int total = 0;
            for (int i = 0; i < question->length(); i++) total += widthOf[question->charAt(i)];
            sink = sink + total;
        },
        7, 20000);

    ScreenCanvas::fonts = nullptr;
    GUIEngine::getInstance()->shutdown();
    return 0;
}
