#include "PictureLoader.h"

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "GameLib.h"
#include "PlatformImage.h"
#include "ZExceptionBase.h"
#include "ZInputStream.h"

using gamelib::GameLib;
using platform::display::Surface;
using zdr::io::ZInputStreamPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

namespace quorvia {

namespace {

const int CHUNK = 64 * 1024;
const wchar_t* const EXTENSIONS[] = {L".png", L".jpg"};

void closeQuietly(ZInputStreamPtr in)
{
    try {
        in->close();
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
    }
}

// Every byte of the stream; false when reading failed.
bool readAll(ZInputStreamPtr in, std::vector<std::uint8_t>& out)
{
    try {
        for (;;) {
            std::size_t had = out.size();
            out.resize(had + CHUNK);
            int n = in->read(out.data() + had, CHUNK);
            out.resize(had + (n > 0 ? std::size_t(n) : 0));
            if (n <= 0) {
                break;
            }
        }
    } catch (ZExceptionBase* e) {
        closeQuietly(in);
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
        return false;
    }
    closeQuietly(in);
    return true;
}

// The bytes of the picture; empty when it is missing or unreadable.
std::vector<std::uint8_t> pictureBytes(ZStringPtr name)
{
    std::vector<std::uint8_t> bytes;
    for (const wchar_t* extension : EXTENSIONS) {
        ZInputStreamPtr in = GameLib::openResource(name + extension);
        if (in.isNull()) {
            continue;
        }
        if (!readAll(in, bytes)) {
            bytes.clear();
        }
        break;
    }
    return bytes;
}

}  // namespace

PictureLoader::~PictureLoader()
{
    cancel();
}

void PictureLoader::start(ZStringPtr name)
{
    cancel();
    std::vector<std::uint8_t> bytes = pictureBytes(name);
    if (bytes.empty()) {
        std::promise<Surface*> none;
        none.set_value(nullptr);
        decoding = none.get_future();
    } else {
        decoding = std::async(std::launch::async, [data = std::move(bytes)]() {
            return platform::image::loadMemory(data.data(), data.data() + data.size());
        });
    }
    started = true;
}

bool PictureLoader::isReady() const
{
    return started && decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

ZImagePtr PictureLoader::take()
{
    if (!started) {
        return ZImagePtr();
    }
    started = false;
    Surface* decoded = decoding.get();
    if (decoded == nullptr) {
        return ZImagePtr();
    }
    return ZImagePtr(new ZImage(decoded));
}

void PictureLoader::cancel()
{
    if (started) {
        started = false;
        delete decoding.get();
    }
}

}  // namespace quorvia
