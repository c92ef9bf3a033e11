// The built-in handling of queued actions.
#include "GUIEngine.h"
#include "GUIAction.h"
#include "GUIChecks.h"
#include "ZMIDlet.h"

namespace gamelib {

using namespace zdr::lang;
using zdr::microedition::midlet::ZMIDlet;
using zdr::microedition::midlet::ZMIDletPtr;

namespace {

// a target that is a widget with a parent (a thumb in its track), or null
GUIWidget* thumbOf(GUIAction* action) {
    // A null target or one of another type gives null from the cast, so callers need only one
    // check. The pointer is borrowed from the action's target.
    GUIWidget* thumb = dynamic_cast<GUIWidget*>(action->target.get());
    if (thumb == nullptr || thumb->getParent().isNull())
        return nullptr;
    return thumb;
}

// the scrollable height beyond the client area
int scrollRange(GUIWidget* scrolled) { return scrolled->getContentBounds().h - scrolled->clientArea.h; }

}  // namespace

void GUIEngine::processAction(GUIActionPtr action) {
    if (action.isNull())
        return;
    // The handle keeps the source alive while its action runs, even if that action takes it out of
    // its screen. finish() comes last, and is called for an action without a source too.
    GUIWidgetPtr source = action->getSource();
    runBuiltIn(action.get(), source.get());
    action->finish();
}

// Actions that can do without a source, or check for it themselves, have their own case in the
// outer switch. The rest fall to the default, where one null check covers the whole inner switch;
// a new action that uses source unchecked belongs there.
void GUIEngine::runBuiltIn(GUIAction* action, GUIWidget* source) {
    int type = action->type;
    int param = action->param;
    switch (type) {
    case GUIAction::ACTION_SEND_EVENT:
        if (source != nullptr)
            sendEventAction(action, source, false);
        break;
    case GUIAction::ACTION_BROADCAST_EVENT: {
        GUIWidgetPtr top = getTopScreen();
        if (!top.isNull())
            sendEventAction(action, top.get(), true);
        break;
    }
    case GUIAction::ACTION_PUSH_SCREEN:
        pushScreen(zcast<GUIWidget>(action->target));
        break;
    case GUIAction::ACTION_POP_SCREEN:
        popScreen();
        break;
    case GUIAction::ACTION_ADD_TO_SCREEN: {
        GUIWidgetPtr top = getTopScreen();
        GUIWidgetPtr widget = zcast<GUIWidget>(action->target);
        // Besides missing widgets, this turns away the top screen itself and its ancestors, since
        // adding one of those would close the widget tree into a loop.
        if (top.isNull() || widget.isNull() || top->isSelfOrAncestor(widget.get()))
            break;
        top->addChild(widget);
        widget->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);
        break;
    }
    case GUIAction::ACTION_CLOSE_SCREEN:
        closeScreen(zcast<GUIWidget>(action->target));
        break;
    case GUIAction::ACTION_FOCUS_ID: {
        GUIWidgetPtr top = getTopScreen();
        // Unlike the cases above, which skip a missing screen, this one throws. An id that is not
        // found is ignored.
        if (top.isNull())
            throwNullPointer();
        GUIWidgetPtr found = top->findById(param, true);
        if (!found.isNull())
            found->setFocused(true);
        break;
    }
    case GUIAction::ACTION_SYNC_THUMB: {
        GUIWidget* thumb = thumbOf(action);
        if (source != nullptr && thumb != nullptr)
            syncThumb(source, thumb);
        break;
    }
    case GUIAction::ACTION_PAGE_AT_POINTER:
        pageAtPointer(action, source);
        break;
    case GUIAction::ACTION_DRAG_THUMB:
        dragThumb(action, source);
        break;
    case GUIAction::ACTION_SET_SOUND_VOLUME:
    case GUIAction::ACTION_SET_MUSIC_VOLUME:
        setVolume(action, type == GUIAction::ACTION_SET_MUSIC_VOLUME);
        break;
    case GUIAction::ACTION_OPEN_URL:
        openUrl(action);
        break;
    case GUIAction::ACTION_EXIT:
        exitApplication();
        break;
    case GUIAction::ACTION_DRAG_SCROLL:
        dragScroll(action, source);
        break;
    default:
        if (source == nullptr)
            break;
        switch (type) {
        case GUIAction::ACTION_FOCUS_NEXT: source->focusNext(); break;
        case GUIAction::ACTION_FOCUS_PREVIOUS: source->focusPrevious(); break;
        case GUIAction::ACTION_FOCUS_VERTICAL: source->focusVertical(); break;
        case GUIAction::ACTION_SET_STATE: source->setState(param, true); break;
        case GUIAction::ACTION_CLEAR_STATE: source->setState(param, false); break;
        case GUIAction::ACTION_SCROLL_UP: source->scrollUp(param); break;
        case GUIAction::ACTION_SCROLL_DOWN: source->scrollDown(param); break;
        case GUIAction::ACTION_SCROLL_LEFT: source->scrollLeft(param); break;
        case GUIAction::ACTION_SCROLL_RIGHT: source->scrollRight(param); break;
        case GUIAction::ACTION_SCROLL_TO_TOP: source->scrollToTop(); break;
        case GUIAction::ACTION_SCROLL_TO_BOTTOM: source->scrollToBottom(); break;
        case GUIAction::ACTION_SCROLL_TO_LEFT: source->scrollToLeft(); break;
        case GUIAction::ACTION_SCROLL_TO_RIGHT: source->scrollToRight(); break;
        case GUIAction::ACTION_SEND_CHARACTER: {
            // handleEvent() takes its data by address and size, so the character is passed as a
            // local int.
            int character = param;
            source->handleEvent(GUIWidget::EVENT_CHARACTER, false, &character, sizeof character);
            break;
        }
        default:
            break;
        }
        break;
    }
}

