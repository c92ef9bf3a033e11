/*
 * Runs the toolkit's shared state: a stack of screens, a first-in first-out action queue, and the
 * pointer's press and drag. Each update() derives press edges and the drag state from
 * ScreenCanvas::pointer, lets the top screen update and process keys, then sends either drag or
 * press events to the remembered widget and closes the frame. setPointerTarget() has effect only
 * while a press or drag is starting, so it must be called between those steps. Changing screens
 * drops the remembered widgets. paint() draws the stack upwards and turns repaint requests into a
 * single frame request.
 */
#include "GUIEngine.h"

#include <cstdlib>

#include "ZSystem.h"
#include "ScreenCanvas.h"
#include "GUIAction.h"
#include "GUIWidgetArray.h"
#include "GUIText.h"
#include "GUIFont.h"
#include "GUIResourceTable.h"

namespace gamelib {

using namespace zdr::lang;
using namespace zdr::util;
using zdr::microedition::lcdui::ZGraphicsPtr;

// released with the other statics at process exit
GUIEnginePtr GUIEngine::instance;

namespace {

// The cast is unchecked: the vector must hold only widgets and the index must be in range.
GUIWidget* widgetAt(ZVector* v, int index) { return static_cast<GUIWidget*>(v->elementAt(index)); }

// the widget's whole rectangle on the screen
GUIRect screenRectOf(GUIWidget* w) { return w->rectToScreen(GUIRect(0, 0, w->bounds.w, w->bounds.h)); }

}  // namespace

// After shutdown() has dropped the instance, the next call makes a fresh engine with empty lists.
GUIEnginePtr GUIEngine::getInstance() {
    if (instance.isNull())
        instance = new GUIEngine();
    return instance;
}

// wasPressed starts from the pointer's present state, so a finger already down when the engine is
// made does not count as a new press.
GUIEngine::GUIEngine()
    : widgets(new ZVector()),
      screens(new ZVector()),
      languageIndex(-1),
      actions(new ZVector()),
      wasPressed(ScreenCanvas::pointer.pressed),
      pressStarted(0),
      pressEnded(0),
      dragStartX(0),
      dragStartY(0),
      dragState(DRAG_IDLE),
      dragThreshold(5),
      repaintRequested(0) {
    ellipsis = new GUIText();
    ellipsis->setText(ZStringPtr(L"..."));
}

GUIEngine::~GUIEngine() {}

// ---- widget registry

void GUIEngine::registerWidget(GUIWidgetPtr widget) {
    // Each widget is listed once, so shutdown() disposes it once.
    if (!widgets->contains(widget))
        widgets->addElement(widget);
}

void GUIEngine::unregisterWidget(GUIWidgetPtr widget) { widgets->removeElement(widget); }

void GUIEngine::shutdown() {
    // Keeps the engine alive to the end of this method, since clearing instance may release the
    // last other reference.
    GUIEnginePtr self(this);
    actions->removeAllElements();
    pressedWidget = nullptr;
    draggedWidget = nullptr;
    // The loop runs over a copy, so a dispose() that unregisters its widget cannot shift the
    // entries still to be visited.
    GUIWidgetArrayPtr snapshot(new GUIWidgetArray(widgets->size()));
    widgets->copyInto(snapshot);
    for (int i = 0; i < snapshot->length; i++)
        snapshot->get(i)->dispose();
    screens->removeAllElements();
    if (instance.get() == this)
        instance = nullptr;
}

// ---- action queue

void GUIEngine::postAction(GUIActionPtr action) { actions->addElement(action); }

GUIActionPtr GUIEngine::pollAction() {
    if (actions->isEmpty())
        return nullptr;
    // The reference is taken before the removal, so the action outlives its place in the queue.
    GUIActionPtr oldest(static_cast<GUIAction*>(actions->firstElement()));
    actions->removeElementAt(0);
    return oldest;
}

// ---- screen stack

GUIWidgetPtr GUIEngine::getTopScreen() {
    if (screens->isEmpty())
        return nullptr;
    return GUIWidgetPtr(static_cast<GUIWidget*>(screens->lastElement()));
}

void GUIEngine::pushScreen(GUIWidgetPtr screen) {
    if (screen.isNull())
        return;
    ScreenCanvas::resetKeys();
    clearPointerTargets();
    // The screen is on the stack before it hears EVENT_SHOWN, so a handler that asks for the top
    // screen gets this one.
    screens->addElement(screen);
    screen->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);
    screen->setFocused(true);
}

void GUIEngine::popScreen() {
    GUIWidgetPtr top = getTopScreen();
    if (top.isNull())
        return;
    ScreenCanvas::resetKeys();
    clearPointerTargets();
    // EVENT_HIDDEN goes out while the screen is still on the stack, and top keeps it alive past
    // its removal. The screen uncovered beneath is sent no EVENT_SHOWN.
    top->handleEvent(GUIWidget::EVENT_HIDDEN, true, nullptr, 0);
    screens->removeElement(top);
}

