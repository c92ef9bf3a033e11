// An image on a 16-bit RGB565 surface of the display kit, decoded from a PNG
// or JPEG resource (a file beside the program first, then the resource
// archive), optionally turned by a MIDP transform, or made blank and white.
// Pixels of the transparent colour 0xF81F are skipped when drawn.
#pragma once

#include <cstdint>

#include "ZGraphics.h"
#include "ZObject.h"

namespace platform {
namespace display {
class Surface;
}
}  // namespace platform

namespace zdr {
namespace microedition {
namespace lcdui {

class ZImage : public zdr::lang::ZObject {
public:
    static constexpr std::uint16_t TRANSPARENT_COLOR = 0xF81F;

    // Decodes the resource name (a file beside the program, else the archive
    // member, with the application's "image.path" prefix first) and turns it
    // by transform. Null name: NullPointerException; nothing decodable:
    // IOException.
    static ZImagePtr createImage(zdr::lang::ZStringPtr name, int transform);
    // A white image of width x height to draw into; a size the kit cannot
    // make throws IllegalArgumentException.
    static ZImagePtr createImage(int width, int height);
    // Decodes PNG or JPEG bytes from first up to last; IOException when
    // they do not decode.
    static ZImagePtr createImage(const std::uint8_t* first, const std::uint8_t* last, int transform);

    // Takes the surface (deleted with the image); its colour key becomes 0xF81F.
    explicit ZImage(platform::display::Surface* surface);
    ~ZImage() override;

    const char* getClassName() override { return "ZImage"; }

    int getWidth() const;
    int getHeight() const;
    // A new drawing context on the image's pixels.
    ZGraphicsPtr getGraphics();

    platform::display::Surface* getSurface() const { return surface; }

    // A new surface: source turned by transform (0 to 7; 1 flips
    // vertically; 4, 7 and others copy). source is not changed.
    static platform::display::Surface* transformSurface(const platform::display::Surface* source, int transform);

private:
    // An image on the decoded surface (taken over), turned by transform;
    // a null surface or a failed turn throws IOException.
    static ZImagePtr fromDecoded(platform::display::Surface* decoded, int transform);

    platform::display::Surface* surface;
};

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
