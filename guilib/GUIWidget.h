// The node of every screen: three layers of children, bounds and a client
// area placed by anchor and pivot, state bits driving a skin of animations,
// event bindings to actions, smooth scrolling, focus, keys, hit testing,
// the per-frame update and painting.
#pragma once

#include <cstdint>

#include "ZObject.h"
#include "ZString.h"
#include "ZVector.h"
#include "ZVectorArray.h"
#include "ZHashtable.h"
#include "ZGraphics.h"
#include "GUIRect.h"

namespace gamelib {

// Declared ahead of the class because the handle alias, and through it the methods and fields,
// need the name first.
class GUIWidget;
using GUIWidgetPtr = zdr::lang::ZPtr<GUIWidget>;

// Forward declarations are enough for this and the next types, since the class below only passes
// and stores handles to them. Code that reaches into an action, text or animation has to include
// its own header.
class GUIAction;
using GUIActionPtr = zdr::lang::ZPtr<GUIAction>;
// called when a queued action has been handled
using GUIActionCallback = void (*)(GUIActionPtr action);

class GUIText;
using GUITextPtr = zdr::lang::ZPtr<GUIText>;
class GUIAnimation;
using GUIAnimationPtr = zdr::lang::ZPtr<GUIAnimation>;
class ImageManager;
using ImageManagerPtr = zdr::lang::ZPtr<ImageManager>;

// Fields are public along with the methods, so outside code can write them directly. A plain write
// to state, bounds or scrollTargetX runs none of the code in setState, setBounds or
// setScrollTarget, so prefer the methods when their side effects matter.
class GUIWidget : public zdr::lang::ZObject {
public:
    // child layers
    static constexpr int LAYER_CONTENT = 0;
    static constexpr int LAYER_DECORATION = 1;
    static constexpr int LAYER_OVERLAY = 2;
    // Valid layer indexes run from 0 to LAYER_COUNT - 1, that is 0 to 2. A new layer needs this
    // count raised with it.
    static constexpr int LAYER_COUNT = 3;

    // alignment bits, shared with the mark-up
    static constexpr int ALIGN_LEFT = 0;
    static constexpr int ALIGN_RIGHT = 1;
    static constexpr int ALIGN_CENTER = 2;
    // Equals ALIGN_RIGHT | ALIGN_CENTER, so the horizontal part is a two-bit value and not two
    // flags. Mask with 3 and compare: testing only the ALIGN_RIGHT bit would also match justified
    // text.
    static constexpr int ALIGN_JUSTIFY = 3;
    // Zero like ALIGN_LEFT, so neither can be found with a bit test; top means that neither
    // ALIGN_BOTTOM nor ALIGN_VCENTER is set.
    static constexpr int ALIGN_TOP = 0;
    static constexpr int ALIGN_BOTTOM = 4;
    // Vertical bits lie above the horizontal pair, so one int holds both: ALIGN_CENTER |
    // ALIGN_VCENTER is 2 + 8 = 10.
    static constexpr int ALIGN_VCENTER = 8;

    // state bits
    static constexpr int STATE_VISIBLE = 1;
    // States are single bits so that one call can take several: STATE_VISIBLE | STATE_ENABLED is
    // 3.
    static constexpr int STATE_ENABLED = 2;
    static constexpr int STATE_FOCUSED = 4;
    static constexpr int STATE_ACTIVATED = 8;
    static constexpr int STATE_DRAGGED = 16;
    static constexpr int STATE_PRESSED = 32;
    // This is bit 6, so its events are EVENT_STATE_SET + 6 = 26 and EVENT_STATE_CLEARED + 6 = 58.
    // The offset is the bit number, not the mask value 64.
    static constexpr int STATE_MOVED = 64;

