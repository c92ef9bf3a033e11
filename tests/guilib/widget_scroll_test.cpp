// Content bounds, clamping, smooth scrolling and scroll requests.
#include "widget_support.h"

#include <algorithm>

using namespace widgettest;

namespace {

// A 200 x 200 viewport whose content child is 200 x 1000.
class WidgetScroll : public WidgetFixture {
protected:
    // The child is 1000 tall in a 200 tall view, so the vertical scroll range is 0 to 1000 - 200 =
    // 800. The widths are equal, which leaves 0 as the sole valid horizontal position. The limits
    // expected in the tests follow from these sizes.
    void SetUp() override
    {
        WidgetFixture::SetUp();
        view = new RecordingWidget(0);
        view->setSize(200, 200);
        content = new GUIWidget(1);
        content->setSize(200, 1000);
        view->addChild(content);
        view->updateContentBounds();
    }

    // the scroll position after each of n steps
    std::vector<int> stepsY(int n)
    {
        // Positions are recorded after each step, so the starting one is not in the list. The
        // steps move the shared view, and a second call carries on where the first stopped.
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            view->stepScroll();
            out.push_back(view->scrollY);
        }
        return out;
    }

    // Sets position and target together so that no move is pending. A test then changes the target
    // alone to start a move over a known distance.
    void placeAt(int y)
    {
        view->scrollY = y;
        view->scrollTargetY = y;
    }

    RecordingWidgetPtr view;
    GUIWidgetPtr content;
};

TEST_F(WidgetScroll, ContentBoundsUniteVisibleChildrenFromTheOriginWithTextAndPadding)
{
    GUIWidgetPtr box(new GUIWidget(0));
    box->setSize(100, 100);
    // The offset of the client area does not shift the content bounds, which still start at 0,0
    // below.
    box->setClientArea(10, 10, 80, 80, false);
    GUIWidgetPtr a(new GUIWidget(1));
    a->setBounds(GUIRect(10, 20, 50, 30));
    GUIWidgetPtr hidden(new GUIWidget(2));
    hidden->setBounds(GUIRect(500, 500, 10, 10));
    hidden->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    box->addChild(a);
    box->addChild(hidden);

    box->updateContentBounds();
    // The child spans 10..60 by 20..50. The union also takes in the origin, hence 0,0 and not
    // 10,20, while the hidden child, which would stretch it to 510, is left out.
    EXPECT_EQ(GUIRect(0, 0, 60, 50), box->contentBounds);

    box->paddingLeft = 1;
    box->paddingTop = 2;
    box->paddingRight = 3;
    box->paddingBottom = 4;
    box->updateContentBounds();
    // Left and top padding move the origin to -1,-2. The width grows to 60 + 1 + 3 = 64 and the
    // height to 50 + 2 + 4 = 56.
    EXPECT_EQ(GUIRect(-1, -2, 64, 56), box->contentBounds);

    GUIWidgetPtr empty(new GUIWidget(3));
    EXPECT_EQ(GUIRect(), empty->getContentBounds());
}

TEST_F(WidgetScroll, ClampKeepsTheClientAreaInsideTheContent)
{
    EXPECT_EQ(0, view->clampScrollY(-50));
    EXPECT_EQ(300, view->clampScrollY(300));
    EXPECT_EQ(800, view->clampScrollY(5000));
    // content no wider than the client area clamps to its left edge
    EXPECT_EQ(0, view->clampScrollX(40));
    EXPECT_EQ(0, view->clampScrollX(-40));
}

TEST_F(WidgetScroll, NearTargetsAreApproachedByAnEighthAtLeastOnePixel)
{
    view->scrollTargetY = 10;
    // 10 / 8 is 1 in whole pixels, and below a distance of 8 the quotient would be 0, so the
    // minimum of one pixel is what lets the move arrive.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}), stepsY(11));

    placeAt(0);
    view->scrollTargetY = 100;
    std::vector<int> steps = stepsY(4);
    // The eighth is taken from the remaining distance: 100 / 8 = 12, 88 / 8 = 11, 77 / 8 = 9, 68 /
    // 8 = 8.
    EXPECT_EQ((std::vector<int>{12, 23, 32, 40}), steps);

    placeAt(0);
    view->scrollTargetY = 150;  // three quarters of the client height
    EXPECT_EQ(std::vector<int>{150}, stepsY(1));

    // Distances of 150 and 151 are covered in one step. The 149 from 300 to 151 is just under the
    // limit and eases by 149 / 8 = 18 to 282.
    placeAt(300);
    view->scrollTargetY = 149;
    EXPECT_EQ(std::vector<int>{149}, stepsY(1));

    placeAt(300);
    view->scrollTargetY = 151;
    EXPECT_EQ(std::vector<int>{282}, stepsY(1));
}

