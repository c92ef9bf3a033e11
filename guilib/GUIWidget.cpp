/*
 * Runs the widget tree: layered children, placement, states with animated transitions, event
 * actions, smooth scrolling, focus, keys and painting. A state change first lands in targetState;
 * commitState copies it into state and fires the events, at once when no transition animation
 * matches, else from paint through finishTransition. update goes from parent to child, testing the
 * pointer, laying out and stepping the scroll, and paint walks the same tree with its own
 * clipping. The scroll methods move the scroll targets, and stepScroll brings the position after
 * them within the cached content bounds.
 */
#include "GUIWidget.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ZInteger.h"
#include "ZSystem.h"
#include "ScreenCanvas.h"
#include "ImageManager.h"
#include "Animation.h"
#include "GUIClip.h"
#include "GUIEngine.h"
#include "GUIAction.h"
#include "GUIAnimation.h"
#include "GUIWidgetAnimation.h"
#include "GUIText.h"

namespace gamelib {

using namespace zdr::lang;
using namespace zdr::util;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace {

// set bits of every byte value
struct BitCounts {
    unsigned char table[256];
    BitCounts()
    {
        for (int i = 0; i < 256; ++i) {
            int n = 0;
            for (int b = i; b != 0; b >>= 1)
                n += b & 1;
            table[i] = static_cast<unsigned char>(n);
        }
    }
};

int countBits(int word)
{
    static const BitCounts counts;
    unsigned int u = static_cast<unsigned int>(word);
    return counts.table[u & 0xFF] + counts.table[(u >> 8) & 0xFF] + counts.table[(u >> 16) & 0xFF] +
           counts.table[u >> 24];
}

bool isKeyEvent(int event)
{
    switch (event) {
    case GUIWidget::EVENT_LEFT_SOFT_KEY:
    case GUIWidget::EVENT_FIRE:
    case GUIWidget::EVENT_RIGHT_SOFT_KEY:
    case GUIWidget::EVENT_UP:
    case GUIWidget::EVENT_DOWN:
    case GUIWidget::EVENT_LEFT:
    case GUIWidget::EVENT_RIGHT:
        return true;
    default:
        return false;
    }
}

GUIWidget* widgetAt(ZVector* list, int index)
{
    return static_cast<GUIWidget*>(list->elementAt(index));
}

// top-left offset of the animation's current frame box
GUIPoint frameOffset(GUIAnimation* a)
{
    if (a == nullptr)
        return GUIPoint();
    AnimationPtr anim = a->getAnimation();
    if (anim.isNull())
        return GUIPoint();
    return GUIPoint(anim->boxX, anim->boxY);
}

// size of the animation over all frames; 0 x 0 without one
GUIPoint boxOf(GUIAnimation* a)
{
    if (a == nullptr)
        return GUIPoint();
    return a->getBox();
}

}  // namespace

// ---------------------------------------------------------------- construction

GUIWidget::GUIWidget(int widgetId)
    : id(widgetId),
      children(new ZVectorArray(LAYER_COUNT)),
      scrollX(0),
      scrollY(0),
      scrollTargetX(0),
      scrollTargetY(0),
      scrollsHorizontally(true),
      scrollsVertically(true),
      anchor(0),
      pivot(0),
      layer(LAYER_CONTENT),
      sizeToIcon(false),
      previousState(STATE_VISIBLE | STATE_ENABLED),
      state(STATE_VISIBLE | STATE_ENABLED),
      targetState(STATE_VISIBLE | STATE_ENABLED),
      tabIndex(-1),
      partEntries(new ZHashtable(11, 75)),
      textBoxKey(0),
      keyRepeat(200),
      lastKeyTime(ZSystem::currentTimeMillis()),
      ownKeysFirst(false),
      focusableWhenDisabled(false),
      paddingLeft(0),
      paddingTop(0),
      paddingRight(0),
      paddingBottom(0),
      ignoresPress(false),
      ignoresDrag(false),
      acceptsDrag(false),
      pressFollowsDrag(false),
      focusLocked(false)
{
    // The layers need their lists before registration, and the engine receives the object while a
    // subclass's constructor body has yet to run.
    for (int i = 0; i < LAYER_COUNT; ++i)
        children->set(i, ZVectorPtr(new ZVector()));
    GUIEngine::getInstance()->registerWidget(GUIWidgetPtr(this));
}

GUIWidget::~GUIWidget() {}

void GUIWidget::dispose()
{
    // Keeps the object alive while references are dropped, up to the call that unregisters it.
    GUIWidgetPtr self(this);
    parent = nullptr;
    actions = nullptr;
    focusedChild = nullptr;
    // Stays null from here on, and selectPartAnimations uses it untested, so no state change may
    // follow dispose.
    partEntries = nullptr;
    transitionAnimations = nullptr;
    steadyAnimations = nullptr;
    text = nullptr;
    for (int i = 0; i < LAYER_COUNT; ++i)
        children->get(i)->removeAllElements();
    GUIEngine::getInstance()->unregisterWidget(self);
}

// ---------------------------------------------------------------- tree

ZVectorPtr GUIWidget::getChildren(int childLayer) const
{
    return children->get(childLayer);
}

// Follows the parent links up to the root. addChild asks it so that a widget is not put below
// itself, which would turn walks such as toScreen into endless loops.
bool GUIWidget::isSelfOrAncestor(const GUIWidget* w) const
{
    for (const GUIWidget* p = this; p != nullptr; p = p->parent.get()) {
        if (p == w)
            return true;
    }
    return false;
}

GUIWidgetPtr GUIWidget::addChild(GUIWidgetPtr child)
{
    // A null child stands for a new empty widget with id -1, which the caller gets back as the
    // return value.
    if (child.isNull())
        child = new GUIWidget(-1);
    if (isSelfOrAncestor(child.get()))
        throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    ZVectorPtr list = children->get(child->layer);
    // Leaves the old parent first, so the widget is not listed twice; adding it again to the same
    // parent moves it to the end.
    if (!child->parent.isNull())
        child->parent->removeChild(child);
    child->parent = this;
    list->addElement(child);
    return child;
}

void GUIWidget::removeChild(GUIWidgetPtr child)
{
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (children->get(i)->removeElement(child)) {
            child->parent = nullptr;
            return;
        }
    }
}

// The list holding the child and its layer field must change together, because addChild and
// moveChildToFront find the list through child->layer.
void GUIWidget::setLayer(int newLayer)
{
    if (!parent.isNull())
        parent->moveChildToLayer(GUIWidgetPtr(this), newLayer);
    layer = newLayer;
}