// The event param names, or the firing event with its data.
void GUIEngine::sendEventAction(GUIAction* action, GUIWidget* receiver, bool broadcast) {
    // With param 0 the firing event is passed on together with its data. A param that names a
    // different event is sent without data, because the data at hand belongs to the firing event.
    int event = action->param != 0 ? action->param : action->event;
    // Holds the receiver while its handlers run, as they may drop other references to it.
    GUIWidgetPtr hold(receiver);
    if (event == action->event)
        receiver->handleEvent(event, broadcast, action->getData(), action->getDataSize());
    else
        receiver->handleEvent(event, broadcast, nullptr, 0);
}

// Thumb placed in proportion to the scroll position; at 0 when the content
// does not reach beyond the client area.
void GUIEngine::syncThumb(GUIWidget* source, GUIWidget* thumb) {
    GUIWidgetPtr track = thumb->getParent();
    GUIRect thumbBounds = thumb->getBounds();
    int range = scrollRange(source);
    int y = 0;
    if (range > 0) {
        // The product is formed in 64 bits so that long content cannot overflow it. With content
        // 500 high in a client area of 200, range is 300; a thumb of 50 in a track of 200 has
        // travel 150, so scrollY 100 puts the thumb at 50.
        long long travel = track->clientArea.h - thumbBounds.h;
        y = int(source->scrollY * travel / range);
    }
    thumb->setPosition(thumbBounds.x, y);
}

void GUIEngine::pageAtPointer(GUIAction* action, GUIWidget* source) {
    // Only these two events carry a point as their data, and index 1 below is its y within the
    // widget that received it.
    if (action->event != GUIWidget::EVENT_POINTER_RELEASED && action->event != GUIWidget::EVENT_POINTER_HELD)
        return;
    int py = 0;
    if (source == nullptr || !action->getDataInt(1, py))
        return;
    GUIWidgetPtr hold(source);
    int page = 0;
    if (action->target.isNull()) {
        // Without a thumb, the source's own middle decides: at height 101 the half is 50, so 49
        // pages up and 50 pages down.
        page = py < (source->getBounds().h >> 1) ? GUIWidget::EVENT_PAGE_UP : GUIWidget::EVENT_PAGE_DOWN;
    } else {
        GUIWidget* thumb = thumbOf(action);
        if (thumb == nullptr)
            return;
        GUIRect t = thumb->getBounds();
        // Both edges count as outside the thumb. With the thumb at 40 and 20 high, 40 or less
        // pages up, 60 or more pages down, and 41 to 59 leaves page at 0, so nothing is sent.
        if (py <= t.y)
            page = GUIWidget::EVENT_PAGE_UP;
        else if (py >= t.y + t.h)
            page = GUIWidget::EVENT_PAGE_DOWN;
    }
    if (page != 0)
        source->handleEvent(page, false, nullptr, 0);
}

