// Widget tree, placement and coordinate transforms.
#include "widget_support.h"

#include "GUIText.h"
#include "ZTestSupport.h"

using namespace widgettest;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using zdr::util::ZVectorPtr;

namespace {

// Each test starts from the fixture's stopped clock and 240 x 320 screen, the numbers behind the
// exact time, centring and full-screen expectations below.
class WidgetTree : public WidgetFixture {};

// The cast is unchecked, so the list must hold widgets and nothing else. The raw pointer serves
// only for identity checks, and the test's own smart pointers keep the widgets alive meanwhile.
GUIWidget* at(ZVectorPtr list, int index)
{
    return static_cast<GUIWidget*>(list->elementAt(index));
}

TEST_F(WidgetTree, NewWidgetHasTheDocumentedDefaults)
{
    GUIWidgetPtr w(new GUIWidget(7));
    EXPECT_EQ(7, w->id);
    EXPECT_TRUE(w->getParent().isNull());
    EXPECT_EQ(3, w->state);
    EXPECT_EQ(3, w->targetState);
    EXPECT_EQ(3, w->previousState);
    EXPECT_EQ(-1, w->tabIndex);
    EXPECT_EQ(200, w->keyRepeat);
    // Exact equality works because the test clock stands still until a test calls advance().
    EXPECT_EQ(clockNow(), w->lastKeyTime);
    EXPECT_TRUE(w->scrollsHorizontally);
    EXPECT_TRUE(w->scrollsVertically);
    EXPECT_EQ(GUIWidget::LAYER_CONTENT, w->layer);
    EXPECT_EQ(GUIRect(), w->bounds);
    EXPECT_EQ(GUIRect(), w->clientArea);
    // Calling size() on each result also requires that the three lists exist before any child is
    // added.
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ(0, w->getChildren(layer)->size());
}

TEST_F(WidgetTree, AddChildAppendsToTheListOfItsLayerAndMovesBetweenParents)
{
    GUIWidgetPtr a(new GUIWidget(1));
    GUIWidgetPtr b(new GUIWidget(2));
    GUIWidgetPtr c(new GUIWidget(3));
    GUIWidgetPtr d(new GUIWidget(4));
    // A plain assignment is enough while the widget has no parent, because addChild() picks the
    // list from this field. Once it has a parent, setLayer() is needed to move it between lists.
    d->layer = GUIWidget::LAYER_OVERLAY;

    a->addChild(c);
    a->addChild(d);
    EXPECT_EQ(a.get(), c->getParent().get());
    EXPECT_EQ(1, a->getChildren(GUIWidget::LAYER_CONTENT)->size());
    EXPECT_EQ(1, a->getChildren(GUIWidget::LAYER_OVERLAY)->size());

    // No removeChild() comes first: addChild() itself has to take c out of the old parent's list,
    // or c would stand in two lists while naming one parent.
    b->addChild(c);
    EXPECT_EQ(b.get(), c->getParent().get());
    EXPECT_EQ(0, a->getChildren(GUIWidget::LAYER_CONTENT)->size());
    EXPECT_EQ(1, b->getChildren(GUIWidget::LAYER_CONTENT)->size());
}

TEST_F(WidgetTree, AddingAChildAgainMovesItToTheEnd)
{
    GUIWidgetPtr p(new GUIWidget(0));
    GUIWidgetPtr x(new GUIWidget(1));
    GUIWidgetPtr y(new GUIWidget(2));
    p->addChild(x);
    p->addChild(y);
    // Appending alone would give x, y, x. The old entry has to go first, which leaves y, x and a
    // size of 2.
    p->addChild(x);
    ZVectorPtr list = p->getChildren(GUIWidget::LAYER_CONTENT);
    ASSERT_EQ(2, list->size());
    EXPECT_EQ(y.get(), at(list, 0));
    EXPECT_EQ(x.get(), at(list, 1));
}

TEST_F(WidgetTree, AddingNullMakesAnAnonymousChild)
{
    GUIWidgetPtr p(new GUIWidget(0));
    // A null argument asks for a new widget instead of being an error, and the return value hands
    // that widget to the caller.
    GUIWidgetPtr made = p->addChild(GUIWidgetPtr());
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(-1, made->id);
    EXPECT_EQ(p.get(), made->getParent().get());
}

TEST_F(WidgetTree, AWidgetCannotBeAddedUnderItselfOrItsDescendants)
{
    GUIWidgetPtr root(new GUIWidget(0));
    GUIWidgetPtr mid(new GUIWidget(1));
    GUIWidgetPtr leaf(new GUIWidget(2));
    root->addChild(mid);
    mid->addChild(leaf);

    // Covers the widget itself, an ancestor two levels up and the direct parent. Any of these
    // would close a loop in the tree, so a walk along parents or children would not end. The
    // refusal has to come before anything is unlinked, since leaf->addChild(mid) would otherwise
    // already have taken mid away from root.
    EXPECT_ZTHROW(root->addChild(root), zdr::lang::ZExceptionBase::IllegalArgumentException);
    EXPECT_ZTHROW(leaf->addChild(root), zdr::lang::ZExceptionBase::IllegalArgumentException);
    EXPECT_ZTHROW(leaf->addChild(mid), zdr::lang::ZExceptionBase::IllegalArgumentException);
    // the tree is as it was
    EXPECT_EQ(mid.get(), leaf->getParent().get());
    EXPECT_EQ(root.get(), mid->getParent().get());
    EXPECT_TRUE(root->getParent().isNull());
    EXPECT_EQ(0, leaf->getChildren(GUIWidget::LAYER_CONTENT)->size());
}

TEST_F(WidgetTree, RemoveChildClearsTheParentOnlyWhenFound)
{
    GUIWidgetPtr p(new GUIWidget(0));
    GUIWidgetPtr other(new GUIWidget(1));
    GUIWidgetPtr c(new GUIWidget(2));
    p->addChild(c);
    // c is not in the list of other, so its parent link must survive. Clearing it here would leave
    // c in p's list without a parent.
    other->removeChild(c);
    EXPECT_EQ(p.get(), c->getParent().get());
    p->removeChild(c);
    EXPECT_TRUE(c->getParent().isNull());
    EXPECT_EQ(0, p->getChildren(GUIWidget::LAYER_CONTENT)->size());
}

TEST_F(WidgetTree, SetLayerAndBringToFrontReorderTheParentsLists)
{
    GUIWidgetPtr p(new GUIWidget(0));
    GUIWidgetPtr a(new GUIWidget(1));
    GUIWidgetPtr b(new GUIWidget(2));
    GUIWidgetPtr c(new GUIWidget(3));
    p->addChild(a);
    p->addChild(b);
    p->addChild(c);

    // The order a, b, c becomes b, c, a, so the end of the list is the front.
    a->bringToFront();
    ZVectorPtr content = p->getChildren(GUIWidget::LAYER_CONTENT);
    EXPECT_EQ(b.get(), at(content, 0));
    EXPECT_EQ(c.get(), at(content, 1));
    EXPECT_EQ(a.get(), at(content, 2));

    b->setLayer(GUIWidget::LAYER_DECORATION);
    EXPECT_EQ(GUIWidget::LAYER_DECORATION, b->layer);
    // content was fetched before setLayer(), yet its size is expected to drop from 3 to 2:
    // getChildren() hands out the live list, not a snapshot. Code that walks it while changing
    // layers sees the change.
    EXPECT_EQ(2, content->size());
    EXPECT_EQ(b.get(), at(p->getChildren(GUIWidget::LAYER_DECORATION), 0));

    // Without a parent there is no list to reorder, so only the field changes.
    GUIWidgetPtr loose(new GUIWidget(4));
    loose->setLayer(GUIWidget::LAYER_OVERLAY);
    EXPECT_EQ(GUIWidget::LAYER_OVERLAY, loose->layer);
}

TEST_F(WidgetTree, FindByIdSearchesDepthFirstContentLayerFirst)
{
    //  root
    //   content: a(1) [ a1(5) ], b(2) [ b1(6) ]
    //   decoration: d(5)
    GUIWidgetPtr root(new GUIWidget(0));
    GUIWidgetPtr a(new GUIWidget(1));
    GUIWidgetPtr a1(new GUIWidget(5));
    GUIWidgetPtr b(new GUIWidget(2));
    GUIWidgetPtr b1(new GUIWidget(6));
    GUIWidgetPtr d(new GUIWidget(5));
    d->layer = GUIWidget::LAYER_DECORATION;
    // d goes in before a and shares id 5 with a1. The deep search below must still prefer a1,
    // which shows that the layer decides before the order of insertion.
    root->addChild(d);
    root->addChild(a);
    root->addChild(b);
    a->addChild(a1);
    b->addChild(b1);

    // With false only direct children are looked at, so d matches and the grandchild a1 is passed
    // over.
    EXPECT_EQ(d.get(), root->findById(5, false).get());
    EXPECT_EQ(a1.get(), root->findById(5, true).get());
    EXPECT_EQ(b1.get(), root->findById(6, true).get());
    EXPECT_TRUE(root->findById(6, false).isNull());
    // The search starts below the widget it is called on, so root does not find itself by its own
    // id 0.
    EXPECT_TRUE(root->findById(0, true).isNull());
    EXPECT_EQ(b.get(), root->findById(2, true).get());
}

TEST_F(WidgetTree, ScreenWithCentreAnchorAndPivotIsCentred)
{
    GUIWidgetPtr w(new GUIWidget(0));
    w->anchor = GUIWidget::ALIGN_CENTER | GUIWidget::ALIGN_VCENTER;
    w->pivot = GUIWidget::ALIGN_CENTER | GUIWidget::ALIGN_VCENTER;
    w->setSize(100, 50);
    // A widget without a parent is placed on the screen: the anchor is at (120, 160), half the
    // widget is (50, 25), and the difference is (70, 135).
    GUIRect r = w->rectToScreen(GUIRect(0, 0, 100, 50));
    EXPECT_EQ(GUIRect(70, 135, 100, 50), r);
}

TEST_F(WidgetTree, AnchorAndPivotCombinations)
{
    // The expected position is the client origin plus the child's offset, plus the anchor's share
    // of the client size, minus the pivot's share of the child size. Anchor and pivot are
    // independent masks: 9 with 8 gives x = 10 + 3 + 200 = 213, with no width taken off, and y =
    // 20 + 4 + 50 - 15 = 59.
    struct Case {
        int anchor;
        int pivot;
        int x;
        int y;
    };
    // parent client area 200 x 100 at (10, 20); child 40 x 30 at offset (3, 4)
    const Case cases[] = {
        {0, 0, 10 + 3, 20 + 4},
        {1, 1, 10 + 3 + 200 - 40, 20 + 4},
        {2, 2, 10 + 3 + 100 - 20, 20 + 4},
        {4, 4, 10 + 3, 20 + 4 + 100 - 30},
        {6, 0, 10 + 3 + 100, 20 + 4 + 100},
        {10, 10, 10 + 3 + 100 - 20, 20 + 4 + 50 - 15},
        {9, 8, 10 + 3 + 200, 20 + 4 + 50 - 15},
        {3, 3, 10 + 3, 20 + 4},  // justify counts as left
    };
    for (const Case& c : cases) {
        GUIWidgetPtr parent(new GUIWidget(0));
        // The size has to be set before the client area, which is otherwise cut at the bounds.
        // Here 10 + 200 fits into 220 and 20 + 100 into 130, so nothing is lost.
        parent->setSize(220, 130);
        parent->setClientArea(10, 20, 200, 100, false);
        GUIWidgetPtr child(new GUIWidget(1));
        child->anchor = c.anchor;
        child->pivot = c.pivot;
        child->setBounds(GUIRect(3, 4, 40, 30));
        parent->addChild(child);
        gamelib::GUIPoint p = child->getPosition(gamelib::GUIPoint(0, 0), true);
        EXPECT_EQ(c.x, p.x) << "anchor " << c.anchor << " pivot " << c.pivot;
        EXPECT_EQ(c.y, p.y) << "anchor " << c.anchor << " pivot " << c.pivot;
    }
}

TEST_F(WidgetTree, ContentChildrenScrollAndDecorationChildrenDoNot)
{
    GUIWidgetPtr screen(new GUIWidget(0));
    screen->setBounds(GUIRect(5, 6, 200, 300));
    screen->setClientArea(10, 20, 180, 260, false);
    screen->scrollX = 7;
    screen->scrollY = 30;
    GUIWidgetPtr content(new GUIWidget(1));
    content->setSize(10, 10);
    GUIWidgetPtr decoration(new GUIWidget(2));
    decoration->setSize(10, 10);
    decoration->layer = GUIWidget::LAYER_DECORATION;
    screen->addChild(content);
    screen->addChild(decoration);

    // Parent position plus client origin minus scroll gives (8, -4). Negative results are valid,
    // as these transforms do not clip.
    EXPECT_EQ(GUIRect(5 + 10 - 7, 6 + 20 - 30, 10, 10), content->rectToScreen(GUIRect(0, 0, 10, 10)));
    // The flag chooses whether the scroll is taken off. Either way the result is relative to the
    // parent's own corner, so its position (5, 6) is not added.
    EXPECT_EQ(GUIRect(10 - 7, 20 - 30, 10, 10), content->rectToParent(GUIRect(0, 0, 10, 10), true));
    EXPECT_EQ(GUIRect(10, 20, 10, 10), content->rectToParent(GUIRect(0, 0, 10, 10), false));
    // Decoration starts at the corner of the parent's bounds, so neither the client origin (10,
    // 20) nor the scroll (7, 30) takes part.
    EXPECT_EQ(GUIRect(5, 6, 10, 10), decoration->rectToScreen(GUIRect(0, 0, 10, 10)));

    gamelib::GUIPoint p = content->toScreen(gamelib::GUIPoint(2, 3));
    EXPECT_EQ(5 + 10 - 7 + 2, p.x);
    EXPECT_EQ(6 + 20 - 30 + 3, p.y);

    // Called on the scrolling widget itself, this applies its client origin and scroll but not its
    // position: (1, 2) becomes (4, -8).
    EXPECT_EQ(GUIRect(10 + 1 - 7, 20 + 2 - 30, 4, 4), screen->clientRectToParent(GUIRect(1, 2, 4, 4), true));
    EXPECT_EQ(GUIRect(11, 22, 4, 4), screen->clientRectToParent(GUIRect(1, 2, 4, 4), false));
}

TEST_F(WidgetTree, DecorationIsPlacedOnTheParentsBoundsSize)
{
    GUIWidgetPtr p(new GUIWidget(0));
    p->setSize(200, 100);
    p->setClientArea(10, 10, 50, 50, false);
    GUIWidgetPtr corner(new GUIWidget(1));
    corner->layer = GUIWidget::LAYER_DECORATION;
    corner->anchor = GUIWidget::ALIGN_RIGHT | GUIWidget::ALIGN_BOTTOM;
    corner->pivot = GUIWidget::ALIGN_RIGHT | GUIWidget::ALIGN_BOTTOM;
    corner->setSize(20, 10);
    p->addChild(corner);
    // Measured from the 200 x 100 bounds: 200 - 20 = 180 and 100 - 10 = 90. Placement in the
    // client area would have given (40, 50).
    EXPECT_EQ(GUIRect(180, 90, 20, 10), corner->rectToParent(GUIRect(0, 0, 20, 10), true));
}

TEST_F(WidgetTree, FirstSizeMakesTheClientAreaTheWholeWidgetAndKeepsInsetsAfter)
{
    GUIWidgetPtr w(new GUIWidget(0));
    w->setSize(100, 60);
    EXPECT_EQ(GUIRect(0, 0, 100, 60), w->clientArea);
    w->setClientArea(5, 6, 80, 40, false);  // insets: right 15, bottom 14
    // Later sizes keep the four insets and let the client area take up the difference: 120 - 5 -
    // 15 = 100 wide and 70 - 6 - 14 = 50 high.
    w->setSize(120, 70);
    EXPECT_EQ(GUIRect(5, 6, 100, 50), w->clientArea);
}

TEST_F(WidgetTree, ClientAreaIsCutAtTheBounds)
{
    GUIWidgetPtr w(new GUIWidget(0));
    w->setSize(50, 40);
    w->setClientArea(0, 0, 80, 30, false);
    EXPECT_EQ(GUIRect(0, 0, 50, 30), w->clientArea);
    // Ending exactly on the bounds, 10 + 40 = 50 and 5 + 35 = 40, is not cut. The next call goes
    // over by 5 and by 1 and comes back to the same rectangle.
    w->setClientArea(10, 5, 40, 35, false);
    EXPECT_EQ(GUIRect(10, 5, 40, 35), w->clientArea);
    w->setClientArea(10, 5, 45, 36, false);
    EXPECT_EQ(GUIRect(10, 5, 40, 35), w->clientArea);
}

TEST_F(WidgetTree, GrowingClientAreaMovesTheBoundsAndReportsIt)
{
    RecordingWidgetPtr w(new RecordingWidget(0));
    w->setBounds(GUIRect(3, 4, 50, 40));
    w->setClientArea(5, 5, 30, 20, false);  // insets: right 15, bottom 15
    w->events.clear();
    // With true the bounds follow the client area instead of cutting it, and the insets stay: 5 +
    // 60 + 15 = 80 wide, 5 + 10 + 15 = 30 high. The height therefore shrinks from 40, while the
    // position (3, 4) is kept.
    w->setClientArea(5, 5, 60, 10, true);
    EXPECT_EQ(GUIRect(3, 4, 80, 30), w->bounds);
    EXPECT_EQ(GUIRect(5, 5, 60, 10), w->clientArea);
    EXPECT_EQ(std::vector<int>{GUIWidget::EVENT_BOUNDS_CHANGED}, w->events);

    w->events.clear();
    // Repeating the same request changes nothing, so no event may be sent.
    w->setClientArea(5, 5, 60, 10, true);
    EXPECT_TRUE(w->events.empty());
}

TEST_F(WidgetTree, SetBoundsSendsBoundsChangedAndMovedOnlyForRealChanges)
{
    RecordingWidgetPtr w(new RecordingWidget(0));
    w->setBounds(GUIRect(0, 0, 10, 10));
    // The first setBounds() is a real change and may leave events behind, so the log is emptied
    // before the repeated call.
    w->events.clear();

    w->setBounds(GUIRect(0, 0, 10, 10));
    EXPECT_TRUE(w->events.empty());
    EXPECT_FALSE(w->hasState(GUIWidget::STATE_MOVED));

    // A change of size alone reports new bounds but does not count as a move.
    w->setSize(20, 20);
    EXPECT_EQ(std::vector<int>{GUIWidget::EVENT_BOUNDS_CHANGED}, w->events);
    EXPECT_FALSE(w->hasState(GUIWidget::STATE_MOVED));

    w->events.clear();
    w->setPosition(4, 0);
    EXPECT_TRUE(w->hasState(GUIWidget::STATE_MOVED));
    // The order is part of the expectation: the moved state is set first, so a handler of the
    // bounds event already sees it.
    std::vector<int> expected{GUIWidget::EVENT_STATE_SET + 6, GUIWidget::EVENT_BOUNDS_CHANGED};
    EXPECT_EQ(expected, w->events);
    EXPECT_EQ(GUIRect(4, 0, 20, 20), w->bounds);
}

TEST_F(WidgetTree, FullScreenTakesTheCanvasSize)
{
    GUIWidgetPtr w(new GUIWidget(0));
    w->setFullScreen();
    EXPECT_EQ(GUIRect(0, 0, 240, 320), w->getBounds());
}

TEST_F(WidgetTree, TextSetters)
{
    GUIWidgetPtr w(new GUIWidget(0));
    EXPECT_TRUE(w->getText().isNull());
    w->setText(ZStringPtr(new ZString(L"hello")));
    gamelib::GUITextPtr t = w->getText();
    ASSERT_FALSE(t.isNull());
    // Null text keeps the existing text object, and later texts and keys reuse it, so a pointer
    // taken from getText() stays current.
    w->setText(ZStringPtr());
    EXPECT_EQ(t.get(), w->getText().get());
    w->setText(ZStringPtr(new ZString(L"again")));
    EXPECT_EQ(t.get(), w->getText().get());
    w->setTextKey(ZStringPtr(new ZString(L"KEY")));
    EXPECT_EQ(t.get(), w->getText().get());
    // A null key drops the text object altogether, unlike a null text.
    w->setTextKey(ZStringPtr());
    EXPECT_TRUE(w->getText().isNull());

    gamelib::GUITextPtr own(new gamelib::GUIText());
    // The widget takes over the very object it is given, not a copy, so the caller's pointer still
    // reaches the shown text.
    w->setTextObject(own);
    EXPECT_EQ(own.get(), w->getText().get());
    w->setTextObject(gamelib::GUITextPtr());
    EXPECT_TRUE(w->getText().isNull());
}

TEST_F(WidgetTree, DisposeBreaksTheLinksButLeavesTheChildrensParent)
{
    GUIWidgetPtr p(new GUIWidget(0));
    GUIWidgetPtr c(new GUIWidget(1));
    GUIWidgetPtr top(new GUIWidget(2));
    top->addChild(p);
    p->addChild(c);
    p->setText(ZStringPtr(new ZString(L"x")));
    p->dispose();
    EXPECT_TRUE(p->getParent().isNull());
    EXPECT_TRUE(p->getText().isNull());
    EXPECT_EQ(0, p->getChildren(GUIWidget::LAYER_CONTENT)->size());
    // c still names p although p's list is empty, so a parent link alone does not prove that a
    // widget is still in the tree. The local pointer keeps p alive for this comparison.
    EXPECT_EQ(p.get(), c->getParent().get());
}

}  // namespace