void GUIWidget::moveChildToLayer(GUIWidgetPtr child, int newLayer)
{
    ZVectorPtr target = children->get(newLayer);
    for (int i = 0; i < LAYER_COUNT; ++i)
        children->get(i)->removeElement(child);
    target->addElement(child);
}

void GUIWidget::bringToFront()
{
    if (!parent.isNull())
        parent->moveChildToFront(GUIWidgetPtr(this));
}

void GUIWidget::moveChildToFront(GUIWidgetPtr child)
{
    // Lists are painted from index 0 upwards, so the last element lies on top. A child absent from
    // its layer's list is not added.
    ZVectorPtr list = children->get(child->layer);
    if (!list->isEmpty() && list->lastElement() == child.get())
        return;
    if (list->removeElement(child))
        list->addElement(child);
}

// Depth first: a child is compared before its own descendants, and layers go in index order. Ids
// need not be unique (addChild gives -1 to its fillers), so the first match wins.
GUIWidgetPtr GUIWidget::findById(int childId, bool recursive)
{
    for (int i = 0; i < LAYER_COUNT; ++i) {
        ZVectorPtr list = children->get(i);
        for (int k = 0; k < list->size(); ++k) {
            GUIWidget* child = widgetAt(list.get(), k);
            if (child->id == childId)
                return GUIWidgetPtr(child);
            if (recursive) {
                GUIWidgetPtr found = child->findById(childId, true);
                if (!found.isNull())
                    return found;
            }
        }
    }
    return GUIWidgetPtr();
}

// ---------------------------------------------------------------- placement

GUIRect GUIWidget::getBounds()
{
    autoSize();
    return bounds;
}

void GUIWidget::setBounds(const GUIRect& r)
{
    if (GUIRect::equals(r, bounds))
        return;
    if (r.x != bounds.x || r.y != bounds.y)
        setState(STATE_MOVED, true);
    GUIRect old = bounds;
    bounds = r;
    handleEvent(EVENT_BOUNDS_CHANGED, false, nullptr, 0);
    // The client area changes by the same amount as the bounds, which keeps its insets: when the
    // bounds go from 100 to 120 wide, a client width of 90 becomes 110.
    setClientArea(clientArea.x, clientArea.y, clientArea.w + r.w - old.w, clientArea.h + r.h - old.h, false);
}

void GUIWidget::setFullScreen()
{
    setBounds(GUIRect::fullScreen());
}

void GUIWidget::setPosition(int x, int y)
{
    setBounds(GUIRect(x, y, bounds.w, bounds.h));
}

void GUIWidget::setSize(int w, int h)
{
    setBounds(GUIRect(bounds.x, bounds.y, w, h));
}

// Without grow the bounds stand and the client area is cut to fit them. With grow the right and
// bottom insets stand and the bounds follow: width 100 with client x 10 and client width 80 has an
// inset of 10, so a client width of 50 gives bounds of 10 + 50 + 10 = 70.
void GUIWidget::setClientArea(int x, int y, int w, int h, bool grow)
{
    if (!grow) {
        clientArea = GUIRect(x, y, w, h);
        if (x + w >= bounds.w)
            clientArea.w = bounds.w - x;
        if (y + h >= bounds.h)
            clientArea.h = bounds.h - y;
        return;
    }
    int rightInset = bounds.w - clientArea.x - clientArea.w;
    int bottomInset = bounds.h - clientArea.y - clientArea.h;
    clientArea = GUIRect(x, y, w, h);
    int newW = x + w + rightInset;
    int newH = y + h + bottomInset;
    if (newW != bounds.w || newH != bounds.h) {
        // Written directly, since setBounds would resize the client area a second time.
        bounds.w = newW;
        bounds.h = newH;
        handleEvent(EVENT_BOUNDS_CHANGED, false, nullptr, 0);
    }
}

// Content is placed within the parent's client area, the other layers within its whole bounds, and
// a root within the screen.
GUIPoint GUIWidget::referenceSize() const
{
    if (parent.isNull())
        return GUIPoint(ScreenCanvas::width, ScreenCanvas::height);
    if (layer == LAYER_CONTENT)
        return GUIPoint(parent->clientArea.w, parent->clientArea.h);
    return GUIPoint(parent->bounds.w, parent->bounds.h);
}

// Takes a point from this widget's coordinates to its parent's. The bounds offset is anchored in
// the reference size, and the pivot uses the widget's own size; just content children move with
// the parent's client area and scrolling.
GUIPoint GUIWidget::getPosition(const GUIPoint& p, bool withScroll) const
{
    GUIPoint q(p.x + bounds.x, p.y + bounds.y);
    q = GUIRect::anchorPoint(q, referenceSize(), anchor);
    q = GUIRect::pivotPoint(q, GUIPoint(bounds.w, bounds.h), pivot);
    if (!parent.isNull() && layer == LAYER_CONTENT) {
        q.x += parent->clientArea.x;
        q.y += parent->clientArea.y;
        if (withScroll) {
            q.x -= parent->scrollX;
            q.y -= parent->scrollY;
        }
    }
    return q;
}

GUIPoint GUIWidget::toScreen(const GUIPoint& p) const
{
    GUIPoint q = p;
    for (const GUIWidget* w = this; w != nullptr; w = w->parent.get())
        q = w->getPosition(q, true);
    return q;
}

GUIRect GUIWidget::rectToParent(const GUIRect& r, bool withScroll) const
{
    GUIPoint q = getPosition(GUIPoint(r.x, r.y), withScroll);
    return GUIRect(q.x, q.y, r.w, r.h);
}

GUIRect GUIWidget::rectToScreen(const GUIRect& r) const
{
    GUIPoint q = toScreen(GUIPoint(r.x, r.y));
    return GUIRect(q.x, q.y, r.w, r.h);
}

// The result is relative to this widget's own top-left corner: neither its bounds nor its anchor
// enter here.
GUIRect GUIWidget::clientRectToParent(const GUIRect& r, bool withScroll) const
{
    GUIRect q(r.x + clientArea.x, r.y + clientArea.y, r.w, r.h);
    if (withScroll) {
        q.x -= scrollX;
        q.y -= scrollY;
    }
    return q;
}