void GUIEngine::popAllScreens() {
    // The top is read again on each round, so a screen pushed by an EVENT_HIDDEN handler is taken
    // down as well.
    for (GUIWidgetPtr top = getTopScreen(); !top.isNull(); top = getTopScreen()) {
        top->handleEvent(GUIWidget::EVENT_HIDDEN, true, nullptr, 0);
        screens->removeElement(top);
    }
    ScreenCanvas::resetKeys();
    clearPointerTargets();
}

// Serves both the top screen and a widget added inside another one, which is hidden and then taken
// from its parent. A widget that is neither, such as a parentless screen lower in the stack, is
// left alone.
void GUIEngine::closeScreen(GUIWidgetPtr widget) {
    if (widget.isNull())
        return;
    if (widget == getTopScreen()) {
        popScreen();
        return;
    }
    GUIWidgetPtr parent = widget->getParent();
    if (parent.isNull())
        return;
    clearPointerTargets();
    widget->handleEvent(GUIWidget::EVENT_HIDDEN, true, nullptr, 0);
    parent->removeChild(widget);
}

// A screen change ends the current press and drag: no widget of the old
// screen hears of it (neither the release nor the states' change), and the
// next frame compares with the pointer as it is now, so that a tap right
// after the change starts a press.
void GUIEngine::clearPointerTargets() {
    if (!pressedWidget.isNull()) {
        pressedWidget->dropState(GUIWidget::STATE_PRESSED);
        pressedWidget = nullptr;
    }
    if (!draggedWidget.isNull()) {
        draggedWidget->dropState(GUIWidget::STATE_PRESSED | GUIWidget::STATE_DRAGGED);
        draggedWidget = nullptr;
    }
    dragState = DRAG_IDLE;
    // Clearing these as well means that after a screen change in the middle of update(),
    // setPointerTarget() takes no target for the rest of that frame.
    pressStarted = 0;
    pressEnded = 0;
    wasPressed = ScreenCanvas::pointer.pressed;
}

// ---- per-frame input

void GUIEngine::setPointerTarget(GUIWidgetPtr widget) {
    if (pressStarted)
        pressedWidget = widget;
    if (dragState == DRAG_STARTED)
        draggedWidget = widget;
}

void GUIEngine::update() {
    GUIWidgetPtr top = getTopScreen();
    if (top.isNull())
        return;
    bool pressed = ScreenCanvas::pointer.pressed != 0;
    pressStarted = (!wasPressed && pressed) ? 1 : 0;
    pressEnded = (wasPressed && !pressed) ? 1 : 0;
    // Must come before the widgets update, because setPointerTarget() looks at the press and drag
    // state set up here.
    trackDrag();

    GUIRect full = GUIRect::fullScreen();
    top->update(full, full);
    // If the widget refuses drags, the state falls back to idle before the choice below, so the
    // pressed widget goes on getting its press events.
    if (dragState == DRAG_STARTED && !draggedWidget.isNull() && !draggedWidget->acceptsDrag)
        dragState = DRAG_IDLE;

    top->processKeys();
    ScreenCanvas::keyStates.anyKey = 0;

    // Relies on the order of the drag constants: started, moving and ended all count as a drag,
    // idle and pending as a press.
    if (dragState >= DRAG_STARTED)
        sendDragEvents();
    else
        sendPressEvents();
    endFrame();
}

// Makes at most one transition per frame. The origin is the pointer's previous position, so the
// first movement counts too. With a threshold of 5 and an origin of x 100, 104 is still pending
// while 105 or 95 starts the drag; either axis is enough. DRAG_STARTED is left in endFrame(), not
// here.
void GUIEngine::trackDrag() {
    const ScreenCanvas::Pointer& p = ScreenCanvas::pointer;
    switch (dragState) {
    case DRAG_IDLE:
        if (p.dragged) {
            dragStartX = p.prevX;
            dragStartY = p.prevY;
            dragState = DRAG_PENDING;
        }
        break;
    case DRAG_PENDING:
        if (!p.dragged)
            dragState = DRAG_IDLE;
        else if (std::abs(dragStartX - p.x) >= dragThreshold || std::abs(dragStartY - p.y) >= dragThreshold)
            dragState = DRAG_STARTED;
        break;
    case DRAG_MOVING:
        if (!p.dragged)
            dragState = DRAG_ENDED;
        break;
    default:
        break;
    }
}

