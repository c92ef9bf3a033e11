/*
 * Assembles a scroll bar from four decoration widgets and ties them to the scrolled widget through
 * actions bound on both sides. The arrows, track and thumb act with the scrolled widget as their
 * source, while its own scroll event syncs the thumb, so the bar needs no polling. layout fits the
 * track between the arrows.
 */
#include "GUIVScrollBar.h"

#include "GUIChecks.h"
#include "GUIAction.h"

namespace gamelib {

using namespace zdr::lang;

namespace {

GUIWidgetPtr newPart(int anchorAndPivot, bool sizedToIcon) {
    GUIWidgetPtr part(new GUIWidget(-1));
    part->anchor = anchorAndPivot;
    part->pivot = anchorAndPivot;
    // The part has no parent yet, so this just stores the layer that addChild later reads to pick
    // the list.
    part->setLayer(GUIWidget::LAYER_DECORATION);
    part->sizeToIcon = sizedToIcon;
    return part;
}

// Checked before the widget registers itself with the engine.
int idForScrolled(const GUIWidgetPtr& scrolled, int barId) {
    requireNonNull(scrolled.get());
    return barId;
}

}  // namespace

GUIVScrollBar::GUIVScrollBar(GUIWidgetPtr scrolled, int pageUp, int pageDown, int stepUp, int stepDown, int barId)
    : GUIWidget(idForScrolled(scrolled, barId)) {

    thumb = newPart(ALIGN_CENTER, true);
    thumb->acceptsDrag = true;
    track = newPart(ALIGN_CENTER | ALIGN_VCENTER, false);
    track->addChild(thumb);
    upArrow = newPart(ALIGN_CENTER, true);
    addChild(upArrow);
    downArrow = newPart(ALIGN_CENTER | ALIGN_BOTTOM, true);
    addChild(downArrow);
    addChild(track);

    if (pageUp == 0)
        pageUp = scrolled->clientArea.h >> 1;
    if (pageDown == 0)
        pageDown = scrolled->clientArea.h >> 1;

    upArrow->bindActionWithSource(scrolled, EVENT_POINTER_HELD, GUIAction::ACTION_SCROLL_UP, stepUp, nullptr,
                                  nullptr);
    downArrow->bindActionWithSource(scrolled, EVENT_POINTER_HELD, GUIAction::ACTION_SCROLL_DOWN, stepDown,
                                    nullptr, nullptr);
    // Binding replaces an action already set for the event on the scrolled widget; the same goes
    // for the two page events below.
    scrolled->bindAction(EVENT_SCROLLED, GUIAction::ACTION_SYNC_THUMB, 0, thumb, nullptr);
    track->bindActionWithSource(scrolled, EVENT_POINTER_HELD, GUIAction::ACTION_PAGE_AT_POINTER, 0, thumb,
                                nullptr);
    thumb->bindActionWithSource(scrolled, EVENT_DRAG, GUIAction::ACTION_DRAG_THUMB, 0, thumb, nullptr);
    scrolled->bindAction(EVENT_PAGE_UP, GUIAction::ACTION_SCROLL_UP, pageUp, nullptr, nullptr);
    scrolled->bindAction(EVENT_PAGE_DOWN, GUIAction::ACTION_SCROLL_DOWN, pageDown, nullptr, nullptr);
}

GUIVScrollBar::~GUIVScrollBar() {}

void GUIVScrollBar::layout() {
    // dispose clears track, so a later layout does nothing.
    if (track.isNull())
        return;
    // getBounds lets an arrow take its icon's size first; a bar 100 high with arrows of 12 leaves
    // the track 76.
    int upHeight = upArrow->getBounds().h;
    int downHeight = downArrow->getBounds().h;
    int w = bounds.w;
    int h = bounds.h - downHeight - upHeight;
    if (track->bounds.w != w || track->bounds.h != h)
        track->setSize(w, h);
}

void GUIVScrollBar::dispose() {
    upArrow = nullptr;
    downArrow = nullptr;
    track = nullptr;
    thumb = nullptr;
    GUIWidget::dispose();
}

}  // namespace gamelib