void GUIWidget::autoSize()
{
    if (!sizeToIcon)
        return;
    GUIAnimationPtr icon = getPart(PART_ICON);
    if (icon.isNull())
        return;
    GUIPoint box = icon->getBox();
    // Comparing first keeps the repeated calls from getBounds and paint quiet; with grow set, the
    // bounds follow the icon.
    if (box.x != clientArea.w || box.y != clientArea.h)
        setClientArea(clientArea.x, clientArea.y, box.x, box.y, true);
}

void GUIWidget::layout() {}

// ---------------------------------------------------------------- text

void GUIWidget::setTextKey(ZStringPtr key)
{
    if (key.isNull()) {
        // A null key removes the text altogether, while setText(null) leaves it as it is.
        text = nullptr;
        return;
    }
    if (text.isNull())
        text = new GUIText();
    text->setKey(key);
}

void GUIWidget::setText(ZStringPtr markup)
{
    if (markup.isNull())
        return;
    if (text.isNull())
        text = new GUIText();
    text->setText(markup);
}

void GUIWidget::setTextObject(GUITextPtr textObject)
{
    text = textObject;
}

// ---------------------------------------------------------------- states

bool GUIWidget::hasState(int bits) const
{
    return (state & bits) == bits;
}

bool GUIWidget::stateChanged(int bits) const
{
    // Several bits count as one condition, met when all are set: for bits 3, going from 1 to 3 is
    // a change, from 0 to 1 is not.
    return ((state & bits) == bits) != ((previousState & bits) == bits);
}

bool GUIWidget::stateChangedTo(int bits, bool set) const
{
    return stateChanged(bits) && hasState(bits) == set;
}

bool GUIWidget::isFocusable() const
{
    // Reads the committed state, so a widget whose change to visible is still pending can't take
    // focus yet.
    return (state & STATE_VISIBLE) != 0 && ((state & STATE_ENABLED) != 0 || focusableWhenDisabled);
}

// Requests a state change. With matching transition animations the new bits wait in targetState
// until finishTransition commits them; without any, the commit is immediate. Asking for focus
// while not focusable drops the whole call, other bits included.
void GUIWidget::setState(int bits, bool set)
{
    // Compared with targetState, not state, so repeating a request doesn't choose the transition
    // again.
    if (set ? (targetState & bits) == bits : (targetState & bits) == 0)
        return;
    if ((bits & STATE_FOCUSED) != 0 && set) {
        if (!isFocusable())
            return;
        GUIWidgetPtr p = parent;
        if (!p.isNull() && !p->focusedChild.isNull() && p->focusedChild.get() != this) {
            GUIWidgetPtr other = p->focusedChild;
            if (other->layer == LAYER_CONTENT)
                other->setState(STATE_FOCUSED, false);
            p->setFocusedChild(GUIWidgetPtr());
            // Set after setFocusedChild, which resets it. The lock holds off the tab-order moves
            // until this widget's commit names it as the focused child.
            p->focusLocked = true;
            p->scrollToChild(GUIWidgetPtr(this));
        }
    }
    targetState = set ? (targetState | bits) : (targetState & ~bits);
    if (selectPartAnimations(true) == 0)
        commitState();
}

void GUIWidget::setStateImmediate(int bits, bool set)
{
    targetState = set ? (targetState | bits) : (targetState & ~bits);
    commitState();
}

void GUIWidget::setFocused(bool set)
{
    if (layer == LAYER_CONTENT)
        setState(STATE_FOCUSED, set);
}

// Removes the bits from all three state words, so no cleared event fires and stateChanged sees no
// difference; the steady animations are chosen anew.
void GUIWidget::dropState(int bits)
{
    targetState &= ~bits;
    state &= ~bits;
    previousState &= ~bits;
    if (state == targetState && !transitionAnimations.isNull())
        transitionAnimations->clear();
    selectPartAnimations(false);
}

// Makes targetState current, fires one event per changed bit, then passes focus along the tree.
// Handlers may change the state again, so the loop and the focus steps work on local copies.
void GUIWidget::commitState()
{
    GUIWidgetPtr self(this);
    if (!transitionAnimations.isNull()) {
        ZEnumerationPtr e = transitionAnimations->elements();
        while (e->hasMoreElements()) {
            GUIAnimation* a = static_cast<GUIAnimation*>(e->nextElement());
            // The same animation objects serve the next transition, so they are rewound and marked
            // unfinished; otherwise finishTransition could end it at once.
            a->setFrame(0);
            a->setFinished(false);
        }
    }
    previousState = state;
    state = targetState;
    selectPartAnimations(false);

    int now = state;
    int before = previousState;
    int changed = now ^ before;
    for (int n = 0; n < 32; ++n) {
        int bit = int(1u << n);
        if ((changed & bit) == 0)
            continue;
        handleEvent((now & bit) != 0 ? EVENT_STATE_SET + n : EVENT_STATE_CLEARED + n, false, nullptr, 0);
    }

    GUIWidgetPtr p = parent;
    if ((changed & STATE_FOCUSED) != 0 && (now & STATE_FOCUSED) != 0 && !p.isNull()) {
        // The sibling gives up focus first, since its own commit clears the parent's focusedChild;
        // setFocusedChild below then names this widget. Giving the parent focus repeats the step
        // one level up.
        GUIWidgetPtr other = p->focusedChild;
        if (!other.isNull() && other.get() != this && other->layer == LAYER_CONTENT)
            other->setState(STATE_FOCUSED, false);
        if (!p->hasState(STATE_FOCUSED) && p->layer == LAYER_CONTENT)
            p->setState(STATE_FOCUSED, true);
        p->setFocusedChild(self);
    }
    if ((changed & STATE_FOCUSED) != 0 && (now & STATE_FOCUSED) == 0 && !p.isNull() &&
        p->focusedChild.get() == this)
        p->setFocusedChild(GUIWidgetPtr());
    // Activation is momentary: once its set event has gone out, the bit is cleared again.
    if ((changed & STATE_ACTIVATED) != 0 && (now & STATE_ACTIVATED) != 0)
        setState(STATE_ACTIVATED, false);
}

