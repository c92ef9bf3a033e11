// Layout of a 5 KB mark-up text at 480 pixels: parsing with the first
// layout, a new layout at another width, the cached answer, and one paint
// of the text scrolled in a 480 x 640 screen. Prints the time of each and
// its share of the 42 ms frame period, beside a copy of the 480 x 640
// screen (memcpy) timed after every round, interleaved. Runs headless.
#include "text_fonts.h"
#include "BenchSupport.h"

#include "GUIEngine.h"
#include "GUIFont.h"
#include "GUIText.h"
#include "ScreenCanvas.h"
#include "ZGraphics.h"
#include "ZImage.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using gamelib::GUIEngine;
using gamelib::GUIText;
using gamelib::GUITextPtr;
using zdr::lang::ZStringPtr;

namespace {

const int W = 480;
const int H = 640;
const double PERIOD_MS = 42.0;

// About 5 KB of mark-up: words of mixed length, font switches, breaks,
// alignment switches, inline pictures and a few paragraphs.
std::wstring makeMarkup()
{
    const wchar_t* words[] = {L"map", L"segment", L"question", L"answer", L"tour", L"level", L"points",
                              L"bonus", L"capital", L"river", L"mountain", L"island", L"border", L"zoom"};
    std::wstring out;
    unsigned seed = 12345;
    int n = 0;
    while (out.size() < 5 * 1024) {
        seed = seed * 1103515245u + 12345u;
        out += words[(seed >> 16) % 14];
        n++;
        if (n % 40 == 0) out += L" <font face=%BIG%>";
        if (n % 40 == 8) out += L" <font face=default>";
        if (n % 25 == 0) out += L"<br>";
        if (n % 60 == 0) out += L" <align align=center>";
        if (n % 60 == 30) out += L" <align align=justify>";
        if (n % 33 == 0) out += L" <img src=%BOX%>";
        if (n % 150 == 10) out += L" <p>para";
        if (n % 150 == 80) out += L"</p>";
        out += L" ";
    }
    return out;
}

bench::ScreenCopy screenCopy(W, H);

// rounds of step, each followed by a screen copy, after one warm-up round;
// step runs `batch` times per round
template <class Step>
void measure(const char* what, int rounds, int batch, Step step)
{
    step(0);
    std::vector<double> runs, copies;
    for (int i = 0; i < rounds; i++) {
        bench::Clock::time_point t0 = bench::Clock::now();
        for (int k = 0; k < batch; k++) {
            step(i * batch + k);
        }
        runs.push_back(bench::millisSince(t0) / batch);
        copies.push_back(screenCopy.copy());
    }
    bench::Figures r = bench::figuresOf(runs);
    bench::Figures c = bench::figuresOf(copies);
    std::printf("%-30s %9.4f ms %9.4f ms %9.2fx  %6.2f %% of the frame period\n", what, r.mean, c.mean,
                bench::ratio(r.mean, c.mean), 100.0 * r.mean / PERIOD_MS);
}

}  // namespace

int main()
{
    gamelib::ScreenCanvas::width = W;
    gamelib::ScreenCanvas::height = H;
    GUIEngine::getInstance()->languageIndex = 0;
    GUIEngine::getInstance()->setDefaultImageFont(texttest::makeTestFont(16, 9, 5));
    GUIEngine::getInstance()->setResource(ZStringPtr(L"%BIG%"), texttest::makeTestFont(24, 13, 6));
    GUIEngine::getInstance()->setResource(ZStringPtr(L"%BOX%"), texttest::filledImage(20, 20, 0x00FF00));

    std::wstring markup = makeMarkup();
    ZStringPtr source(markup.c_str());
    std::printf("mark-up: %d characters\n", source->length());

    const int ROUNDS = 200;
    std::printf("%-30s %12s %12s %10s\n", "mean of 200 rounds", "case", "screen copy", "ratio");
    GUITextPtr text;
    measure("parse + first layout", ROUNDS, 1, [&](int) {
        text = new GUIText();
        text->setText(source);
        text->getHeight(W);
    });
    measure("new layout (words measured)", ROUNDS, 1, [&](int i) { text->getHeight(i % 2 == 0 ? W - 10 : W); });
    measure("cached height", ROUNDS, 100, [&](int) { text->getHeight(W); });

    int height = text->getHeight(W);
    std::printf("text height at %d: %d\n", W, height);
    zdr::microedition::lcdui::ZImagePtr screen = zdr::microedition::lcdui::ZImage::createImage(W, H);
    zdr::microedition::lcdui::ZGraphicsPtr g = screen->getGraphics();
    measure("paint, scrolled in 480 x 640", ROUNDS, 1, [&](int i) {
        int scroll = (i * 7) % (height > H ? height - H : 1);
        text->draw(g, 0, -scroll, W, H);
    });

    text = nullptr;
    GUIEngine::getInstance()->shutdown();
    return 0;
}