// Scrolls to the position that matches the dragged thumb; nothing when the
// thumb fills its track.
void GUIEngine::dragThumb(GUIAction* action, GUIWidget* source) {
    if (action->event != GUIWidget::EVENT_DRAG || source == nullptr)
        return;
    GUIWidget* thumb = thumbOf(action);
    int px = 0, py = 0;
    // Entries 2 and 3 of the drag data are the current point; the start point in 0 and 1 is not
    // needed, because the thumb is placed by position and not by movement.
    if (thumb == nullptr || !action->getDataInt(2, px) || !action->getDataInt(3, py))
        return;
    GUIWidgetPtr track = thumb->getParent();
    GUIRect thumbBounds = thumb->getBounds();
    int range = track->clientArea.h - thumbBounds.h;
    if (range <= 0)
        return;
    GUIPoint p = thumb->getPosition(GUIPoint(px, py), true);
    // Centres the thumb on the pointer, then keeps it within 0 and range, so a pointer beyond the
    // track's ends scrolls to the very top or bottom.
    int y = p.y - (thumbBounds.h >> 1);
    if (y < 0)
        y = 0;
    if (y > range)
        y = range;
    // The reverse of syncThumb(): with 300 to scroll and a range of 150, a thumb at 50 gives 100.
    // The result is negative when the content is shorter than the client area, and then neither
    // the scroll position nor the thumb is touched.
    long long s = (long long)scrollRange(source) * y / range;
    if (s < 0)
        return;
    // Position and target are set alike, so that no difference remains between them after the
    // jump.
    source->scrollY = int(s);
    source->scrollTargetY = int(s);
    thumb->setPosition(thumbBounds.x, y);
}

void GUIEngine::setVolume(GUIAction* action, bool music) {
    int level = 0;
    // Entry 0 of the event's data is the new level, handed on as it is. Other events are ignored
    // before the sound manager is looked at, so a missing manager throws only when there is a
    // level to set.
    if (action->event != GUIWidget::EVENT_VALUE_CHANGED || !action->getDataInt(0, level))
        return;
    if (soundManager.isNull())
        throwNullPointer();
    if (music)
        soundManager->setMusicVolume(level);
    else
        soundManager->setSoundVolume(level);
}

void GUIEngine::openUrl(GUIAction* action) {
    // The address travels as the action's target; without one nothing happens, and the application
    // object is not even asked for.
    ZStringPtr url = zcast<ZString>(action->target);
    if (url.isNull())
        return;
    ZMIDletPtr midlet = ZMIDlet::getCurrentMIDlet();
    if (midlet.isNull())
        throwNullPointer();
    midlet->platformRequest(url);
}

void GUIEngine::exitApplication() {
    ZMIDletPtr midlet = ZMIDlet::getCurrentMIDlet();
    // The screens are taken down first, so each hears EVENT_HIDDEN before the platform is told
    // that the application has ended. This happens even when there is no application object and
    // the call then throws.
    popAllScreens();
    if (midlet.isNull())
        throwNullPointer();
    midlet->notifyDestroyed();
}

// The content follows the finger at twice its speed.
void GUIEngine::dragScroll(GUIAction* action, GUIWidget* source) {
    if (action->event != GUIWidget::EVENT_DRAG || source == nullptr)
        return;
    // The four values are read before anything scrolls, so data that is too short leaves the
    // position unchanged.
    int drag[4];
    for (int i = 0; i < 4; i++) {
        if (!action->getDataInt(i, drag[i]))
            return;
    }
    // Start minus current, so the content moves with the finger: dragging up from y 100 to 90
    // scrolls down by 20.
    source->scrollBy(2 * (drag[0] - drag[2]), 2 * (drag[1] - drag[3]));
}

}  // namespace gamelib
