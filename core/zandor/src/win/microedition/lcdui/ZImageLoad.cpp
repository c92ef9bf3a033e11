// Loading an image by resource name: the file beside the program first, then
// the member of the resource archive.
#include "ZImage.h"

#include <string>

#include "PlatformDisplay.h"
#include "PlatformImage.h"
#include "Z7zipInputStream.h"
#include "ZMIDlet.h"
#include "ZString.h"
#include "ZSystem.h"

namespace zdr {
namespace microedition {
namespace lcdui {

using platform::display::Surface;
using zdr::io::Z7zipInputStream;
using zdr::io::Z7zipInputStreamPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;
using zdr::lang::ZSystem;

namespace {

// The application folder and the name joined by exactly one '/'; '\' in
// the name reads as '/'.
std::string besideProgram(ZStringPtr name) {
    ZStringPtr folderText = ZSystem::getProperty(ZStringPtr(L"app.fullpath"));
    std::string folder = folderText ? folderText->toUtf8() : std::string();
    std::string relative = name->toUtf8();
    for (char& c : relative) {
        if (c == '\\') {
            c = '/';
        }
    }
    size_t first = relative.find_first_not_of('/');
    relative = first == std::string::npos ? std::string() : relative.substr(first);
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + "/" + relative;
}

// The member prefix + name, or the plain name when that is missing.
Z7zipInputStreamPtr openMember(ZStringPtr name) {
    zdr::microedition::midlet::ZMIDletPtr app = zdr::microedition::midlet::ZMIDlet::getCurrentMIDlet();
    if (!app) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    ZStringPtr prefix = app->getAppProperty(ZStringPtr(L"image.path"));
    if (!prefix || prefix->length() == 0) {
        return Z7zipInputStream::open(name);
    }
    try {
        return Z7zipInputStream::open(prefix + name);
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
    }
    return Z7zipInputStream::open(name);
}

Surface* decodeMember(ZStringPtr name) {
    Z7zipInputStreamPtr member = openMember(name);
    const std::uint8_t* first = member->data.data() + member->start;
    Surface* decoded = platform::image::loadMemory(first, first + member->size);
    member->close();
    return decoded;
}

}  // namespace

ZImagePtr ZImage::createImage(ZStringPtr name, int transform) {
    if (!name) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    Surface* decoded = platform::image::loadFile(besideProgram(name));
    if (decoded == nullptr) {
        decoded = decodeMember(name);
    }
    return fromDecoded(decoded, transform);
}

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