// Picks for each part the entry with the highest number of masked bits agreeing with the state,
// fills the steady or transition table with the picks and returns their count, where setState
// reads 0 as nothing to wait for. Disagreeing bits cost nothing, and the earlier entry wins a tie.
int GUIWidget::selectPartAnimations(bool transition)
{
    ZHashtablePtr& table = transition ? transitionAnimations : steadyAnimations;
    if (!table.isNull())
        table->clear();
    int s = transition ? targetState : state;
    int changed = targetState ^ state;
    int chosen = 0;
    ZEnumerationPtr parts = partEntries->keys();
    while (parts->hasMoreElements()) {
        ZInteger* key = static_cast<ZInteger*>(parts->nextElement());
        ZVector* list = static_cast<ZVector*>(partEntries->get(key->intValue()));
        GUIWidgetAnimation* best = nullptr;
        int bestScore = 0;
        for (int i = 0; i < list->size(); ++i) {
            GUIWidgetAnimation* entry = static_cast<GUIWidgetAnimation*>(list->elementAt(i));
            bool isTransition = (entry->mask & MASK_TRANSITION) != 0;
            if (isTransition != transition)
                continue;
            int m = entry->mask & ~MASK_TRANSITION;
            // Bits are 1 where value and state agree: value 4 and state 5 differ in bit 0 alone,
            // so mask 6 scores 2. A transition counts just those agreeing bits that are changing.
            int e = ~(entry->value ^ s);
            int score = countBits(transition ? (m & e & changed) : (m & e));
            if (best == nullptr || score > bestScore) {
                best = entry;
                bestScore = score;
            }
        }
        // A steady entry with score 0 still serves as the default look; a transition must match at
        // least one changing bit.
        if (best == nullptr || (transition && bestScore == 0))
            continue;
        if (table.isNull())
            table = new ZHashtable(11, 75);
        table->put(ZObjectPtr(new ZInteger(key->intValue())), ZObjectPtr(best->getAnimation()));
        ++chosen;
    }
    return chosen;
}

// Called at the end of paint. One unfinished animation holds the commit back for all parts.
void GUIWidget::finishTransition()
{
    if (state == targetState)
        return;
    if (!transitionAnimations.isNull()) {
        ZEnumerationPtr e = transitionAnimations->elements();
        while (e->hasMoreElements()) {
            if (!static_cast<GUIAnimation*>(e->nextElement())->isFinished())
                return;
        }
    }
    commitState();
}

// ---------------------------------------------------------------- skins

void GUIWidget::setPartAnimation(int part, GUIAnimationPtr animation, int value, int mask)
{
    // Keeps one entry per pair of value and mask: a second call replaces the first, and a null
    // animation just removes it. The change shows after the next selectPartAnimations, not at
    // once.
    ZVector* list = static_cast<ZVector*>(partEntries->get(part));
    if (list == nullptr) {
        list = new ZVector();
        partEntries->put(ZObjectPtr(new ZInteger(part)), ZObjectPtr(list));
    }
    for (int i = 0; i < list->size(); ++i) {
        GUIWidgetAnimation* entry = static_cast<GUIWidgetAnimation*>(list->elementAt(i));
        if (entry->value == value && entry->mask == mask) {
            list->removeElementAt(i);
            break;
        }
    }
    if (!animation.isNull())
        list->addElement(ZObjectPtr(new GUIWidgetAnimation(value, mask, animation)));
}

GUIAnimationPtr GUIWidget::addAnimationPart(int part, ImageManagerPtr images, int animationIndex, bool loop,
                                            int value, int mask)
{
    GUIAnimationPtr a(new GUIAnimation(images, animationIndex, loop));
    setPartAnimation(part, a, value, mask);
    return a;
}

GUIAnimationPtr GUIWidget::addPicturePart(int part, ZImagePtr image, int value, int mask)
{
    GUIAnimationPtr a(new GUIAnimation(image));
    setPartAnimation(part, a, value, mask);
    return a;
}

GUIAnimationPtr GUIWidget::addRectPart(int part, int fillColour, int borderColour, int value, int mask)
{
    GUIAnimationPtr a(new GUIAnimation(fillColour, borderColour));
    setPartAnimation(part, a, value, mask);
    return a;
}

void GUIWidget::clearParts()
{
    // The chosen tables hold references of their own, so they must be emptied too or the old skin
    // would go on being drawn.
    partEntries->clear();
    if (!steadyAnimations.isNull())
        steadyAnimations->clear();
    if (!transitionAnimations.isNull())
        transitionAnimations->clear();
}

GUIAnimationPtr GUIWidget::getPart(int part) const
{
    // During a transition, a part without a transition entry yields null.
    const ZHashtablePtr& table = state == targetState ? steadyAnimations : transitionAnimations;
    if (table.isNull())
        return GUIAnimationPtr();
    return GUIAnimationPtr(static_cast<GUIAnimation*>(table->get(part)));
}

// ---------------------------------------------------------------- actions

GUIActionPtr GUIWidget::getAction(int event) const
{
    if (actions.isNull())
        return GUIActionPtr();
    return GUIActionPtr(static_cast<GUIAction*>(actions->get(event)));
}

// A null action unbinds the event; any other replaces what was bound, whereas addAction chains
// behind it.
void GUIWidget::setAction(int event, GUIActionPtr action)
{
    if (action.isNull()) {
        if (!actions.isNull())
            actions->remove(event);
        return;
    }
    if (actions.isNull())
        actions = new ZHashtable(11, 75);
    actions->put(ZObjectPtr(new ZInteger(event)), action);
}

void GUIWidget::addAction(int event, GUIActionPtr action)
{
    if (action.isNull())
        return;
    GUIActionPtr bound = getAction(event);
    if (bound.isNull())
        setAction(event, action);
    else
        bound->chain(action);
}

GUIActionPtr GUIWidget::bindAction(int event, int type, int param, ZObjectPtr target, GUIActionCallback callback)
{
    GUIActionPtr a(new GUIAction(type, param, target, callback));
    setAction(event, a);
    return a;
}

GUIActionPtr GUIWidget::bindActionWithSource(GUIWidgetPtr source, int event, int type, int param, ZObjectPtr target,
                                             GUIActionCallback callback)
{
    GUIActionPtr a(new GUIAction(type, param, target, callback));
    a->setSource(source);
    setAction(event, a);
    return a;
}

GUIActionPtr GUIWidget::chainAction(int event, int type, int param, ZObjectPtr target, GUIActionCallback callback)
{
    GUIActionPtr a(new GUIAction(type, param, target, callback));
    addAction(event, a);
    return a;
}

GUIActionPtr GUIWidget::chainActionWithSource(GUIWidgetPtr source, int event, int type, int param,
                                              ZObjectPtr target, GUIActionCallback callback)
{
    GUIActionPtr a(new GUIAction(type, param, target, callback));
    a->setSource(source);
    addAction(event, a);
    return a;
}

// ---------------------------------------------------------------- scrolling

