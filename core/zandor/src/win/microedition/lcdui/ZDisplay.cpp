/*
 * Tracks which displayable is current and copies its canvas surface to the screen. The constructor
 * ties the display to the current MIDlet, through which getDisplay later finds it. setCurrent
 * hides the old displayable before showing the new one, and present copies the current canvas
 * either directly or with each pixel doubled.
 */
#include "ZDisplay.h"

#include "PlatformDisplay.h"
#include "ZCanvas.h"
#include "ZDisplayHost.h"
#include "ZMIDlet.h"

namespace zdr {
namespace microedition {
namespace lcdui {

using zdr::lang::ZExceptionBase;
using zdr::microedition::midlet::ZMIDlet;
using zdr::microedition::midlet::ZMIDletPtr;

ZDisplay* ZDisplay::instance = nullptr;

ZDisplay::ZDisplay(platform::display::Display* kitDisplay)
    : kitDisplay(kitDisplay), width(0), height(0)
{
    // A current MIDlet must exist before the display is created, because the display registers
    // itself there.
    ZMIDletPtr midlet = ZMIDlet::getCurrentMIDlet();
    if (midlet.isNull() || kitDisplay == nullptr) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    instance = this;
    platform::display::Surface* back = kitDisplay->backBuffer();
    midlet->display = this;
    width = back->width();
    height = back->height();
    kitDisplay->update();
}

ZDisplay::~ZDisplay()
{
    current.release();
    // A display created later may have taken over instance; its pointer must then stay.
    if (instance == this) {
        instance = nullptr;
    }
}

ZDisplayPtr ZDisplay::getDisplay(ZMIDletPtr midlet)
{
    if (midlet.isNull()) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    return midlet->getDisplay();
}

ZDisplayablePtr ZDisplay::getCurrent()
{
    return current;
}

ZCanvasPtr ZDisplay::getCurrentCanvas()
{
    return zdr::lang::zcast<ZCanvas>(current);
}

// Null leaves nothing current, and setting the same displayable again hides and shows it. The hide
// notification runs while the old one is still current and marked shown; the show notification
// runs with the new one current but not yet marked.
void ZDisplay::setCurrent(ZDisplayablePtr d)
{
    if (current) {
        // A pointer of its own keeps the old displayable alive through hideNotify, even if that
        // call changes current.
        ZDisplayablePtr old = current;
        ZCanvas* canvas = dynamic_cast<ZCanvas*>(old.get());
        if (canvas != nullptr) {
            canvas->hideNotify();
        }
        old->shown = false;
    }
    current = d;
    if (current) {
        ZDisplayablePtr shownNow = current;
        ZCanvas* canvas = dynamic_cast<ZCanvas*>(shownNow.get());
        if (canvas != nullptr) {
            canvas->notifyShown();
        }
        shownNow->shown = true;
    }
}

void ZDisplay::present()
{
    if (current.isNull() || ZDisplayHost::get()->isHidden()) {
        return;
    }
    // Holds the canvas for the whole copy.
    ZDisplayablePtr keep = current;
    const ZCanvas* canvas = dynamic_cast<const ZCanvas*>(keep.get());
    if (canvas == nullptr || canvas->getSurface() == nullptr) {
        return;
    }
    if (ZDisplayHost::get()->isScale2x()) {
        presentDoubled(canvas);
        kitDisplay->update();
    } else {
        kitDisplay->updateFrom(canvas->getSurface());
    }
}

// Every canvas pixel becomes a 2 x 2 block of the back buffer, written as
// one 32-bit word per target row.
void ZDisplay::presentDoubled(const ZCanvas* canvas)
{
    platform::display::Surface* back = kitDisplay->backBuffer();
    const platform::display::Surface* source = canvas->getSurface();
    int w = source->width();
    int h = source->height();
    // Clips to whole blocks that fit: a canvas 240 wide on a back buffer of 475 would need 480, so
    // w becomes 237.
    if (w * 2 > back->width()) {
        w = back->width() / 2;
    }
    if (h * 2 > back->height()) {
        h = back->height() / 2;
    }
    back->lock();
    for (int y = 0; y < h; y++) {
        const std::uint16_t* in = source->row(y);
        std::uint32_t* top = reinterpret_cast<std::uint32_t*>(back->row(2 * y));
        std::uint32_t* bottom = reinterpret_cast<std::uint32_t*>(back->row(2 * y + 1));
        for (int x = 0; x < w; x++) {
            // Multiplying by 0x10001 repeats the 16-bit pixel in both halves: 0x1234 becomes
            // 0x12341234. Equal halves make the result independent of byte order.
            std::uint32_t pair = std::uint32_t(in[x]) * 0x10001u;
            top[x] = pair;
            bottom[x] = pair;
        }
    }
    back->unlock();
    source->unlock();
}

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
