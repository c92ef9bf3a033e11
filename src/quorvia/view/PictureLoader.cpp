#include "PictureLoader.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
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
        GameLib::closeQuietly(in);
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
        return false;
    }
    GameLib::closeQuietly(in);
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

// The threads that decode pictures for the whole program, in the order
// they are asked for: a fixed few keep the allocator to as many more
// arenas, where a thread per picture would leave one behind for each
// picture decoded at the same time. A job's surface lives in the shared
// state of its future: when the loader has dropped the future, the job's
// end frees it. Decodes not started when the program ends are dropped
// (their futures are broken).
class DecodeWorker {
public:
    static constexpr std::size_t THREADS = 2;

    static DecodeWorker& instance()
    {
        static DecodeWorker worker;
        return worker;
    }

    std::future<std::unique_ptr<Surface>> decode(PictureLoader::Decoder decoder, std::vector<std::uint8_t> bytes)
    {
        Job job([decoder = std::move(decoder), data = std::move(bytes)]() { return decoder(data); });
        std::future<std::unique_ptr<Surface>> result = job.get_future();
        {
            std::lock_guard<std::mutex> hold(lock);
            jobs.push_back(std::move(job));
            if (threads.size() < THREADS) {
                threads.emplace_back([this] { run(); });
            }
        }
        wake.notify_one();
        return result;
    }

    ~DecodeWorker()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

private:
    using Job = std::packaged_task<std::unique_ptr<Surface>()>;

    DecodeWorker() = default;

    void run()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [this] { return stopping || !jobs.empty(); });
            if (stopping) {
                return;
            }
            Job job = std::move(jobs.front());
            jobs.pop_front();
            hold.unlock();
            job();  // what the decoder throws goes to the future
            job = Job();  // a dropped result is freed here, not under the lock
            hold.lock();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::vector<std::thread> threads;
};

// The decoded surface; null when decoding failed (the decoder ran out of
// memory, say) or was dropped at the program's end.
std::unique_ptr<Surface> resultOf(std::future<std::unique_ptr<Surface>>& decoding)
{
    try {
        return decoding.get();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<Surface> PictureLoader::decodeImage(const std::vector<std::uint8_t>& bytes)
{
    return std::unique_ptr<Surface>(platform::image::loadMemory(bytes.data(), bytes.data() + bytes.size()));
}

PictureLoader::PictureLoader(Decoder decoder) : decoder(std::move(decoder)) {}

PictureLoader::~PictureLoader() = default;

void PictureLoader::start(ZStringPtr name)
{
    cancel();
    std::vector<std::uint8_t> bytes = pictureBytes(name);
    if (bytes.empty()) {
        std::promise<std::unique_ptr<Surface>> none;
        none.set_value(nullptr);
        decoding = none.get_future();
    } else {
        decoding = DecodeWorker::instance().decode(decoder, std::move(bytes));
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
    std::unique_ptr<Surface> decoded = resultOf(decoding);
    if (decoded == nullptr) {
        return ZImagePtr();
    }
    ZImagePtr image(new ZImage(decoded.get()));
    decoded.release();  // the image owns it now
    return image;
}

void PictureLoader::cancel()
{
    started = false;
    decoding = std::future<std::unique_ptr<Surface>>();
}

}  // namespace quorvia
