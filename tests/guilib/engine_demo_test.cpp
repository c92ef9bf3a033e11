// A demo screen built from every kind of part, driven tick by tick and
// painted headless to "engine_demo.png" for a person to look at.
#include <string>

#include "engine_support.h"
#include "GUIMessageBox.h"
#include "GUIModalScreen.h"
#include "GUIFont.h"
#include "GUISlider.h"
#include "GUIText.h"
#include "GUIVScrollBar.h"
#include "PlatformImage.h"
#include "ZFont.h"

namespace enginetest {
namespace {

using gamelib::GUIMessageBox;
using gamelib::GUIMessageBoxPtr;
using gamelib::GUIModalScreen;
using gamelib::GUIModalScreenPtr;
using gamelib::GUISlider;
using gamelib::GUISliderPtr;
using gamelib::GUIVScrollBar;
using gamelib::GUIVScrollBarPtr;
using zdr::lang::ZStringPtr;

// Builds a menu screen with buttons, scrolling text, a scroll bar and a slider, plays input into
// it and paints the result to a PNG. buildMenu() fills the fixture's frame, story, bar and slider,
// which the test then uses to reach the parts, so it has to run first. Input is set as key or
// pointer state and takes effect through tick(). A message box is pushed over the menu before
// painting, and a table of pixel probes then confirms that both screens are visible.
const int BACKGROUND = 0x203050;
const int FRAME = 0x304870;
const int BUTTON = 0x406080;
const int BUTTON_FOCUSED = 0xC08020;
const int FILL = 0x20C040;
const int DIALOG = 0x602020;

class EngineDemoTest : public EngineFixture {
protected:
    GUIModalScreenPtr buildMenu() {
        GUIModalScreenPtr menu(new GUIModalScreen(1));
        menu->addRectPart(GUIWidget::PART_BACKGROUND, BACKGROUND, -1, 0, 0);
        menu->getLeftButton()->addRectPart(GUIWidget::PART_ICON, 0x808080, 0xFFFFFF, 0, 0);
        menu->getLeftButton()->sizeToIcon = false;
        menu->getLeftButton()->setSize(60, 18);
        menu->getLeftButton()->setText(ZStringPtr(L"OK"));

        frame = new GUIWidget(2);
        frame->setBounds(GUIRect(10, 10, 220, 280));
        // Children are placed from the client area, so their origin on the screen is (10 + 6, 10 +
        // 6) = (16, 16). The probe coordinates in the test depend on this.
        frame->setClientArea(6, 6, 208, 268, false);
        frame->addRectPart(GUIWidget::PART_BACKGROUND, FRAME, 0xFFFFFF, 0, 0);
        frame->addPicturePart(GUIWidget::PART_EDGE_TOP, solidImage(4, 3, 0xFFFF00), 0, 0);
        // Ties the down key to moving the focus; the test relies on it to get from the first
        // button to the second.
        frame->bindAction(GUIWidget::EVENT_DOWN, GUIAction::ACTION_FOCUS_NEXT, 0, nullptr, nullptr);
        menu->addChild(frame);

        const wchar_t* labels[] = {L"PLAY", L"HISCORES", L"SETTINGS", L"HELP"};
        for (int i = 0; i < 4; i++) {
            GUIWidgetPtr button(new GUIWidget(10 + i));
            button->setBounds(GUIRect(0, 4 + i * 30, 160, 26));
            // Centring a 160-wide button in the 208-wide client area leaves 24 on each side, so
            // the buttons start at x = 16 + 24 = 40 on the screen.
            button->anchor = button->pivot = GUIWidget::ALIGN_CENTER;
            button->addRectPart(GUIWidget::PART_ICON, BUTTON, 0xFFFFFF, 0, 0);
            // A second entry for the same part, limited to the focused state. The entry above has
            // no state condition, so a focused button matches both, and the probes expect this one
            // to show.
            button->addRectPart(GUIWidget::PART_ICON, BUTTON_FOCUSED, 0xFFFFFF, GUIWidget::STATE_FOCUSED,
                                GUIWidget::STATE_FOCUSED);
            button->setText(ZStringPtr(labels[i]));
            button->getText()->defaultAlign = GUIWidget::ALIGN_CENTER | GUIWidget::ALIGN_VCENTER;
            button->tabIndex = i;
            frame->addChild(button);
        }

        story = new GUIWidget(20);
        story->setBounds(GUIRect(0, 130, 180, 84));
        story->addRectPart(GUIWidget::PART_BACKGROUND, 0x101820, -1, 0, 0);
        std::wstring markup = L"<p>welcome to the demo of the toolkit</p>";
        // With the welcome line this makes seven paragraphs, meant to be taller than the 84-pixel
        // widget; text that fitted would leave nothing to scroll.
        for (int i = 0; i < 6; i++)
            markup += L"<p>paragraph " + std::to_wstring(i) + L" of a text that scrolls</p>";
        story->setText(ZStringPtr(markup.c_str()));
        frame->addChild(story);

        bar = new GUIVScrollBar(story, 0, 0, 0, 0, 21);
        bar->setBounds(GUIRect(186, 130, 16, 84));
        bar->getUpArrow()->addPicturePart(GUIWidget::PART_ICON, solidImage(12, 12, 0xFF8000), 0, 0);
        bar->getDownArrow()->addPicturePart(GUIWidget::PART_ICON, solidImage(12, 12, 0xFF8000), 0, 0);
        bar->getTrack()->addRectPart(GUIWidget::PART_BACKGROUND, 0x000000, 0x808080, 0, 0);
        bar->getThumb()->addPicturePart(GUIWidget::PART_ICON, solidImage(10, 16, 0xE0E0E0), 0, 0);
        frame->addChild(bar);

        slider = new GUISlider(22);
        slider->setBounds(GUIRect(0, 226, 200, 14));
        slider->addRectPart(GUIWidget::PART_ICON, 0x000000, 0xFFFFFF, 0, 0);
        slider->addRectPart(GUIWidget::PART_SLIDER_FILL, FILL, -1, 0, 0);
        slider->addPicturePart(GUIWidget::PART_SLIDER_THUMB, solidImage(8, 14, 0xFFFFFF), 0, 0);
        slider->showText = false;
        slider->setMin(0);
        slider->setMax(64);
        slider->step = 4;
        // 40 of 64 fills about five eighths of the 200-pixel width, some 125 pixels. The slider
        // starts at x = 16, so the probe at 28 falls in the fill and the one at 174 well past it.
        slider->setValue(40);
        frame->addChild(slider);
        return menu;
    }