void GUIWidget::updateContentBounds()
{
    // Works in client coordinates without scrolling: the visible content children united, made
    // higher if the text needs it, then widened by the padding. The text adds height alone, being
    // laid out to the client width.
    GUIRect content;
    ZVector* list = children->get(LAYER_CONTENT).get();
    for (int i = list->size() - 1; i >= 0; --i) {
        GUIWidget* child = widgetAt(list, i);
        if ((child->state & STATE_VISIBLE) == 0)
            continue;
        GUIRect r = child->rectToParent(GUIRect(0, 0, child->bounds.w, child->bounds.h), false);
        r.x -= clientArea.x;
        r.y -= clientArea.y;
        content = GUIRect::unite(content, r);
    }
    if (!text.isNull()) {
        int h = text->getHeight(clientArea.w);
        if (h > content.h)
            content.h = h;
    }
    content.x -= paddingLeft;
    content.y -= paddingTop;
    content.w += paddingLeft + paddingRight;
    content.h += paddingTop + paddingBottom;
    contentBounds = content;
}

GUIRect GUIWidget::getContentBounds()
{
    // Refreshes just an empty result. Otherwise the cached value stands until EVENT_SHOWN or
    // EVENT_BOUNDS_CHANGED, so a child added in between doesn't widen the scroll range by itself.
    if (contentBounds.w <= 0 || contentBounds.h <= 0)
        updateContentBounds();
    return contentBounds;
}

int GUIWidget::clampScrollX(int x)
{
    GUIRect c = getContentBounds();
    // With content from -5, 110 wide, in a client width of 60, x is held to -5 .. 45. If the
    // content is narrower than the client area, high falls below c.x and the outer max picks c.x.
    int high = c.x + c.w - clientArea.w;
    return std::max(c.x, std::min(x, high));
}

int GUIWidget::clampScrollY(int y)
{
    GUIRect c = getContentBounds();
    int high = c.y + c.h - clientArea.h;
    return std::max(c.y, std::min(y, high));
}

namespace {

// one smooth-scroll step of pos towards target on an axis of the given size
int stepTowards(int pos, int target, int clampedTarget, int size)
{
    // The distance to the clamped target sets the pace: for size 100, below 75 it moves an eighth
    // of the way (40 gives 5) but at least 1; from 75 on it jumps to the raw target, which the
    // caller clamps.
    int d = std::abs(clampedTarget - pos);
    if (d < (size >> 2) + (size >> 1)) {
        int step = std::max(d >> 3, 1);
        return target > pos ? pos + step : pos - step;
    }
    return target;
}

}  // namespace

// Moves each enabled axis by one step per call. EVENT_SCROLLED goes out just on real movement, and
// a scroll bar's thumb follows through it.
void GUIWidget::stepScroll()
{
    int oldX = scrollX;
    int oldY = scrollY;
    if (scrollsHorizontally && scrollX != scrollTargetX) {
        scrollX = stepTowards(scrollX, scrollTargetX, clampScrollX(scrollTargetX), clientArea.w);
        scrollX = clampScrollX(scrollX);
    }
    if (scrollsVertically && scrollY != scrollTargetY) {
        scrollY = stepTowards(scrollY, scrollTargetY, clampScrollY(scrollTargetY), clientArea.h);
        scrollY = clampScrollY(scrollY);
    }
    if (scrollX == oldX && scrollY == oldY) {
        // A target outside the content ends here: the position is pinned at the edge and stops
        // changing, so the target is pulled back into range.
        scrollTargetY = clampScrollY(scrollTargetY);
        scrollTargetX = clampScrollX(scrollTargetX);
        return;
    }
    handleEvent(EVENT_SCROLLED, false, nullptr, 0);
    GUIEngine::getInstance()->repaintRequested = true;
}

void GUIWidget::scrollUp(int n)
{
    if (n == 0)
        n = ScreenCanvas::height >> 3;
    // Still heading down: the target is pulled back in steps of n until it is no longer below the
    // position; at 100 with target 150 and n 20 it goes 130, 110, 90. The n > 0 test keeps a
    // negative n from looping on.
    if (scrollY < scrollTargetY) {
        while (n > 0 && scrollTargetY > scrollY)
            scrollTargetY -= n;
    } else {
        // Counted from the position, not the target, so repeated calls while a button is held
        // don't pile up distance.
        scrollTargetY = scrollY - n;
    }
    scrollTargetY = clampScrollY(scrollTargetY);
}

void GUIWidget::scrollDown(int n)
{
    if (n == 0)
        n = ScreenCanvas::height >> 3;
    if (scrollY > scrollTargetY) {
        while (n > 0 && scrollTargetY < scrollY)
            scrollTargetY += n;
    } else {
        scrollTargetY = scrollY + n;
    }
    scrollTargetY = clampScrollY(scrollTargetY);
}

void GUIWidget::scrollLeft(int n)
{
    if (n == 0)
        n = ScreenCanvas::width >> 3;
    // Starts from the greater of position and target, without scrollUp's loop: at 100 heading for
    // 150, n 20 gives 130.
    scrollTargetX = (scrollX < scrollTargetX ? scrollTargetX : scrollX) - n;
    scrollTargetX = clampScrollX(scrollTargetX);
}

void GUIWidget::scrollRight(int n)
{
    if (n == 0)
        n = ScreenCanvas::width >> 3;
    scrollTargetX = (scrollX > scrollTargetX ? scrollTargetX : scrollX) + n;
    scrollTargetX = clampScrollX(scrollTargetX);
}

void GUIWidget::scrollBy(int dx, int dy)
{
    // Adds to the target, so successive deltas build up before the position has followed.
    scrollTargetX = clampScrollX(scrollTargetX + dx);
    scrollTargetY = clampScrollY(scrollTargetY + dy);
}

void GUIWidget::setScrollTarget(int x, int y)
{
    // Stored unclamped; stepScroll brings it into range.
    scrollTargetX = x;
    scrollTargetY = y;
}

void GUIWidget::scrollToLeft()
{
    // Reads the cached bounds as they stand; content starting at 0 with a left padding of 5 gives
    // -5.
    scrollTargetX = contentBounds.x;
}

void GUIWidget::scrollToRight()
{
    scrollTargetX = contentBounds.x + contentBounds.w - clientArea.w;
}

void GUIWidget::scrollToTop()
{
    scrollTargetY = contentBounds.y;
}

void GUIWidget::scrollToBottom()
{
    scrollTargetY = contentBounds.y + contentBounds.h - clientArea.h;
}