void GUIEngine::sendDragEvents() {
    if (draggedWidget.isNull())
        return;
    GUIWidgetPtr dragged = draggedWidget;
    GUIRect r = screenRectOf(dragged.get());
    const ScreenCanvas::Pointer& p = ScreenCanvas::pointer;

    if (dragState == DRAG_STARTED) {
        // The drag takes over from the press: the pressed widget loses its state without
        // EVENT_POINTER_RELEASED, so a drag does not end as a tap. If it is also the dragged
        // widget and pressFollowsDrag is set, it stays pressed without a flicker.
        if (!pressedWidget.isNull()) {
            if (!(pressedWidget == dragged && dragged->pressFollowsDrag))
                pressedWidget->setState(GUIWidget::STATE_PRESSED, false);
            pressedWidget = nullptr;
        }
        if (dragged->pressFollowsDrag)
            dragged->setState(GUIWidget::STATE_PRESSED, true);
        dragged->setState(GUIWidget::STATE_DRAGGED, true);
    }
    if (dragged->pressFollowsDrag) {
        int point[2] = {p.x - r.x, p.y - r.y};
        dragged->handleEvent(GUIWidget::EVENT_POINTER_HELD, false, point, sizeof point);
    }
    // Start point, then current point, both relative to the widget. For a widget at screen x 40, a
    // move from 100 to 106 is sent as 60 and 66.
    int drag[4] = {dragStartX - r.x, dragStartY - r.y, p.x - r.x, p.y - r.y};
    dragged->handleEvent(GUIWidget::EVENT_DRAG, false, drag, sizeof drag);

    if (dragState == DRAG_ENDED) {
        if (dragged->pressFollowsDrag)
            dragged->setState(GUIWidget::STATE_PRESSED, false);
        dragged->setState(GUIWidget::STATE_DRAGGED, false);
        draggedWidget = nullptr;
    }
}

// Sends EVENT_POINTER_HELD every frame, the releasing one included, and then the release. The
// point is not limited to the widget, so it can be negative or beyond its size.
void GUIEngine::sendPressEvents() {
    if (pressedWidget.isNull())
        return;
    GUIWidgetPtr pressed = pressedWidget;
    GUIRect r = screenRectOf(pressed.get());
    const ScreenCanvas::Pointer& p = ScreenCanvas::pointer;
    int point[2] = {p.x - r.x, p.y - r.y};

    if (pressStarted)
        pressed->setState(GUIWidget::STATE_PRESSED, true);
    pressed->handleEvent(GUIWidget::EVENT_POINTER_HELD, false, point, sizeof point);
    if (pressEnded) {
        pressed->handleEvent(GUIWidget::EVENT_POINTER_RELEASED, false, point, sizeof point);
        pressed->setState(GUIWidget::STATE_PRESSED, false);
        // A handler may have changed the target meanwhile, for instance by closing the screen;
        // only the widget just released is cleared.
        if (pressedWidget == pressed)
            pressedWidget = nullptr;
    }
}

void GUIEngine::endFrame() {
    const ScreenCanvas::Pointer& p = ScreenCanvas::pointer;
    wasPressed = p.pressed;
    if (dragState == DRAG_STARTED || dragState == DRAG_MOVING) {
        dragState = DRAG_MOVING;
        // The start point moves along, so each EVENT_DRAG after the first carries only the
        // movement since the last frame.
        dragStartX = p.x;
        dragStartY = p.y;
    } else if (dragState == DRAG_ENDED) {
        dragState = DRAG_IDLE;
    }
}

// ---- painting

void GUIEngine::paint(bool topOnly) {
    int count = screens->size();
    if (count == 0)
        return;
    GUIRect full = GUIRect::fullScreen();
    int first = count - 1;
    if (!topOnly) {
        first = 0;
        // Finds the highest screen that covers the display exactly, since whatever lies under it
        // is hidden. With a full screen at 1 and a smaller one at 2, painting starts at 1; if none
        // is full, it starts at 0.
        for (int i = count - 1; i >= 0; i--) {
            if (widgetAt(screens.get(), i)->getBounds() == full) {
                first = i;
                break;
            }
        }
    }
    ZGraphicsPtr g = ScreenCanvas::graphics;
    for (int i = first; i < screens->size(); i++) {
        GUIWidgetPtr screen(widgetAt(screens.get(), i));
        screen->paint(g, full);
        screen->paintOverlay(g, full);
    }
    if (repaintRequested) {
        // Widgets may set the flag many times while painting; it is cleared here and yields one
        // request.
        repaintRequested = 0;
        ZSystem::requestFrame();
    }
}

// ---- resources and defaults

void GUIEngine::setResource(ZStringPtr name, ZObjectPtr value) {
    putNamedResource(resources, name, value);
}

ZObjectPtr GUIEngine::getResource(ZStringPtr name) {
    return ZObjectPtr(findNamedResource(resources, name));
}

void GUIEngine::setDefaultFont(GUIFontPtr font) { defaultFont = font; }

GUIFontPtr GUIEngine::getDefaultFont() const { return defaultFont; }

void GUIEngine::setDefaultImageFont(ImageFontPtr font) {
    defaultFont = new GUIFont(font);
}

}  // namespace gamelib