    // event codes
    static constexpr int EVENT_LEFT_SOFT_KEY = 1;
    static constexpr int EVENT_FIRE = 2;
    static constexpr int EVENT_RIGHT_SOFT_KEY = 3;
    static constexpr int EVENT_POINTER_RELEASED = 4;
    static constexpr int EVENT_POINTER_HELD = 5;
    static constexpr int EVENT_HIDDEN = 6;
    static constexpr int EVENT_SHOWN = 7;
    static constexpr int EVENT_UP = 8;
    static constexpr int EVENT_DOWN = 9;
    static constexpr int EVENT_LEFT = 10;
    static constexpr int EVENT_RIGHT = 11;
    static constexpr int EVENT_SCROLLED = 12;
    static constexpr int EVENT_PAGE_UP = 13;
    static constexpr int EVENT_PAGE_DOWN = 14;
    static constexpr int EVENT_DRAG = 17;
    static constexpr int EVENT_CHARACTER = 18;
    static constexpr int EVENT_BOUNDS_CHANGED = 19;
    // + bit number
    static constexpr int EVENT_STATE_SET = 20;
    // The same code as EVENT_STATE_SET + 3, because STATE_ACTIVATED is 8, or bit 3. If that bit
    // moves, this constant has to move too.
    static constexpr int EVENT_ACTIVATED = 23;
    // + bit number
    static constexpr int EVENT_STATE_CLEARED = 52;
    // Lies clear of the state events, which take 20 to 51 for set and 52 to 83 for cleared, 32
    // codes each. A new event code inside 20 to 83 would collide with a state bit's event.
    static constexpr int EVENT_VALUE_CHANGED = 256;

    // skin parts
    static constexpr int PART_CORNER_TOP_LEFT = 0;
    static constexpr int PART_CORNER_TOP_RIGHT = 1;
    static constexpr int PART_CORNER_BOTTOM_LEFT = 2;
    static constexpr int PART_CORNER_BOTTOM_RIGHT = 3;
    static constexpr int PART_EDGE_TOP = 4;
    static constexpr int PART_EDGE_BOTTOM = 5;
    static constexpr int PART_EDGE_LEFT = 6;
    static constexpr int PART_EDGE_RIGHT = 7;
    static constexpr int PART_ICON = 8;
    static constexpr int PART_BACKGROUND = 9;
    // Slider parts start at 256, far from the common parts 0 to 9, so part numbers are sparse and
    // suit a table key better than an array index.
    static constexpr int PART_SLIDER_FILL = 256;
    static constexpr int PART_SLIDER_THUMB = 257;

    // mask bit of a transition skin entry
    static constexpr int MASK_TRANSITION = int(0x80000000u);

    // -1: an anonymous widget
    explicit GUIWidget(int id);
    // Virtual through the base class, so deleting a subclass through a base pointer runs its
    // destructor as well.
    ~GUIWidget() override;

    // A member-wise copy would carry over the parent, child layers and skin tables, leaving two
    // widgets that claim the same place and children.
    GUIWidget(const GUIWidget&) = delete;
    GUIWidget& operator=(const GUIWidget&) = delete;

    // The name is a literal, so a subclass that doesn't override this reports itself as GUIWidget.
    const char* getClassName() override { return "GUIWidget"; }

    // ---- virtual operations, in slot order
    virtual void hitTest(const GUIRect& rect);
    virtual void paintIcon(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& rect);
    virtual void paintBackground(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& rect);
    virtual void paintFrame(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& rect);
    virtual void paintText(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& rect);
    virtual void autoSize();
    virtual void updateChildren(int layer, const GUIRect& clip, const GUIRect& parentRect);
    virtual void layout();
    // data: size bytes (native ints), or null
    virtual bool handleEvent(int event, bool broadcast, const void* data, int size);
    virtual void update(const GUIRect& clip, const GUIRect& parentRect);
    virtual void paint(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& parentRect);
    virtual void paintOverlay(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& parentRect);
    virtual bool processKeys();
    virtual void dispose();

