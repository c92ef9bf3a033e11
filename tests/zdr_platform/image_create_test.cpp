/*
 * Checks images made in memory: blank ones, sizes that are refused, turned and mirrored copies,
 * and bytes that are no picture. The tests read pixels straight from an image's surface, where
 * colours are 16-bit 5-6-5 values. Transformed surfaces come back as raw pointers that the caller
 * owns, so each goes into a unique_ptr.
 */
#include "PlatformDisplay.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zdr::microedition::lcdui;
using platform::display::Surface;
using zdr::lang::ZExceptionBase;

TEST(ImageCreate, BlankImagesAreWhiteAndDrawable) {
    ZImagePtr img = ZImage::createImage(4, 3);
    ASSERT_TRUE(img);
    EXPECT_EQ(4, img->getWidth());
    EXPECT_EQ(3, img->getHeight());
    EXPECT_EQ(0xF81F, img->getSurface()->colorKey);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(0xFFFF, img->getSurface()->pixel(x, y));
    // Each call gives a separate graphics object, but both draw into the one surface of the image.
    ZGraphicsPtr a = img->getGraphics();
    ZGraphicsPtr b = img->getGraphics();
    EXPECT_NE(a.get(), b.get());
    a->setColor(0xFF0000);
    // A width and height of 0 still paint one pixel, the one at the given corner.
    a->fillRect(0, 0, 0, 0);
    b->setColor(0x00FF00);
    b->fillRect(1, 0, 0, 0);
    EXPECT_EQ(0xF800, img->getSurface()->pixel(0, 0));
    EXPECT_EQ(0x07E0, img->getSurface()->pixel(1, 0));
}

TEST(ImageCreate, SizesTheKitCannotMake) {
    EXPECT_ZTHROW(ZImage::createImage(0, 5), ZExceptionBase::IllegalArgumentException);
    EXPECT_ZTHROW(ZImage::createImage(5, -1), ZExceptionBase::IllegalArgumentException);
    // The product is 10,000,000,000 pixels, which does not fit in 32 bits.
    EXPECT_ZTHROW(ZImage::createImage(100000, 100000), ZExceptionBase::IllegalArgumentException);
}

TEST(ImageCreate, TransformFiveTurnsClockwise) {
    std::unique_ptr<Surface> src(Surface::create(10, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) src->row(y)[x] = static_cast<std::uint16_t>(y * 10 + x + 1);
    std::unique_ptr<Surface> turned(ZImage::transformSurface(src.get(), ZGraphics::TRANS_ROT90));
    ASSERT_EQ(20, turned->width());
    ASSERT_EQ(10, turned->height());
    EXPECT_EQ(src->pixel(0, 19), turned->pixel(0, 0));  // the source's bottom-left
    EXPECT_EQ(src->pixel(0, 0), turned->pixel(19, 0));
    // A further 270 degrees completes the full turn, so the picture must equal the source pixel by
    // pixel.
    std::unique_ptr<Surface> back(ZImage::transformSurface(turned.get(), ZGraphics::TRANS_ROT270));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(src->pixel(x, y), back->pixel(x, y));
    std::unique_ptr<Surface> mirror(ZImage::transformSurface(src.get(), ZGraphics::TRANS_MIRROR));
    EXPECT_EQ(src->pixel(9, 0), mirror->pixel(0, 0));
    std::unique_ptr<Surface> half(ZImage::transformSurface(src.get(), ZGraphics::TRANS_ROT180));
    EXPECT_EQ(src->pixel(9, 19), half->pixel(0, 0));
}

TEST(ImageCreate, UndecodableBytesThrowIOException) {
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_ZTHROW(ZImage::createImage(junk, junk + sizeof(junk), 0), ZExceptionBase::IOException);
    EXPECT_ZTHROW(ZImage::createImage(junk, junk, 0), ZExceptionBase::IOException);
}
