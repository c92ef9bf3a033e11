// Pictures decoded off the game's thread: a decode that is dropped is never
// waited for, and a decode that fails, however it fails, is a picture that
// is missing.
#include "PlayFixture.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "DecodeGate.h"
#include "MapPictures.h"
#include "PictureLoader.h"

using playtest::DecodeGate;
using quorvia::MapPictures;
using quorvia::MapPicturesPtr;
using quorvia::PictureLoader;
using zdr::lang::ZStringPtr;

namespace {

class PictureLoaderTest : public playtest::PlayTest {
protected:
    PictureLoaderTest() : PlayTest("picture_loader") {}

    // Waits (10 s at most) until the loader's decode is over.
    static bool awaitReady(const PictureLoader& loader)
    {
        for (int tries = 0; tries < 10000 && !loader.isReady(); tries++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return loader.isReady();
    }
};

// The decode goes on alone and frees its picture when it is done.
TEST_F(PictureLoaderTest, DroppingADecodeInFlightDoesNotWaitForIt)
{
    using Loader = std::unique_ptr<PictureLoader>;
    const struct {
        const char* how;
        std::function<void(Loader&)> drop;
    } ways[] = {
        {"the loader destroyed", [](Loader& loader) { loader.reset(); }},
        {"cancelled", [](Loader& loader) { loader->cancel(); }},
        {"another picture started", [](Loader& loader) { loader->start(ZStringPtr(L"no such picture")); }},
    };
    for (const auto& way : ways) {
        DecodeGate gate;
        gate.close();
        Loader loader(new PictureLoader(gate.decoder()));
        loader->start(ZStringPtr(L"1"));
        ASSERT_TRUE(gate.awaitEntered(1)) << way.how;
        EXPECT_TRUE(gate.endsWhileClosed([&] { way.drop(loader); })) << way.how;
        if (loader) {
            EXPECT_TRUE(loader->take().isNull()) << way.how;
        }
    }

    // the map pictures of a level, dropped while one is decoded
    DecodeGate gate;
    MapPicturesPtr pictures = new MapPictures(gate.decoder());
    pictures->setMap(1);
    ASSERT_FALSE(pictures->get(0).isNull());
    gate.close();
    ASSERT_TRUE(pictures->prepareStep(5));
    ASSERT_TRUE(gate.awaitEntered(2));
    EXPECT_TRUE(gate.endsWhileClosed([&] { pictures->clear(); }));
    EXPECT_EQ(-1, pictures->getMap());
    EXPECT_FALSE(pictures->isSettled(0));
    gate.close();
    pictures->setMap(1);
    ASSERT_TRUE(pictures->prepareStep(6));
    ASSERT_TRUE(gate.awaitEntered(3));
    EXPECT_TRUE(gate.endsWhileClosed([&] { pictures = nullptr; })) << "the map pictures destroyed";
}

// Out of memory inside the decoder, or bytes that do not decode: taken, the
// picture is missing; dropped untaken, it goes without a trace.
TEST_F(PictureLoaderTest, AFailedDecodeIsAMissingPicture)
{
    const struct {
        const char* name;
        DecodeGate::Outcome outcome;
    } failures[] = {
        {"out of memory", DecodeGate::Outcome::OUT_OF_MEMORY},
        {"undecodable", DecodeGate::Outcome::UNDECODABLE},
    };
    for (const auto& failure : failures) {
        DecodeGate gate;
        {
            PictureLoader loader(gate.decoder(failure.outcome));
            loader.start(ZStringPtr(L"1"));
            ASSERT_TRUE(awaitReady(loader)) << failure.name;
        }  // destroyed with its failure untaken
        {
            PictureLoader loader(gate.decoder(failure.outcome));
            loader.start(ZStringPtr(L"1"));
            EXPECT_TRUE(loader.take().isNull()) << failure.name;
            EXPECT_FALSE(loader.isStarted()) << failure.name;
        }

        MapPicturesPtr pictures = new MapPictures(gate.decoder(failure.outcome));
        pictures->setMap(1);
        EXPECT_TRUE(pictures->get(3).isNull()) << failure.name;
        EXPECT_TRUE(pictures->isSettled(3)) << failure.name << ": known missing, not decoded again";
        int steps = 0;
        while (pictures->prepareStep(4) && steps < 10000) {
            steps++;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(pictures->isSettled(4)) << failure.name;
        EXPECT_TRUE(pictures->get(4).isNull()) << failure.name;
    }
}

}  // namespace
