// The map pictures of a level: decoded once, prepared ahead in short steps,
// dropped with the play images, and composed exactly as a fresh decode.
#include "PlayFixture.h"

#include <chrono>
#include <thread>

#include "GameLib.h"
#include "DecodeGate.h"
#include "MapPictures.h"

using playtest::rgb565;
namespace colour = playtest::colour;
using quorvia::GameLogic;
using quorvia::GameView;
using quorvia::MapPictures;
using quorvia::MapPicturesPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace {

class MapPicturesTest : public playtest::PlayTest {
protected:
    MapPicturesTest() : PlayTest("map_pictures") {}

    // playImage's pixels as a GameView without any kept picture composes
    // them for the current question: the map decoded by name, as before
    // pictures were kept.
    std::vector<std::uint16_t> freshlyComposed()
    {
        quorvia::GameViewPtr fresh = new GameView();
        fresh->setStringManager(strings);
        fresh->setGameLogic(logic);
        fresh->initImageSets();
        fresh->prepareMapImage();
        return pixelsOf(fresh->playImage);
    }

    // Play frames until the picture of segment is ready, giving the worker
    // time between them.
    void paintUntilSettled(int segment)
    {
        for (int frame = 0; frame < 1000 && !view->mapPictures->isSettled(segment); frame++) {
            view->paintPlay(g, logic->zoomSegment != 0 ? GameView::STATE_ZOOM : 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(view->mapPictures->isSettled(segment)) << "segment " << segment;
    }

    static std::vector<std::uint16_t> pixelsOf(ZImagePtr image)
    {
        std::vector<std::uint16_t> out;
        const platform::display::Surface* s = image->getSurface();
        for (int y = 0; y < s->height(); y++) {
            for (int x = 0; x < s->width(); x++) {
                out.push_back(s->pixel(x, y));
            }
        }
        return out;
    }
};

TEST_F(MapPicturesTest, EachPictureOfALevelIsDecodedOnce)
{
    startLevel(0);
    ZImagePtr whole = view->mapPictures->get(0);
    ASSERT_FALSE(whole.isNull());
    view->prepareMapImage();
    EXPECT_EQ(whole.get(), view->mapPictures->get(0).get()) << "the next question takes the kept picture";

    // the play frames prepare the zoomed segment first (its bytes read and
    // handed to the worker, then the decoded picture taken), then the others
    logic->zoomSegment = 4;
    view->paintPlay(g, GameView::STATE_ZOOM);
    EXPECT_FALSE(view->mapPictures->isSettled(3));
    paintUntilSettled(4);
    ZImagePtr four = view->mapPictures->get(4);
    ASSERT_FALSE(four.isNull());
    EXPECT_EQ(rgb565(colour::zoomLand(4)), four->getSurface()->pixel(10, 10));
    logic->zoomSegment = 0;
    for (int s = 1; s <= 9; s++) {
        paintUntilSettled(s);
    }
    EXPECT_EQ(four.get(), view->mapPictures->get(4).get());

    // the frames of a results panel do no preparing
    view->releasePlayImages();
    startLevel(0);
    view->paintPlay(g, GameView::STATE_LEVEL_PASSED);
    EXPECT_TRUE(view->mapPictures->prepareStep(1)) << "nothing was prepared on the panel's frame";
}

TEST_F(MapPicturesTest, PicturesGoWithThePlayImagesAndWithTheMap)
{
    startLevel(0);
    ZImagePtr whole = view->mapPictures->get(0);
    // showing the level map drops the play family, the map pictures with it
    view->releasePlayImages();
    EXPECT_EQ(-1, view->mapPictures->getMap());
    startLevel(0);
    EXPECT_NE(whole.get(), view->mapPictures->get(0).get());

    // another level's map replaces them
    whole = view->mapPictures->get(0);
    view->mapPictures->setMap(1);
    EXPECT_EQ(whole.get(), view->mapPictures->get(0).get()) << "the same map keeps its pictures";
    view->mapPictures->setMap(2);
    EXPECT_TRUE(view->mapPictures->get(0).isNull()) << "the fixture has no map 2";
    EXPECT_EQ(2, view->mapPictures->getMap());
}

// Once a level is over its pictures are not shown again: the first step
// of its results drops them, though never by waiting for a decode in flight,
// and a results panel prepared at once is not held up by one either.
TEST_F(MapPicturesTest, ALevelsPicturesGoWithItsEnd)
{
    playtest::DecodeGate gate;
    view->mapPictures = new MapPictures(gate.decoder());
    startLevel(0);
    gate.close();
    ASSERT_TRUE(view->mapPictures->prepareStep(5));  // segment 5 handed to the decoder
    ASSERT_TRUE(gate.awaitEntered(2));
    EXPECT_TRUE(gate.endsWhileClosed([&] { view->prepareResultsStep(GameView::STATE_LEVEL_END); }));
    EXPECT_EQ(-1, view->mapPictures->getMap()) << "the decode in flight is dropped with the others";

    gate.open();
    view->resultsStepsDone = 0;
    startLevel(0);
    gate.close();
    ASSERT_TRUE(view->mapPictures->prepareStep(6));
    ASSERT_TRUE(gate.awaitEntered(4));
    EXPECT_TRUE(gate.endsWhileClosed([&] { view->prepareResults(GameView::STATE_LEVEL_PASSED); }));
    EXPECT_EQ(1, view->resultsPrepared);
    EXPECT_EQ(-1, view->mapPictures->getMap());
    gate.open();

    startLevel(0);
    ZImagePtr whole = view->mapPictures->get(0);
    whole = nullptr;
    for (int step = 0; step < 1000 && view->mapPictures->getMap() != -1; step++) {
        view->prepareResultsStep(GameView::STATE_LEVEL_END);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(-1, view->mapPictures->getMap()) << "the level's results keep its map pictures";
    EXPECT_FALSE(view->mapPictures->isSettled(0));
}

// A kept picture composes the same pixels as a fresh decode, on the whole
// map, zoomed into a segment, and with the keyboard cursor.
TEST_F(MapPicturesTest, KeptPicturesComposeWhatAFreshDecodeDoes)
{
    startLevel(0);
    for (int frame = 0; frame < 2 * MapPictures::PICTURES; frame++) {
        view->paintPlay(g, 0);
    }
    // each kept picture holds what the resource decodes to by its name
    for (int s = 0; s < MapPictures::PICTURES; s++) {
        ZImagePtr byName = gamelib::GameLib::openImage(MapPictures::pictureName(1, s));
        ASSERT_FALSE(byName.isNull()) << s;
        EXPECT_TRUE(pixelsOf(view->mapPictures->get(s)) == pixelsOf(byName)) << "segment " << s;
    }
    const struct {
        int zoom;
        int cursor;
    } cases[] = {{0, 0}, {7, 0}, {0, 5}, {3, 3}, {0, 0}};
    for (const auto& c : cases) {
        logic->zoomSegment = c.zoom;
        logic->cursor = c.cursor;
        view->prepareMapImage();
        EXPECT_TRUE(pixelsOf(view->playImage) == freshlyComposed()) << "zoom " << c.zoom << " cursor " << c.cursor;
    }
}

// Steps of one picture: its bytes are read, then decoded; a picture that
// is not in the resources takes one step and is then known missing.
TEST_F(MapPicturesTest, PreparingInSteps)
{
    MapPicturesPtr pictures = new MapPictures();
    auto stepUntilDone = [&](int segment) {
        int steps = 0;
        while (pictures->prepareStep(segment)) {
            steps++;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (steps > 1000) {
                return steps;
            }
        }
        return steps;
    };
    pictures->setMap(1);
    EXPECT_GE(stepUntilDone(2), 2) << "a start, then a step that takes the picture";
    EXPECT_TRUE(pictures->isSettled(2));
    EXPECT_EQ(rgb565(colour::zoomLand(2)), pictures->get(2)->getSurface()->pixel(0, 0));

    // a picture asked for is started even while another is in work
    EXPECT_TRUE(pictures->prepareStep(5));
    EXPECT_TRUE(pictures->prepareStep(6));
    stepUntilDone(6);
    stepUntilDone(5);
    EXPECT_EQ(rgb565(colour::zoomLand(5)), pictures->get(5)->getSurface()->pixel(0, 0));
    EXPECT_EQ(rgb565(colour::zoomLand(6)), pictures->get(6)->getSurface()->pixel(0, 0));
    // get waits for a picture in work
    EXPECT_TRUE(pictures->prepareStep(7));
    EXPECT_EQ(rgb565(colour::zoomLand(7)), pictures->get(7)->getSurface()->pixel(0, 0));
    // dropping a decode in flight
    EXPECT_TRUE(pictures->prepareStep(8));
    pictures->clear();
    EXPECT_EQ(-1, pictures->getMap());

    // the next steps take what is done, then start what is not, one at a time
    pictures->setMap(1);
    auto allSettled = [&] {
        for (int s = 0; s < MapPictures::PICTURES; s++) {
            if (!pictures->isSettled(s)) {
                return false;
            }
        }
        return true;
    };
    for (int step = 0; step < 1000 && !allSettled(); step++) {
        pictures->prepareNextStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(allSettled());
    EXPECT_FALSE(pictures->prepareNextStep());

    pictures->setMap(99);
    EXPECT_GE(stepUntilDone(0), 1);
    EXPECT_TRUE(pictures->isSettled(0));
    EXPECT_TRUE(pictures->get(0).isNull());
    EXPECT_TRUE(pictures->get(10).isNull());
    EXPECT_TRUE(pictures->get(-1).isNull());
    EXPECT_EQ("12/5", MapPictures::pictureName(12, 5)->toUtf8());
    EXPECT_EQ("12", MapPictures::pictureName(12, 0)->toUtf8());
}

}  // namespace

namespace {

// A level start prepares the play images a piece per frame of the level
// message; however many frames pass before play begins, the map image is
// the one prepared at once.
TEST_F(MapPicturesTest, LevelStartIsPreparedOverFramesAndEndsTheSame)
{
    logic->newGame();
    logic->startLevel(0);
    logic->resultState = 0;
    const std::vector<std::uint16_t> atOnce = freshlyComposed();

    view->beginLevelStart();
    int frames = 0;
    while (view->levelStartStep()) {
        frames++;
        ASSERT_LT(frames, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // at least: the frame of the start itself, the image set, the pictures
    // started, the map and the backdrop taken, the sea, composing
    EXPECT_GE(frames, 6);
    EXPECT_TRUE(pixelsOf(view->playImage) == atOnce);
    EXPECT_FALSE(view->levelStartStep()) << "nothing is left to do";

    for (int early = 0; early <= 7; early++) {
        view->releasePlayImages();
        view->beginLevelStart();
        for (int f = 0; f < early; f++) {
            view->levelStartStep();
        }
        // play begins: what is left is done at once
        view->paintPlay(g, 0);
        EXPECT_TRUE(pixelsOf(view->playImage) == atOnce) << "play began after " << early << " frames";
        EXPECT_EQ(playtest::MAP_SIDE, view->mapSide);
    }

    // the level map shown halfway drops the half-prepared images
    view->releasePlayImages();
    view->beginLevelStart();
    for (int f = 0; f < 4; f++) {
        view->levelStartStep();
    }
    view->releasePlayImages();
    EXPECT_FALSE(view->levelStartStep());
    EXPECT_TRUE(view->playImage.isNull());
    view->prepareMapImage();
    EXPECT_TRUE(pixelsOf(view->playImage) == atOnce);
}

}  // namespace
