// The GUI toolkit at 480 x 640: one menu-mode tick (update, queue drain and
// paint) of a screen of 20 buttons beside a mark-up text that scrolls all
// the time, as a share of the 42 ms frame period; and the layout of a 5 KB
// mark-up text. Each tick or round is followed by a copy of the 480 x 640
// screen (memcpy), interleaved, as the reference. Runs headless; prints its
// figures beside the reference's with the ratio.
#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GUIAction.h"
#include "GUIEngine.h"
#include "GUIModalScreen.h"
#include "GUIText.h"
#include "GUIWidget.h"
#include "ScreenCanvas.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "text_fonts.h"

using namespace gamelib;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

namespace {

// Times the GUI engine on a screen held in memory. main points ScreenCanvas at an image and
// registers the fonts, so it has to run before either benchmark. benchMenuTick then drives whole
// ticks through the shared GUIEngine instance, while benchLayout works on a GUIText alone, with no
// screen pushed. Both gather raw times into vectors, with the time of one screen copy beside each
// round, and pass them through summarise to reportBeside.
const int W = 480;
const int H = 640;
const double PERIOD_MS = 42.0;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    double median, mean, worst;
};

// Takes the samples by value, so sorting leaves the caller's order alone. There must be at least
// one sample. With an even count the median is the upper of the two middle values: for 400 samples
// it is index 200, the 201st smallest.
Figures summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples)
        sum += s;
    return {samples[samples.size() / 2], sum / samples.size(), samples.back()};
}

// About `bytes` of mark-up: paragraphs of words with font and alignment
// switches.
std::wstring markupOf(size_t bytes) {
    const wchar_t* words[] = {L"geography", L"quiz", L"of", L"the", L"world", L"capital", L"river",
                              L"mountain", L"border", L"island", L"flag", L"coast"};
    std::wstring text;
    int n = 0;
    // The length is checked only between paragraphs, so the text ends on a closed paragraph and
    // can run past `bytes` by up to one of them. The count is in characters, not bytes of storage.
    while (text.size() < bytes) {
        text += (n % 3 == 0) ? L"<p><align align=center>" : L"<p><align align=justify>";
        // Words 10 to 13 of the 24 are in the large font, so a paragraph mixes two fonts.
        for (int i = 0; i < 24; i++) {
            if (i == 10)
                text += L"<font face=%BIG%>";
            if (i == 14)
                text += L"<font face=default>";
            // Stepping by 7 through 12 words shifts each paragraph's start: paragraph 0 begins
            // with "geography", paragraph 1 with "mountain". The starts repeat only after 12
            // paragraphs.
            text += words[(n * 7 + i) % 12];
            text += L' ';
        }
        text += L"</p>";
        n++;
    }
    return text;
}

bench::ScreenCopy screenCopy(W, H);

void reportBeside(const char* what, const Figures& f, const Figures& copy) {
    std::printf("  %-16s median %.3f ms (%.1f %% of %.0f ms), mean %.3f ms, worst %.3f ms; %.2fx the screen copy\n",
                what, f.median, 100.0 * f.median / PERIOD_MS, PERIOD_MS, f.mean, f.worst,
                copy.median > 0 ? f.median / copy.median : 0);
}

void tick(GUIEngine* engine) {
    engine->update();
    // Polls again after each action, so one that processing puts in the queue is handled in the
    // same tick, before the paint.
    for (GUIActionPtr a = engine->pollAction(); !a.isNull(); a = engine->pollAction())
        engine->processAction(a);
    engine->paint(false);
}