    // ---- tree
    // null adds a new anonymous widget; answers the child
    GUIWidgetPtr addChild(GUIWidgetPtr child);
    void removeChild(GUIWidgetPtr child);
    GUIWidgetPtr getParent() const { return parent; }
    zdr::util::ZVectorPtr getChildren(int layer) const;
    // The parent keeps its children in separate vectors by layer, so a move has to change both the
    // vector and the layer field. Assigning the field alone leaves the child where it was.
    void setLayer(int newLayer);
    void bringToFront();
    void moveChildToLayer(GUIWidgetPtr child, int newLayer);
    void moveChildToFront(GUIWidgetPtr child);
    // the widget itself is never tested
    GUIWidgetPtr findById(int childId, bool recursive);
    // true when w is this widget or one of its ancestors
    bool isSelfOrAncestor(const GUIWidget* w) const;

    // ---- placement
    GUIRect getBounds();
    // getBounds hands out a copy, so changing its result doesn't move the widget; the changed
    // rectangle has to be passed back here.
    void setBounds(const GUIRect& r);
    void setFullScreen();
    void setPosition(int x, int y);
    void setSize(int w, int h);
    void setClientArea(int x, int y, int w, int h, bool grow);
    GUIPoint getPosition(const GUIPoint& p, bool withScroll) const;
    // Unlike getPosition, this has no withScroll flag, so the caller can't choose whether
    // scrolling counts.
    GUIPoint toScreen(const GUIPoint& p) const;
    GUIRect rectToParent(const GUIRect& r, bool withScroll) const;
    GUIRect rectToScreen(const GUIRect& r) const;
    GUIRect clientRectToParent(const GUIRect& r, bool withScroll) const;

    // ---- text
    GUITextPtr getText() const { return text; }
    // null drops the text
    void setTextKey(zdr::lang::ZStringPtr key);
    // null changes nothing
    void setText(zdr::lang::ZStringPtr markup);
    void setTextObject(GUITextPtr textObject);

    // ---- states
    bool hasState(int bits) const;
    bool stateChanged(int bits) const;
    bool stateChangedTo(int bits, bool set) const;
    bool isFocusable() const;
    void setState(int bits, bool set);
    void setStateImmediate(int bits, bool set);
    // clears the bits at once with no event and no transition: for a widget
    // that a screen change takes the pointer from
    void dropState(int bits);
    void setFocused(bool set);
    void commitState();
    // answers the number of parts that got an animation
    int selectPartAnimations(bool transition);
    void finishTransition();

    // ---- skins
    void setPartAnimation(int part, GUIAnimationPtr animation, int value, int mask);
    GUIAnimationPtr addAnimationPart(int part, ImageManagerPtr images, int animationIndex, bool loop, int value,
                                     int mask);
    // The returned handle lets the caller go on setting up the animation after it has been added.
    GUIAnimationPtr addPicturePart(int part, zdr::microedition::lcdui::ZImagePtr image, int value, int mask);
    // -1: no fill, no border
    GUIAnimationPtr addRectPart(int part, int fillColour, int borderColour, int value, int mask);
    void clearParts();
    GUIAnimationPtr getPart(int part) const;

    // ---- action bindings
    GUIActionPtr getAction(int event) const;
    // null removes the binding
    void setAction(int event, GUIActionPtr action);
    void addAction(int event, GUIActionPtr action);
    // The callback is a plain function pointer, so a lambda that captures variables won't convert
    // to it. Context has to travel with the action, through param or target.
    GUIActionPtr bindAction(int event, int type, int param, zdr::lang::ZObjectPtr target,
                            GUIActionCallback callback);
    // Differs from bindAction only in taking an explicit source widget in front of the same
    // arguments.
    GUIActionPtr bindActionWithSource(GUIWidgetPtr source, int event, int type, int param,
                                      zdr::lang::ZObjectPtr target, GUIActionCallback callback);
    GUIActionPtr chainAction(int event, int type, int param, zdr::lang::ZObjectPtr target,
                             GUIActionCallback callback);
    GUIActionPtr chainActionWithSource(GUIWidgetPtr source, int event, int type, int param,
                                       zdr::lang::ZObjectPtr target, GUIActionCallback callback);