void GUIWidget::scrollToChild(GUIWidgetPtr child)
{
    if (child.isNull() || child->parent.get() != this)
        return;
    GUIRect c = child->rectToParent(GUIRect(0, 0, child->bounds.w, child->bounds.h), true);
    GUIRect area = clientArea;
    if (paddingLeft != 0 || paddingTop != 0) {
        area.x += paddingLeft;
        area.y += paddingTop;
        area.w -= paddingLeft;
        area.h -= paddingTop;
    }
    if (paddingRight != 0 || paddingBottom != 0) {
        area.w -= paddingRight;
        area.h -= paddingBottom;
    }
    if (GUIRect::containsRect(area, c))
        return;
    // Moves c to the corner of a client-sized window centred on the child, then back into scroll
    // coordinates. With the client at 0 and 100 high, scroll 50 and a child showing at 150, 20
    // high: 150 + 10 - 50 + 50 = 160, which puts the child at 40.
    c.x += (c.w >> 1) - (clientArea.w >> 1);
    c.y += (c.h >> 1) - (clientArea.h >> 1);
    scrollTargetX = c.x - clientArea.x + scrollX;
    scrollTargetY = c.y - clientArea.y + scrollY;
}

// ---------------------------------------------------------------- focus

void GUIWidget::setFocusedChild(GUIWidgetPtr child)
{
    focusedChild = child;
    // Released on each call, so tab-order moves work again once a focus change is settled.
    focusLocked = false;
    if (!child.isNull())
        scrollToChild(child);
}

GUIWidget* GUIWidget::contentChild(int index) const
{
    return widgetAt(children->get(LAYER_CONTENT).get(), index);
}

void GUIWidget::focusCandidate(GUIWidget* candidate)
{
    if (candidate != nullptr)
        candidate->setState(STATE_FOCUSED, true);
}

namespace {

bool isCandidate(GUIWidget* w)
{
    // A new widget starts with tab index -1 and so stays out of the tab order until given another.
    return w->isFocusable() && w->tabIndex != -1;
}

// The candidate whose tab index comes first going in direction (+1: the
// lowest, -1: the highest) among those strictly beyond limit; the first on
// ties; one at exactly stop ends the search at once.
GUIWidget* byTabIndex(ZVector* contentChildren, int direction, long long limit, long long stop)
{
    GUIWidget* best = nullptr;
    for (int i = 0; i < contentChildren->size(); ++i) {
        GUIWidget* c = widgetAt(contentChildren, i);
        long long index = c->tabIndex;
        // Multiplying by direction turns the comparison round: going -1 from 5, index 3 gives (3 -
        // 5) * -1 = 2 and passes. long long keeps the differences from overflowing.
        if (!isCandidate(c) || (index - limit) * direction <= 0)
            continue;
        if (index == stop)
            return c;
        if (best == nullptr || (index - best->tabIndex) * direction < 0)
            best = c;
    }
    return best;
}

// One step outside the int range, so the strict test lets every tab index pass.
constexpr long long BELOW_ANY = INT_MIN - 1LL;
constexpr long long ABOVE_ANY = INT_MAX + 1LL;

}  // namespace

void GUIWidget::focusFirst()
{
    // Stop is 0, so a candidate with tab index 0 ends the search on sight.
    if (!focusLocked)
        focusCandidate(byTabIndex(children->get(LAYER_CONTENT).get(), 1, BELOW_ANY, 0));
}

void GUIWidget::focusLast()
{
    if (!focusLocked)
        focusCandidate(byTabIndex(children->get(LAYER_CONTENT).get(), -1, ABOVE_ANY, ABOVE_ANY));
}

void GUIWidget::focusNext()
{
    focusStep(1);
}

void GUIWidget::focusPrevious()
{
    focusStep(-1);
}

// The neighbour in tab order (+1 next, -1 previous), wrapping round to the
// first or the last.
void GUIWidget::focusStep(int direction)
{
    if (focusLocked)
        return;
    GUIWidget* neighbour = nullptr;
    if (!focusedChild.isNull()) {
        long long current = focusedChild->tabIndex;
        // The next number along ends the search early, as nothing can lie nearer. Widgets sharing
        // the current tab index are passed over.
        neighbour = byTabIndex(children->get(LAYER_CONTENT).get(), direction, current, current + direction);
    }
    if (neighbour != nullptr)
        focusCandidate(neighbour);
    else if (direction > 0)
        focusFirst();
    else
        focusLast();
}

void GUIWidget::focusVertical()
{
    if (focusLocked)
        return;
    if (focusedChild.isNull()) {
        focusLast();
        return;
    }
    // Goes to the topmost candidate above, else the lowest one below: from y 50 with others at 10,
    // 30 and 80 it picks 10, and from 10 it picks 80. The raw bounds.y is compared, so anchors
    // don't count.
    int y = focusedChild->bounds.y;
    GUIWidget* above = nullptr;
    GUIWidget* below = nullptr;
    int count = children->get(LAYER_CONTENT)->size();
    for (int i = 0; i < count; ++i) {
        GUIWidget* c = contentChild(i);
        if (!isCandidate(c))
            continue;
        int cy = c->bounds.y;
        if (cy < y && (above == nullptr || cy < above->bounds.y))
            above = c;
        if (cy > y && (below == nullptr || cy > below->bounds.y))
            below = c;
    }
    if (above != nullptr)
        focusCandidate(above);
    else if (below != nullptr)
        focusCandidate(below);
    else
        focusLast();
}

// ---------------------------------------------------------------- keys

void GUIWidget::sendKey(int event, bool& handled, std::int64_t now)
{
    // handled is raised here but not reset, so one taken key counts for the whole pass; the repeat
    // delay restarts even if the key was not taken.
    if (handleEvent(event, false, nullptr, 0))
        handled = true;
    lastKeyTime = now;
}

