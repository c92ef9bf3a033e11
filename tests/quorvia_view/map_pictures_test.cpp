// The map pictures of a level: decoded once, prepared ahead in short steps,
// dropped with the play images, and composed exactly as a fresh decode.
#include "PlayFixture.h"

#include "GameLib.h"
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

    // the play frames prepare the zoomed segment first, then the others,
    // one step (read, then decode) per frame
    logic->zoomSegment = 4;
    view->paintPlay(g, GameView::STATE_ZOOM);
    view->paintPlay(g, GameView::STATE_ZOOM);
    ZImagePtr four = view->mapPictures->get(4);
    ASSERT_FALSE(four.isNull());
    EXPECT_EQ(rgb565(colour::zoomLand(4)), four->getSurface()->pixel(10, 10));
    logic->zoomSegment = 0;
    for (int frame = 0; frame < 2 * 8; frame++) {
        view->paintPlay(g, 0);
    }
    for (int s = 1; s <= 9; s++) {
        EXPECT_FALSE(view->mapPictures->prepareStep(s)) << "segment " << s << " was prepared ahead";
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
    pictures->setMap(1);
    EXPECT_TRUE(pictures->prepareStep(2));
    EXPECT_TRUE(pictures->prepareStep(2));
    EXPECT_FALSE(pictures->prepareStep(2));
    EXPECT_EQ(rgb565(colour::zoomLand(2)), pictures->get(2)->getSurface()->pixel(0, 0));

    // a step for another picture drops bytes read and not yet decoded
    EXPECT_TRUE(pictures->prepareStep(5));
    EXPECT_TRUE(pictures->prepareStep(6));
    EXPECT_TRUE(pictures->prepareStep(5)) << "segment 5 is read again";
    // the next step goes on with the picture whose bytes were read
    EXPECT_TRUE(pictures->prepareNextStep());
    EXPECT_FALSE(pictures->prepareStep(5));

    pictures->setMap(99);
    EXPECT_TRUE(pictures->prepareStep(0));
    EXPECT_FALSE(pictures->prepareStep(0));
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
        ASSERT_LT(frames, 20);
    }
    // the image set, the map read and decoded, the backdrop, the sea, and
    // composing the map image
    EXPECT_EQ(6, frames);
    EXPECT_TRUE(pixelsOf(view->playImage) == atOnce);
    EXPECT_FALSE(view->levelStartStep()) << "nothing is left to do";

    for (int early = 0; early <= 6; early++) {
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