namespace {

class WidgetAutoSize : public WidgetFixture {};

TEST_F(WidgetAutoSize, SizeToIconGrowsTheWidgetAroundItsFaceKeepingTheInsets)
{
    RecordingWidgetPtr w(new RecordingWidget(0));
    w->setBounds(GUIRect(7, 8, 50, 40));
    w->setClientArea(5, 6, 40, 30, false);  // insets: right 5, bottom 4
    w->addPicturePart(GUIWidget::PART_ICON, solidImage(20, 10, 0x00FF00), 0, 0);
    // The event is sent by hand because the test does not run the engine. With sizeToIcon still
    // off, the icon must not affect the bounds.
    w->handleEvent(GUIWidget::EVENT_SHOWN, false, nullptr, 0);
    EXPECT_EQ(GUIRect(7, 8, 50, 40), w->getBounds());

    // Setting the flag resizes nothing by itself. The work is done inside getBounds(), which is
    // why the log is cleared between the two and the event is expected after the call.
    w->sizeToIcon = true;
    w->events.clear();
    // Icon plus insets: 5 + 20 + 5 = 30 wide and 6 + 10 + 4 = 20 high. This call must come before
    // the client area is read, since reading a plain field triggers no update.
    EXPECT_EQ(GUIRect(7, 8, 30, 20), w->getBounds());
    EXPECT_EQ(GUIRect(5, 6, 20, 10), w->clientArea);
    EXPECT_EQ(std::vector<int>{GUIWidget::EVENT_BOUNDS_CHANGED}, w->events);

    w->events.clear();
    // The size already fits the icon, so asking again must not send a second event.
    w->getBounds();
    EXPECT_TRUE(w->events.empty());
}

}  // namespace