bool GUIWidget::processKeys()
{
    if ((state & STATE_FOCUSED) == 0)
        return false;
    if (!ownKeysFirst && processChildKeys())
        return true;
    bool handled = false;
    std::int64_t now = ZSystem::currentTimeMillis();
    // With keyRepeat 200 and the last key at 1000, keys pass again from 1201. The time is read
    // once, so all keys held in this pass are sent together.
    if (now - lastKeyTime > keyRepeat) {
        const ScreenCanvas::KeyStates& keys = ScreenCanvas::keyStates;
        if (keys.up != 0)
            sendKey(EVENT_UP, handled, now);
        if (keys.down != 0)
            sendKey(EVENT_DOWN, handled, now);
        if (keys.left != 0)
            sendKey(EVENT_LEFT, handled, now);
        if (keys.right != 0)
            sendKey(EVENT_RIGHT, handled, now);
        if (keys.softLeft != 0)
            sendKey(EVENT_LEFT_SOFT_KEY, handled, now);
        if (keys.softRight != 0)
            sendKey(EVENT_RIGHT_SOFT_KEY, handled, now);
        if (keys.fire != 0)
            sendKey(EVENT_FIRE, handled, now);
        if (keys.anyKey != 0) {
            // A local copy whose address is valid just during the call; a handler must copy the
            // code to keep it.
            int code = ScreenCanvas::lastKeyCode;
            if (handleEvent(EVENT_CHARACTER, false, &code, static_cast<int>(sizeof(code))))
                handled = true;
            lastKeyTime = now;
        }
    }
    // Also reached while the delay holds back this widget's own keys, so the children are still
    // asked then.
    if (ownKeysFirst && !handled)
        return processChildKeys();
    return handled;
}

bool GUIWidget::processChildKeys()
{
    bool handled = false;
    for (int i = 0; i < LAYER_COUNT; ++i) {
        ZVectorPtr list = children->get(i);
        for (int k = 0; k < list->size(); ++k) {
            GUIWidgetPtr child(widgetAt(list.get(), k));
            if (child->processKeys())
                handled = true;
        }
    }
    return handled;
}

// ---------------------------------------------------------------- events

bool GUIWidget::handleEvent(int event, bool broadcast, const void* data, int size)
{
    GUIWidgetPtr self(this);
    if (event == EVENT_SHOWN) {
        updateContentBounds();
        selectPartAnimations(false);
        autoSize();
        ZVectorPtr list = children->get(LAYER_CONTENT);
        for (int i = list->size() - 1; i >= 0; --i) {
            GUIWidgetPtr child(widgetAt(list.get(), i));
            // Restores the focused child; setFocusedChild may also set the scroll target, and the
            // assignments after the loop then jump there without smooth steps.
            if ((child->state & STATE_FOCUSED) != 0) {
                if (layer == LAYER_CONTENT)
                    setState(STATE_FOCUSED, true);
                setFocusedChild(child);
                break;
            }
        }
        if (scrollsHorizontally)
            scrollX = clampScrollX(scrollTargetX);
        if (scrollsVertically)
            scrollY = clampScrollY(scrollTargetY);
        stepScroll();
    } else if (event == EVENT_BOUNDS_CHANGED) {
        updateContentBounds();
    } else if (isKeyEvent(event) && (state & STATE_FOCUSED) == 0) {
        // Ends a broadcast too, so the children of an unfocused widget don't get the key from
        // here.
        return false;
    }

    bool handled = false;
    GUIActionPtr action = getAction(event);
    if (!action.isNull()) {
        action->fire(self, event, data, size);
        handled = true;
    }
    if (broadcast) {
        for (int i = 0; i < LAYER_COUNT; ++i) {
            ZVectorPtr list = children->get(i);
            for (int k = 0; k < list->size(); ++k) {
                GUIWidgetPtr child(widgetAt(list.get(), k));
                if (child->handleEvent(event, true, data, size))
                    handled = true;
            }
        }
    }
    // The action and the children's own EVENT_SHOWN may have changed sizes, so the bounds are
    // measured again.
    if (event == EVENT_SHOWN)
        updateContentBounds();
    return handled;
}

// ---------------------------------------------------------------- update

void GUIWidget::hitTest(const GUIRect& rect)
{
    // Visible in either state is enough, so a widget appearing or vanishing through a transition
    // still takes part.
    if (((state | targetState) & STATE_VISIBLE) == 0)
        return;
    if (rect.w <= 0 || rect.h <= 0)
        return;
    GUIEnginePtr engine = GUIEngine::getInstance();
    bool claims = (engine->pressStarted && !ignoresPress) ||
                  (engine->dragState == GUIEngine::DRAG_STARTED && !ignoresDrag);
    if (claims && GUIRect::contains(rect, ScreenCanvas::pointer.x, ScreenCanvas::pointer.y))
        engine->setPointerTarget(GUIWidgetPtr(this));
}

// One pass over this subtree. The order matters: layout sets sizes and stepScroll sets the offsets
// that the children's rectToParent reads, and STATE_MOVED is cleared last so the children's
// updates can still see it.
void GUIWidget::update(const GUIRect& clip, const GUIRect& parentRect)
{
    GUIWidgetPtr self(this);
    GUIRect r = rectToParent(GUIRect(0, 0, bounds.w, bounds.h), true);
    int sx = parentRect.x + r.x;
    int sy = parentRect.y + r.y;
    GUIRect client(sx + clientArea.x, sy + clientArea.y, clientArea.w, clientArea.h);
    GUIRect visible = GUIRect::intersection(clip, client);
    GUIRect onScreen(sx, sy, r.w, r.h);

    // Content is hit just where its client area shows through the clip, the other layers over
    // their whole bounds.
    hitTest(layer == LAYER_CONTENT ? visible : onScreen);
    layout();
    stepScroll();
    updateChildren(LAYER_CONTENT, visible, onScreen);
    updateChildren(LAYER_DECORATION, clip, onScreen);
    updateChildren(LAYER_OVERLAY, clip, onScreen);
    setState(STATE_MOVED, false);
}

void GUIWidget::updateChildren(int childLayer, const GUIRect& clip, const GUIRect& parentRect)
{
    if (((state | targetState) & STATE_VISIBLE) == 0)
        return;
    ZVectorPtr list = children->get(childLayer);
    for (int i = list->size() - 1; i >= 0; --i) {
        // A child's update may have removed others and shortened the list.
        if (i >= list->size())
            continue;
        GUIWidgetPtr child(widgetAt(list.get(), i));
        child->update(clip, parentRect);
    }
}

// ---------------------------------------------------------------- paint