TEST_F(WidgetScroll, EveryMovingStepReportsScrolledAndAsksForARepaint)
{
    view->scrollTargetY = 3;
    engine->repaintRequested = false;
    view->events.clear();
    stepsY(5);
    // Steps one to three move a pixel each. The last two find the view at its target and must stay
    // silent, or a resting view would keep asking for repaints.
    EXPECT_EQ(3, std::count(view->events.begin(), view->events.end(), GUIWidget::EVENT_SCROLLED));
    EXPECT_TRUE(engine->repaintRequested);

    engine->repaintRequested = false;
    view->events.clear();
    stepsY(1);
    EXPECT_TRUE(view->events.empty());
    EXPECT_FALSE(engine->repaintRequested);
}

TEST_F(WidgetScroll, ATargetOutsideTheContentIsClampedOnceTheMoveEnds)
{
    placeAt(790);
    view->scrollTargetY = 900;
    // Plain eighths towards 900 would stand at 889 after twenty steps, so finding 800 in both
    // fields shows that the limit cut the move short.
    stepsY(20);
    EXPECT_EQ(800, view->scrollY);
    EXPECT_EQ(800, view->scrollTargetY);

    view->scrollsVertically = false;
    view->scrollTargetY = 100;
    stepsY(3);
    EXPECT_EQ(800, view->scrollY);
    // With vertical scrolling off the target is neither followed nor pulled back to the position.
    EXPECT_EQ(100, view->scrollTargetY);
}

TEST_F(WidgetScroll, ScrollUpAndDown)
{
    struct Case {
        const char* what;
        int y;
        int target;
        bool up;
        int n;
        int expected;
    };
    // An n of 0 means an eighth of the screen height, here 40. A request against the current move
    // takes n off the target repeatedly until it passes the position: 200, 170, 140, 110, 80 for a
    // position of 100. A request along the move, or at rest, counts once from the position.
    const Case cases[] = {
        {"up by an eighth of the screen", 100, 100, true, 0, 60},
        {"up clamped to the top", 20, 20, true, 0, 0},
        {"up by n", 300, 300, true, 25, 275},
        {"up while moving down: the target comes back above", 100, 200, true, 30, 80},
        {"up while moving up: from the position", 300, 100, true, 30, 270},
        {"down by an eighth", 100, 100, false, 0, 140},
        {"down clamped to the end", 790, 790, false, 0, 800},
        {"down while moving up: the target goes back below", 300, 200, false, 30, 320},
        {"down while moving down: from the position", 100, 200, false, 30, 130},
    };
    for (const Case& c : cases) {
        view->scrollY = c.y;
        view->scrollTargetY = c.target;
        if (c.up)
            view->scrollUp(c.n);
        else
            view->scrollDown(c.n);
        EXPECT_EQ(c.expected, view->scrollTargetY) << c.what;
    }
}

TEST_F(WidgetScroll, ScrollStepsOfZeroOrLessEnd)
{
    // a screen too small for a positive eighth, and negative steps, while a
    // scroll runs the other way: the target stays where it is
    ScreenCanvas::height = 7;
    // 7 / 8 is 0 in whole numbers. Repeating a step of 0 or -5 would never carry the target from
    // 200 past 100, so such steps must be refused before any repetition starts.
    view->scrollY = 100;
    view->scrollTargetY = 200;
    view->scrollUp(0);
    EXPECT_EQ(200, view->scrollTargetY);
    view->scrollUp(-5);
    EXPECT_EQ(200, view->scrollTargetY);

    view->scrollY = 300;
    view->scrollTargetY = 200;
    view->scrollDown(-5);
    EXPECT_EQ(200, view->scrollTargetY);
    view->scrollDown(0);
    EXPECT_EQ(200, view->scrollTargetY);
}