    GUIMessageBoxPtr buildMessageBox() {
        GUIMessageBoxPtr box(new GUIMessageBox(30));
        // Covers x 30 to 209 and y 100 to 189. The probes for the menu lie outside this area, so
        // moving or enlarging the box can break them.
        box->setBounds(GUIRect(30, 100, 180, 90));
        box->addRectPart(GUIWidget::PART_BACKGROUND, DIALOG, 0xFFFFFF, 0, 0);
        box->getTextWidget()->setSize(150, 40);
        box->getTextWidget()->setText(ZStringPtr(L"QUIT THE DEMO?"));
        return box;
    }

    GUIWidgetPtr frame;
    GUIWidgetPtr story;
    GUIVScrollBarPtr bar;
    GUISliderPtr slider;
};

TEST_F(EngineDemoTest, MenuWithScrollingTextSliderAndMessageBoxPaintsHeadless) {
    using zdr::microedition::lcdui::ZFont;
    // the system font in white, for a picture a person can read
    engine->setDefaultFont(new gamelib::GUIFont(ZFont::getFont(ZFont::FACE_PROPORTIONAL, ZFont::STYLE_BOLD, 13,
                                                               ZFont::MODE_PIXELS),
                                                0xFFFFFF));
    GUIModalScreenPtr menu = buildMenu();
    engine->pushScreen(menu);
    frame->focusFirst();
    tick();

    // the down key moves the menu's focus to the second button
    advance(300);
    ScreenCanvas::keyStates.down = 1;
    tick();
    // The key state is static and would stay pressed, so it is cleared before any further tick can
    // move the focus again.
    ScreenCanvas::resetKeys();
    // Ids start at 10, so 11 is the second button.
    GUIWidgetPtr second = frame->findById(11, false);
    ASSERT_TRUE(second->hasState(GUIWidget::STATE_FOCUSED));

    // holding the down arrow scrolls the text
    GUIRect arrow = bar->getDownArrow()->rectToScreen(GUIRect(0, 0, 12, 12));
    // The arrow rectangle was converted to screen coordinates, and 5 pixels in lies within its 12
    // x 12 icon.
    press(arrow.x + 5, arrow.y + 5);
    for (int i = 0; i < 10; i++)
        tick();
    release();
    for (int i = 0; i < 30; i++)
        tick();
    // Only the direction is checked, not a distance, so scroll speed can change without breaking
    // the test.
    EXPECT_GT(story->scrollY, 0);
    EXPECT_GT(bar->getThumb()->bounds.y, 0);

    engine->pushScreen(buildMessageBox());
    tick();
    // This colour appears in none of the probes, so a spot that paint() leaves untouched fails its
    // comparison.
    clearScreen(0xFF00FF);
    engine->paint(false);

    // A relative path, so the picture lands in the working directory of the test run.
    std::string path = "engine_demo.png";
    ASSERT_TRUE(platform::image::savePng(*screenImage->getSurface(), path));
    std::printf("demo screen written to %s\n", path.c_str());

    struct Probe {
        int x, y, rgb;
        const char* what;
    } probes[] = {
        {3, 3, BACKGROUND, "screen background"},
        {14, 100, FRAME, "frame"},
        {120, 17, 0xFFFF00, "frame top edge"},
        {50, 55, BUTTON_FOCUSED, "second button, focused"},
        {48, 34, BUTTON, "first button"},
        {28, 248, FILL, "slider fill"},
        {174, 248, 0x000000, "slider groove past the fill"},
        {35, 105, DIALOG, "message box"},
        {2, 310, 0x808080, "left soft key"},
    };
    // The canvas keeps 16-bit pixels, so each 24-bit colour is reduced the same way before
    // comparing.
    for (const Probe& p : probes)
        EXPECT_EQ(pixel(p.x, p.y), rgb565(p.rgb)) << p.what << " at " << p.x << "," << p.y;
}

}  // namespace
}  // namespace enginetest