void GUIWidget::paint(ZGraphicsPtr g, const GUIRect& parentRect)
{
    if (((state | targetState) & STATE_VISIBLE) == 0)
        return;
    GUIWidgetPtr self(this);
    GUIRect saved = getClipRect(g);
    // Comes before the rectangle is computed, since anchor and pivot use the size.
    autoSize();
    GUIRect r = rectToParent(GUIRect(0, 0, bounds.w, bounds.h), true);
    int sx = parentRect.x + r.x;
    int sy = parentRect.y + r.y;
    GUIRect client(sx + clientArea.x, sy + clientArea.y, clientArea.w, clientArea.h);
    GUIRect onScreen(sx, sy, r.w, r.h);
    bool inTransition = state != targetState;

    // A running transition is painted even off screen, because finishTransition waits for its
    // animations to finish.
    if (GUIRect::intersects(onScreen, GUIRect::fullScreen()) || inTransition) {
        paintBackground(g, onScreen);
        clipToRect(g, client);
        GUIRect narrowed = getClipRect(g);
        if ((narrowed.w > 0 && narrowed.h > 0) || inTransition) {
            paintIcon(g, client);
            paintText(g, client);
            paintChildren(g, LAYER_CONTENT, onScreen);
        }
        // The frame and the decorations may reach outside the client area, so the narrow clip ends
        // here.
        setClipRect(g, saved);
        paintFrame(g, client);
        paintChildren(g, LAYER_DECORATION, onScreen);
    }
    finishTransition();
}

void GUIWidget::paintChildren(ZGraphicsPtr g, int childLayer, const GUIRect& parentRect)
{
    ZVectorPtr list = children->get(childLayer);
    for (int i = 0; i < list->size(); ++i) {
        GUIWidgetPtr child(widgetAt(list.get(), i));
        child->paint(g, parentRect);
    }
}

// paint leaves this layer out, so overlays can be drawn by a separate call over what paint has
// drawn. Committed visibility alone counts here.
void GUIWidget::paintOverlay(ZGraphicsPtr g, const GUIRect& parentRect)
{
    if ((state & STATE_VISIBLE) == 0)
        return;
    GUIRect r = rectToParent(GUIRect(0, 0, bounds.w, bounds.h), true);
    paintChildren(g, LAYER_OVERLAY, GUIRect(parentRect.x + r.x, parentRect.y + r.y, r.w, r.h));
}

void GUIWidget::paintBackground(ZGraphicsPtr g, const GUIRect& rect)
{
    GUIAnimationPtr background = getPart(PART_BACKGROUND);
    if (!background.isNull())
        background->drawTiled(g, rect.x, rect.y, rect.w, rect.h, false);
}

void GUIWidget::paintIcon(ZGraphicsPtr g, const GUIRect& rect)
{
    GUIAnimationPtr icon = getPart(PART_ICON);
    if (icon.isNull())
        return;
    if (icon->tiled)
        icon->drawTiled(g, rect.x, rect.y, rect.w, rect.h, false);
    else
        icon->drawAndAdvance(g, rect.x, rect.y, false, 0, false);
}

void GUIWidget::paintText(ZGraphicsPtr g, const GUIRect& rect)
{
    if (text.isNull())
        return;
    GUIRect box = rect;
    GUIAnimationPtr icon = getPart(PART_ICON);
    if (!icon.isNull()) {
        // The icon may supply a box for the text, relative to the client area; an empty one leaves
        // the whole area in use.
        GUIRect named = icon->getFrameRect(textBoxKey);
        if (named.w > 0 && named.h > 0)
            box = GUIRect(named.x + rect.x, named.y + rect.y, named.w, named.h);
    }
    GUIRect saved = getClipRect(g);
    clipToRect(g, box);
    text->draw(g, box.x - scrollX, box.y - scrollY, box.w, box.h);
    setClipRect(g, saved);
}

void GUIWidget::paintPartOnce(ZGraphicsPtr g, int part, int x, int y)
{
    GUIAnimationPtr a = getPart(part);
    if (!a.isNull())
        a->drawAndAdvance(g, x, y, true, 0, false);
}

// Draws the frame around the client rectangle: an edge is tiled between its two corners, and the
// corners follow last, on top of the edges. A missing corner counts as 0, so the edge then runs to
// the very end.
void GUIWidget::paintFrame(ZGraphicsPtr g, const GUIRect& rect)
{
    int x = rect.x;
    int y = rect.y;
    int w = rect.w;
    int h = rect.h;
    GUIAnimationPtr topLeft = getPart(PART_CORNER_TOP_LEFT);
    GUIAnimationPtr topRight = getPart(PART_CORNER_TOP_RIGHT);
    GUIAnimationPtr bottomLeft = getPart(PART_CORNER_BOTTOM_LEFT);
    GUIAnimationPtr bottomRight = getPart(PART_CORNER_BOTTOM_RIGHT);

    GUIAnimationPtr edge = getPart(PART_EDGE_TOP);
    if (!edge.isNull()) {
        // u is where the left corner's box ends, o where the right corner's begins relative to x +
        // w. A corner 10 wide with offset -4 gives u 6; with o -6 and w 100 the edge covers x + 6
        // to x + 94.
        int u = boxOf(topLeft.get()).x + frameOffset(topLeft.get()).x;
        int o = frameOffset(topRight.get()).x;
        edge->drawTiled(g, x + u, y, w + o - u, boxOf(edge.get()).y, true);
    }
    edge = getPart(PART_EDGE_BOTTOM);
    if (!edge.isNull()) {
        int u = boxOf(bottomLeft.get()).x + frameOffset(bottomLeft.get()).x;
        int o = frameOffset(bottomRight.get()).x;
        edge->drawTiled(g, x + u, y + clientArea.h, w + o - u, boxOf(edge.get()).y, true);
    }
    edge = getPart(PART_EDGE_LEFT);
    if (!edge.isNull()) {
        // The vertical edges use the same sums with the corners' heights.
        int u = boxOf(topLeft.get()).y + frameOffset(topLeft.get()).y;
        int o = frameOffset(bottomLeft.get()).y;
        edge->drawTiled(g, x, y + u, boxOf(edge.get()).x, h + o - u, true);
    }
    edge = getPart(PART_EDGE_RIGHT);
    if (!edge.isNull()) {
        int u = boxOf(topRight.get()).y + frameOffset(topRight.get()).y;
        int o = frameOffset(bottomRight.get()).y;
        edge->drawTiled(g, x + w, y + u, boxOf(edge.get()).x, h + o - u, true);
    }
    paintPartOnce(g, PART_CORNER_TOP_LEFT, x, y);
    paintPartOnce(g, PART_CORNER_TOP_RIGHT, x + w, y);
    paintPartOnce(g, PART_CORNER_BOTTOM_LEFT, x, y + h);
    paintPartOnce(g, PART_CORNER_BOTTOM_RIGHT, x + w, y + h);
}

}  // namespace gamelib