    // ---- scrolling
    void updateContentBounds();
    GUIRect getContentBounds();
    // Not const, like clampScrollY and getContentBounds, so a const widget can't be asked for its
    // scroll limits.
    int clampScrollX(int x);
    int clampScrollY(int y);
    void stepScroll();
    // n <= 0: an eighth of the screen
    void scrollUp(int n);
    // A negative n doesn't reverse the direction, since values of 0 and below select the default
    // step; use scrollUp to go back. On a screen 320 high that step is 40.
    void scrollDown(int n);
    void scrollLeft(int n);
    void scrollRight(int n);
    void scrollBy(int dx, int dy);
    void setScrollTarget(int x, int y);
    void scrollToLeft();
    void scrollToRight();
    void scrollToTop();
    void scrollToBottom();
    void scrollToChild(GUIWidgetPtr child);

    // ---- focus
    void setFocusedChild(GUIWidgetPtr child);
    // Gives one link only. Each widget has its own focusedChild, so finding the innermost focused
    // widget means following the links down until one is null.
    GUIWidgetPtr getFocusedChild() const { return focusedChild; }
    void focusFirst();
    void focusLast();
    void focusNext();
    void focusPrevious();
    void focusVertical();

    // ---- painting and keys of the children
    void paintChildren(zdr::microedition::lcdui::ZGraphicsPtr g, int layer, const GUIRect& parentRect);
    bool processChildKeys();

    // ---- fields, in declared order
    int id;
    GUIWidgetPtr parent;
    zdr::util::ZHashtablePtr actions;
    zdr::util::ZVectorArrayPtr children;
    GUIWidgetPtr focusedChild;
    int scrollX;
    int scrollY;
    // The target is kept apart from scrollX and scrollY so that a scroll can be spread over
    // several steps; the two pairs differ while it is under way.
    int scrollTargetX;
    int scrollTargetY;
    GUIRect contentBounds;
    bool scrollsHorizontally;
    bool scrollsVertically;
    GUIRect bounds;
    GUIRect clientArea;
    int anchor;
    int pivot;
    int layer;
    bool sizeToIcon;
    // These three masks use the same STATE_ bits, so values can be compared or copied between them
    // directly.
    int previousState;
    int state;
    int targetState;
    int tabIndex;
    zdr::util::ZHashtablePtr partEntries;
    zdr::util::ZHashtablePtr transitionAnimations;
    zdr::util::ZHashtablePtr steadyAnimations;
    GUITextPtr text;
    int textBoxKey;
    // As wide as the now argument of sendKey, so time sums and differences aren't cut to 32 bits.
    std::int64_t keyRepeat;
    std::int64_t lastKeyTime;
    bool ownKeysFirst;
    bool focusableWhenDisabled;
    int paddingLeft;
    int paddingTop;
    int paddingRight;
    int paddingBottom;
    bool ignoresPress;
    bool ignoresDrag;
    bool acceptsDrag;
    bool pressFollowsDrag;
    bool focusLocked;

private:
    GUIPoint referenceSize() const;
    // A raw pointer, unlike the handles elsewhere, so it is meant for brief use while the child
    // stays in the tree.
    GUIWidget* contentChild(int index) const;
    // handled is passed by reference, so one flag can run through a series of calls and tell later
    // keys what happened to earlier ones.
    void sendKey(int event, bool& handled, std::int64_t now);
    void focusCandidate(GUIWidget* candidate);
    void focusStep(int direction);
    void paintPartOnce(zdr::microedition::lcdui::ZGraphicsPtr g, int part, int x, int y);
};

}  // namespace gamelib