TEST_F(WidgetScroll, HorizontalRequests)
{
    GUIWidgetPtr wide(new GUIWidget(0));
    wide->setSize(100, 100);
    GUIWidgetPtr strip(new GUIWidget(1));
    strip->setSize(1000, 100);
    wide->addChild(strip);
    wide->updateContentBounds();

    wide->scrollX = 200;
    wide->scrollTargetX = 200;
    wide->scrollLeft(0);  // 240 / 8
    EXPECT_EQ(170, wide->scrollTargetX);
    wide->scrollRight(50);  // still moving left: from the target
    EXPECT_EQ(220, wide->scrollTargetX);

    // moving right already: left counts from the target, once
    wide->scrollTargetX = 400;
    // Unlike the vertical case, one step is taken even though 370 is still right of the position
    // 200.
    wide->scrollLeft(30);
    EXPECT_EQ(370, wide->scrollTargetX);
    // moving left already: right counts from the target
    wide->scrollTargetX = 100;
    wide->scrollRight(30);
    EXPECT_EQ(130, wide->scrollTargetX);

    wide->scrollX = 890;
    wide->scrollTargetX = 890;
    // 890 + 30 is 920, beyond the limit of 1000 - 100 = 900.
    wide->scrollRight(30);
    EXPECT_EQ(900, wide->scrollTargetX);
}

TEST_F(WidgetScroll, ScrollByClampsAndTheEndRequestsDoNot)
{
    view->scrollBy(30, 5000);
    EXPECT_EQ(0, view->scrollTargetX);
    EXPECT_EQ(800, view->scrollTargetY);
    view->scrollToTop();
    EXPECT_EQ(0, view->scrollTargetY);
    view->scrollToBottom();
    EXPECT_EQ(800, view->scrollTargetY);
    view->scrollToRight();
    EXPECT_EQ(0, view->scrollTargetX);
    view->scrollToLeft();
    EXPECT_EQ(0, view->scrollTargetX);
    // The target is stored as given, even outside the content.
    view->setScrollTarget(-30, 4000);
    EXPECT_EQ(-30, view->scrollTargetX);
    EXPECT_EQ(4000, view->scrollTargetY);

    view->paddingBottom = 50;
    // The bottom follows the stored bounds, so they are renewed after the padding change: 1050 -
    // 200 = 850.
    view->updateContentBounds();
    view->scrollToBottom();
    EXPECT_EQ(850, view->scrollTargetY);
}

TEST_F(WidgetScroll, ScrollToChildCentresAChildOutsideThePaddedArea)
{
    GUIWidgetPtr item(new GUIWidget(2));
    item->setBounds(GUIRect(0, 400, 200, 40));
    view->addChild(item);

    view->scrollToChild(item);
    EXPECT_EQ(400 + 20 - 100, view->scrollTargetY);
    EXPECT_EQ(0, view->scrollTargetX);

    // inside: nothing changes
    view->scrollTargetY = 7;
    GUIWidgetPtr near(new GUIWidget(3));
    near->setBounds(GUIRect(0, 100, 200, 40));
    view->addChild(near);
    view->scrollToChild(near);
    EXPECT_EQ(7, view->scrollTargetY);

    // padding keeps children away from the edges
    view->paddingBottom = 80;
    // The padding shrinks the usable range to 0..120, and the child ends at 140.
    view->scrollToChild(near);
    EXPECT_EQ(100 + 20 - 100, view->scrollTargetY);

    // only for own children
    GUIWidgetPtr stranger(new GUIWidget(4));
    stranger->setBounds(GUIRect(0, 900, 10, 10));
    view->scrollTargetY = 7;
    view->scrollToChild(stranger);
    EXPECT_EQ(7, view->scrollTargetY);
}

TEST_F(WidgetScroll, ShownJumpsToTheClampedTarget)
{
    view->scrollTargetY = 5000;
    // No step is run here, so the event alone moves the position.
    view->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);
    EXPECT_EQ(800, view->scrollY);
    EXPECT_EQ(800, view->scrollTargetY);
}

}  // namespace