void benchMenuTick() {
    GUIEnginePtr engine = GUIEngine::getInstance();
    GUIModalScreenPtr screen(new GUIModalScreen(-1));
    screen->addRectPart(GUIWidget::PART_BACKGROUND, 0x203050, -1, 0, 0);
    for (int i = 0; i < 20; i++) {
        GUIWidgetPtr button(new GUIWidget(i));
        // The last button starts at 10 + 19 * 31 = 599 and ends at 627, inside the 640-pixel
        // screen.
        button->setBounds(GUIRect(10, 10 + i * 31, 220, 28));
        button->addRectPart(GUIWidget::PART_ICON, 0x406080, 0xFFFFFF, 0, 0);
        button->addRectPart(GUIWidget::PART_ICON, 0xC08020, 0xFFFFFF, GUIWidget::STATE_FOCUSED,
                            GUIWidget::STATE_FOCUSED);
        button->setText(ZStringPtr((L"MENU ITEM " + std::to_wstring(i)).c_str()));
        button->getText()->defaultAlign = GUIWidget::ALIGN_CENTER | GUIWidget::ALIGN_VCENTER;
        button->tabIndex = i;
        screen->addChild(button);
    }
    GUIWidgetPtr story(new GUIWidget(100));
    story->setBounds(GUIRect(240, 10, 230, 600));
    story->addRectPart(GUIWidget::PART_BACKGROUND, 0x101820, -1, 0, 0);
    story->setText(ZStringPtr(markupOf(2000).c_str()));
    screen->addChild(story);
    engine->pushScreen(screen);
    screen->focusFirst();

    const int ticks = 400;
    std::vector<double> samples, copies;
    int direction = 1;
    for (int i = 0; i < ticks + 20; i++) {
        // keep the text moving: bounce between its ends
        if (story->scrollY == story->scrollTargetY) {
            story->scrollBy(0, direction * 90);
            if (story->scrollTargetY == story->scrollY)
                direction = -direction;
        }
        Clock::time_point start = Clock::now();
        tick(engine.get());
        double took = msSince(start);
        // Copied after the tick's time is taken, so the reference does not count towards it.
        double copyTook = screenCopy.copy();
        // The first 20 ticks are warm-up and are dropped from both lists, which leaves 400 samples
        // in each.
        if (i >= 20) {
            samples.push_back(took);
            copies.push_back(copyTook);
        }
    }
    Figures copy = summarise(copies);
    std::printf("menu tick, 20 buttons + scrolling text, %dx%d, %d ticks (screen copy: median %.3f ms):\n", W, H,
                ticks, copy.median);
    reportBeside("tick", summarise(samples), copy);
    engine->popAllScreens();
}

void benchLayout() {
    std::wstring markup = markupOf(5 * 1024);
    const int rounds = 200;
    std::vector<double> parseAndLayout;
    std::vector<double> layoutOnly;
    std::vector<double> copies;
    GUITextPtr text(new GUIText());
    text->setText(ZStringPtr(markup.c_str()));  // warm-up
    // Width 459 is not used in the timed rounds, so the warm-up does not leave a layout at a width
    // they ask for.
    text->getHeight(459);
    for (int i = 0; i < rounds; i++) {
        Clock::time_point start = Clock::now();
        text->setText(ZStringPtr(markup.c_str()));
        text->getHeight(460);
        parseAndLayout.push_back(msSince(start));

        start = Clock::now();
        // The width alternates between 461 and 462, and the step above has just asked for 460, so
        // the width differs from the previous request in every round.
        text->getHeight(461 + (i & 1));  // another width: laid out again
        layoutOnly.push_back(msSince(start));
        copies.push_back(screenCopy.copy());
    }
    Figures p = summarise(parseAndLayout);
    Figures l = summarise(layoutOnly);
    std::printf("mark-up text of %zu characters, width 460, %d lines of text, %d rounds:\n", markup.size(),
                text->getHeight(460) / 16, rounds);
    Figures copy = summarise(copies);
    reportBeside("parse + layout", p, copy);
    reportBeside("layout only", l, copy);
}

}  // namespace

int main() {
    ScreenCanvas::width = W;
    ScreenCanvas::height = H;
    ZImagePtr screenImage = ZImage::createImage(W, H);
    ScreenCanvas::graphics = screenImage->getGraphics();
    GUIEnginePtr engine = GUIEngine::getInstance();
    engine->languageIndex = 0;
    engine->setDefaultImageFont(texttest::makeTestFont(16, 9, 5, 0xFFFFFF));
    // The name has to match the face that markupOf writes into its font tags.
    engine->setResource(ZStringPtr(L"%BIG%"), texttest::makeTestFont(24, 14, 7, 0xFFFF00));

    benchMenuTick();
    benchLayout();

    // Gives up main's own reference before the shutdown, which fetches the instance afresh.
    engine = nullptr;
    GUIEngine::getInstance()->shutdown();
    ScreenCanvas::graphics = nullptr;
    return 0;
}
