// Sound players: creation, the state machine, copies, loops, media time,
// volume and pan, and the playing-channel table.
#include "MediaTestSupport.h"

#include "ZPlayerMod.h"
#include "ZPlayerSourceWav.h"
#include "ZPlayerWav.h"

using namespace mediatest;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;
using zdr::microedition::media::ZPlayerMod;
using zdr::microedition::media::ZPlayerWav;

namespace {

class PlayerTest : public SoundFixture {};

TEST_F(PlayerTest, CreatePlayerByType) {
    // The ways to fail differ: a null stream is an illegal argument, a null type is a media error,
    // and an unknown type gives a null player without an exception. The type is compared with
    // regard to case, so AUDIO/X-WAV is unknown.
    EXPECT_ZTHROW(ZManager::createPlayer(zdr::io::ZInputStreamPtr(), ZStringPtr(L"audio/x-wav")),
                  ZExceptionBase::IllegalArgumentException);
    EXPECT_ZTHROW(ZManager::createPlayer(streamOf(toneWav(10)), ZStringPtr()), ZExceptionBase::MediaException);
    EXPECT_TRUE(ZManager::createPlayer(streamOf(toneWav(10)), ZStringPtr(L"audio/wav")).isNull());
    EXPECT_TRUE(ZManager::createPlayer(streamOf(toneWav(10)), ZStringPtr(L"AUDIO/X-WAV")).isNull());

    ZPlayerPtr wav = wavPlayer(toneWav(10));
    ASSERT_FALSE(wav.isNull());
    EXPECT_NE(nullptr, dynamic_cast<ZPlayerWav*>(wav.get()));
    EXPECT_TRUE(wav->getContentType()->equals(L"audio/x-wav"));
    EXPECT_EQ(ZPlayer::UNREALIZED, wav->getState());
    // A channel of -1 means that the player holds none. Real channels are indexes into the playing
    // table.
    EXPECT_EQ(-1, wav->channel);
    EXPECT_EQ(1, wav->loopCount);
    // Creation reads nothing: the stream is kept and the source stays null until the player is
    // realized.
    EXPECT_TRUE(wav->source.isNull());
    EXPECT_FALSE(wav->stream.isNull());

    ZPlayerPtr mod = modPlayer(testsound::tinyMod());
    ASSERT_FALSE(mod.isNull());
    EXPECT_NE(nullptr, dynamic_cast<ZPlayerMod*>(mod.get()));
    EXPECT_TRUE(mod->getContentType()->equals(L"audio/mod"));
    EXPECT_EQ(ZPlayer::KIND_MOD, mod->kind);
}

// Each row is a sequence of operations and the state after each.
struct StateCase {
    const char* name;
    bool music;
    // Runs in step with the list of states, so both need the same length: states[i] is what
    // getState must give after steps[i].
    std::vector<char> steps;  // r realize, p prefetch, s start, t stop, c close
    std::vector<int> states;
};

// Lets the test framework show the name of a case instead of its raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class StateMachineTest : public SoundFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateMachineTest, StatesFollowTheOperations) {
    const StateCase& c = GetParam();
    // The tone lasts three seconds, so it does not run out by itself between the steps and change
    // the state.
    ZPlayerPtr player = c.music ? modPlayer(testsound::tinyMod()) : wavPlayer(toneWav(3000));
    ASSERT_FALSE(player.isNull());
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i << " '" << c.steps[i] << "'");
        switch (c.steps[i]) {
        case 'r': player->realize(); break;
        case 'p': player->prefetch(); break;
        // In these sequences start is called while the player is not playing, so it returns the
        // player itself and not a copy.
        case 's': EXPECT_EQ(player.get(), player->start().get()); break;
        case 't': player->stop(); break;
        case 'c': player->close(); break;
        }
        EXPECT_EQ(c.states[i], player->getState());
    }
    // Closing is final: the calls that would move the player forward throw, while stop is accepted
    // and changes nothing.
    if (player->getState() == ZPlayer::CLOSED) {
        EXPECT_ZTHROW(player->realize(), ZExceptionBase::IllegalStateException);
        EXPECT_ZTHROW(player->prefetch(), ZExceptionBase::IllegalStateException);
        EXPECT_ZTHROW(player->start(), ZExceptionBase::IllegalStateException);
        player->stop();
        EXPECT_EQ(ZPlayer::CLOSED, player->getState());
    }
}

// The numbers are 100 unrealized, 200 realized, 300 prefetched, 400 started and 0 closed. A call
// for a lower state does not step back: realize after prefetch stays at 300. Start passes through
// the missing states, so a new player goes from 100 to 400 in one call.
INSTANTIATE_TEST_SUITE_P(
    Sequences, StateMachineTest,
    ::testing::Values(
        StateCase{"realize_prefetch_start_stop_close", false, {'r', 'p', 's', 't', 'c'}, {200, 300, 400, 300, 0}},
        StateCase{"prefetch_from_unrealized", false, {'p', 'r', 'p'}, {300, 300, 300}},
        StateCase{"start_from_unrealized", false, {'s', 't', 's'}, {400, 300, 400}},
        StateCase{"stop_before_start", false, {'t', 'r', 't'}, {100, 200, 200}},
        StateCase{"close_unrealized", false, {'c'}, {0}},
        StateCase{"close_while_started", false, {'s', 'c'}, {400, 0}},
        StateCase{"music", true, {'r', 'p', 's', 't', 's', 'c'}, {200, 300, 400, 300, 400, 0}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, UndecodableDataGivesMediaException) {
    std::vector<uint8_t> garbage(2000, 0x33);
    for (bool music : {false, true}) {
        SCOPED_TRACE(music ? "MOD" : "WAV");
        ZPlayerPtr a = music ? modPlayer(garbage) : wavPlayer(garbage);
        EXPECT_ZTHROW(a->realize(), ZExceptionBase::MediaException);
        // A failed load leaves the player as it was, unrealized and still holding its stream.
        EXPECT_EQ(ZPlayer::UNREALIZED, a->getState());
        EXPECT_FALSE(a->stream.isNull());
        // Prefetch and start realize the player on the way and pass on the same exception. New
        // players are used so that each attempt has an unread stream.
        ZPlayerPtr b = music ? modPlayer(garbage) : wavPlayer(garbage);
        EXPECT_ZTHROW(b->prefetch(), ZExceptionBase::MediaException);
        ZPlayerPtr c = music ? modPlayer(garbage) : wavPlayer(garbage);
        EXPECT_ZTHROW(c->start(), ZExceptionBase::MediaException);
        ZPlayerPtr empty = music ? modPlayer({}) : wavPlayer({});
        EXPECT_ZTHROW(empty->realize(), ZExceptionBase::MediaException);
    }
    // a WAV under the MOD type and the other way round
    EXPECT_ZTHROW(modPlayer(toneWav(10))->realize(), ZExceptionBase::MediaException);
    EXPECT_ZTHROW(wavPlayer(testsound::tinyMod())->realize(), ZExceptionBase::MediaException);
}

TEST_F(PlayerTest, DataArrivingInSmallPiecesIsReadWhole) {
    std::vector<uint8_t> wav = toneWav(100);
    zdr::io::ZInputStreamPtr stream = streamOf(wav, 100);
    // The pointer stays valid after the player drops its stream, because the local variable above
    // still holds a reference.
    PieceStream* pieces = static_cast<PieceStream*>(stream.get());
    ZPlayerPtr player = ZManager::createPlayer(stream, ZStringPtr(L"audio/x-wav"));
    player->realize();
    EXPECT_EQ(ZPlayer::REALIZED, player->getState());
    // The WAV arrives at most 100 bytes at a time, so a single read would see just its beginning.
    // Realizing has to go on reading until the end.
    EXPECT_GT(pieces->reads, 10);
    EXPECT_EQ(wav.size(), pieces->pos);
    // Once the source is loaded the stream is no longer needed and is let go.
    EXPECT_TRUE(player->stream.isNull());
    auto* source = static_cast<zdr::microedition::media::ZPlayerSourceWav*>(player->source.get());
    ASSERT_NE(nullptr, source);
    EXPECT_TRUE(source->loaded);
    // A tone of 100 ms at 22050 frames a second has 2205 frames, so nothing was cut off.
    EXPECT_EQ(2205u, source->sound->frames());

    ZPlayerPtr mod = ZManager::createPlayer(streamOf(testsound::tinyMod(), 7), ZStringPtr(L"audio/mod"));
    mod->realize();
    EXPECT_EQ(ZPlayer::REALIZED, mod->getState());
}

TEST_F(PlayerTest, SecondStartPlaysACopyAndStopInstancesStopsBoth) {
    ZPlayerPtr player = wavPlayer(toneWav(3000));
    ASSERT_EQ(player.get(), player->start().get());
    // A player has one channel, so a second start while it is playing makes a new player. The copy
    // shares the loaded source and takes its own channel.
    ZPlayerPtr copy = player->start();
    ASSERT_FALSE(copy.isNull());
    EXPECT_NE(player.get(), copy.get());
    EXPECT_EQ(player->source.get(), copy->source.get());
    EXPECT_NE(player->channel, copy->channel);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(copy->isPlaying());
    // The numbers are saved now, since stopping resets both fields to -1.
    int a = player->channel, b = copy->channel;
    EXPECT_EQ(player.get(), tableEntry(a));
    EXPECT_EQ(copy.get(), tableEntry(b));

    // Passing the copy also stops the original, because both point to the same source. The
    // channels and the table slots are given up as well, unlike with a plain stop.
    ZManager::stopInstances(copy);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(-1, player->channel);
    EXPECT_EQ(-1, copy->channel);
    EXPECT_EQ(nullptr, tableEntry(a));
    EXPECT_EQ(nullptr, tableEntry(b));
    EXPECT_FALSE(ZManager::speaker->channel(a)->isPlaying());
    EXPECT_FALSE(ZManager::speaker->channel(b)->isPlaying());
    EXPECT_EQ(ZPlayer::PREFETCHED, player->getState());
}

TEST_F(PlayerTest, CopyKeepsTheLoopCount) {
    ZPlayerPtr player = wavPlayer(toneWav(200));
    player->setLoopCount(-1);
    player->start();
    ZPlayerPtr copy = player->start();
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(-1, copy->loopCount);
    // The loop count is not just copied as a number, it is also applied to the channel of the
    // copy.
    EXPECT_TRUE(ZManager::speaker->channel(copy->channel)->getLoop());
}

TEST_F(PlayerTest, EndedOneShotCanBeStartedAgainFromTheStart) {
    ZPlayerPtr player = wavPlayer(toneWav(40));
    ASSERT_FALSE(player->start().isNull());
    // Saved because the field is reset once the end of the sound is noticed.
    int first = player->channel;
    ASSERT_TRUE(eventually([&] { return !player->isPlaying(); }));
    EXPECT_EQ(ZPlayer::PREFETCHED, player->getState());
    // A sound that ran out gives back its channel and table slot, so nothing is left to ask for a
    // media time.
    EXPECT_EQ(-1, player->channel);
    EXPECT_EQ(nullptr, tableEntry(first));
    EXPECT_EQ(-1, player->getMediaTime());
    ASSERT_EQ(player.get(), player->start().get());
    // Music channels have the indexes 0 to 15, so a sound gets one from 16 to 47.
    EXPECT_GE(player->channel, ZManager::musicChannels);
    EXPECT_LT(player->getMediaTime(), 40);
}

TEST_F(PlayerTest, StopThenStartContinuesOnTheSameChannel) {
    ZPlayerPtr player = wavPlayer(toneWav(3000));
    player->start();
    int channel = player->channel;
    soundkit::Channel* kit = ZManager::speaker->channel(channel);
    // Some progress is needed first, or a restart from the beginning could not be told from a
    // continuation.
    ASSERT_TRUE(eventually([&] { return kit->getPosition() > 50; }));
    player->stop();
    EXPECT_EQ(ZPlayer::PREFETCHED, player->getState());
    // Stop just pauses: the channel and its table slot stay reserved, so the next start can go on
    // from the same position.
    EXPECT_EQ(channel, player->channel);
    EXPECT_EQ(player.get(), tableEntry(channel));
    EXPECT_TRUE(kit->isPaused());
    int at = kit->getPosition();
    ASSERT_EQ(player.get(), player->start().get());
    EXPECT_EQ(channel, player->channel);
    EXPECT_TRUE(kit->isPlaying());
    EXPECT_GE(kit->getPosition(), at);
}

TEST_F(PlayerTest, StopThenRewindFreesTheChannel) {
    ZPlayerPtr player = wavPlayer(toneWav(3000));
    player->start();
    int channel = player->channel;
    // Playing beyond 400 ms keeps clear of the limit of 300 at the end, so a start that merely
    // continued would fail there.
    ASSERT_TRUE(eventually([&] { return player->getMediaTime() > 400; }));
    player->stop();
    // Rewinding a stopped player gives up the paused channel, and with it the old position.
    EXPECT_EQ(0, player->setMediaTime(0));
    EXPECT_EQ(-1, player->channel);
    EXPECT_EQ(nullptr, tableEntry(channel));
    EXPECT_FALSE(ZManager::speaker->channel(channel)->isPaused());
    EXPECT_EQ(-1, player->setMediaTime(0));   // nothing left to rewind
    player->start();
    EXPECT_GE(player->channel, 0);
    EXPECT_LT(player->getMediaTime(), 300);   // from the start, not from where it stopped
}

TEST_F(PlayerTest, MediaTime) {
    ZPlayerPtr wav = wavPlayer(toneWav(3000));
    EXPECT_EQ(-1, wav->getMediaTime());
    EXPECT_EQ(-1, wav->setMediaTime(0));   // not started, no channel
    EXPECT_EQ(-1, wav->getDuration());
    wav->start();
    ASSERT_TRUE(eventually([&] { return wav->getMediaTime() > 400; }));
    // A WAV player can only go back to the start; positions before or after 0 are refused with -1.
    EXPECT_EQ(-1, wav->setMediaTime(5));
    EXPECT_EQ(-1, wav->setMediaTime(-5));
    EXPECT_EQ(0, wav->setMediaTime(0));
    EXPECT_LT(wav->getMediaTime(), 300);
    // Rewinding a playing sound keeps it playing, whereas a stopped one loses its channel.
    EXPECT_TRUE(wav->isPlaying());

    ZPlayerPtr mod = modPlayer(testsound::tinyMod());
    mod->start();
    EXPECT_EQ(-1, mod->setMediaTime(5));
    // Music differs here: a negative time counts as 0 and succeeds, while a positive one is
    // refused as for a WAV.
    EXPECT_EQ(0, mod->setMediaTime(-5));
    EXPECT_EQ(-1, mod->getDuration());
}

TEST_F(PlayerTest, AllSoundChannelsBusy) {
    ZPlayerPtr player = wavPlayer(toneWav(3000));
    std::vector<ZPlayerPtr> copies;
    // The first round starts the player itself and the other 31 make copies, which fills all 32
    // sound channels.
    for (int i = 0; i < ZManager::soundChannels; ++i) {
        ZPlayerPtr started = player->start();
        ASSERT_FALSE(started.isNull()) << i;
        copies.push_back(started);
    }
    EXPECT_TRUE(player->start().isNull());
    ZPlayerPtr other = wavPlayer(toneWav(100));
    EXPECT_TRUE(other->start().isNull());
    // Loading comes before the search for a channel, so a start that finds none still leaves the
    // player prefetched and can be tried again.
    EXPECT_EQ(ZPlayer::PREFETCHED, other->getState());
    EXPECT_EQ(-1, other->channel);
    // music channels are apart
    ZPlayerPtr mod = modPlayer(testsound::tinyMod());
    EXPECT_FALSE(mod->start().isNull());
    EXPECT_LT(mod->channel, ZManager::musicChannels);
}

TEST_F(PlayerTest, ModulePlaysOnceUnlessLooped) {
    ZPlayerPtr once = modPlayer(testsound::tinyMod(4));   // about half a second
    ZPlayerPtr looped = modPlayer(testsound::tinyMod(4));
    looped->setLoopCount(-1);
    once->start();
    looped->start();
    EXPECT_FALSE(ZManager::speaker->channel(once->channel)->getLoop());
    EXPECT_TRUE(ZManager::speaker->channel(looped->channel)->getLoop());
    EXPECT_TRUE(once->isPlaying());
    // both began together, so the looped one has passed its end too
    ASSERT_TRUE(eventually([&] { return !once->isPlaying(); }));
    // Adds a margin, so that a looped module ending slightly later than the other would still be
    // caught.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(looped->isPlaying());
    looped->setLoopCount(1);   // ends at the end of the current pass
    EXPECT_TRUE(eventually([&] { return !looped->isPlaying(); }));
}

TEST_F(PlayerTest, LoopCountSetWhilePlaying) {
    ZPlayerPtr player = wavPlayer(toneWav(50));
    player->start();
    player->setLoopCount(-1);
    // At 50 ms a pass, 300 ms covers about six passes, so the sound is heard to loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(player->isPlaying());
    // A fixed number of repeats is not supported: 2 and 0 are refused, and the count set before is
    // kept.
    EXPECT_ZTHROW(player->setLoopCount(2), ZExceptionBase::IllegalArgumentException);
    EXPECT_ZTHROW(player->setLoopCount(0), ZExceptionBase::IllegalArgumentException);
    EXPECT_EQ(-1, player->loopCount);
    player->setLoopCount(1);
    EXPECT_TRUE(eventually([&] { return !player->isPlaying(); }));
}

TEST_F(PlayerTest, VolumeAndPanLimits) {
    ZPlayerPtr player = wavPlayer(toneWav(3000));
    // Without a channel the volume reads -1, but the pan reads 0.
    EXPECT_EQ(-1, player->getVolume());
    EXPECT_EQ(0, player->getPan());
    // A volume set before the start is not remembered. The 32 read after the start comes from the
    // full channel volume, not from this 10.
    player->setVolume(10);
    player->setPan(50);   // nothing to set yet
    player->start();
    EXPECT_EQ(32, player->getVolume());   // channel 64 at master 32
    struct Case {
        int volume, effective;
    };
    // The volume is first held within 0 to 64 and then scaled by the master level of 32 out of 64:
    // 40 gives 40 * 32 / 64 = 20, and 100 counts as 64 and gives 32.
    for (Case c : {Case{40, 20}, Case{100, 32}, Case{0, 0}, Case{-7, 0}, Case{64, 32}}) {
        player->setVolume(c.volume);
        EXPECT_EQ(c.effective, player->getVolume()) << c.volume;
    }
    struct PanCase {
        int pan, seen;
    };
    // Pan is held within -128 to 127, so -500 reads back as -128 and 900 as 127.
    for (PanCase c : {PanCase{0, 0}, PanCase{-128, -128}, PanCase{-500, -128}, PanCase{127, 127},
                      PanCase{128, 127}, PanCase{900, 127}, PanCase{-1, -1}}) {
        player->setPan(c.pan);
        EXPECT_EQ(c.seen, player->getPan()) << c.pan;
    }
    player->stop();   // holding its channel still answers
    // Here -1 is the pan from the last case above and not a sign of failure.
    EXPECT_EQ(-1, player->getPan());
    EXPECT_EQ(32, player->getVolume());

    ZPlayerPtr mod = modPlayer(testsound::tinyMod());
    mod->start();
    // Music ignores the pan, so its channel stays in the centre.
    mod->setPan(-100);
    EXPECT_EQ(0, mod->getPan());
    EXPECT_EQ(soundkit::PAN_CENTRE, ZManager::speaker->channel(mod->channel)->getPan());
}

TEST_F(PlayerTest, RestartDoesNotTakeOverAnotherPlayersChannel) {
    ZPlayerPtr first = wavPlayer(toneWav(3000));
    first->start();
    int channel = first->channel;
    first->stop();
    // The first player still remembers the channel number, although the channel is now open to
    // others. A remembered number is therefore no proof of ownership; the table entry is.
    ZManager::stopAll();   // the paused channel is stopped and free again
    ZPlayerPtr second = wavPlayer(toneWav(3000));
    second->start();
    ASSERT_EQ(channel, second->channel);
    EXPECT_EQ(second.get(), tableEntry(channel));

    // The old channel now belongs to the second player, so the first must find a new one instead
    // of resuming there.
    ASSERT_EQ(first.get(), first->start().get());
    EXPECT_NE(channel, first->channel);
    EXPECT_EQ(second.get(), tableEntry(channel));
    EXPECT_EQ(first.get(), tableEntry(first->channel));
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(first->isPlaying());
    // Goes to the new channel of the first player, so the other keeps its 32.
    first->setVolume(5);
    EXPECT_EQ(32, second->getVolume());
}

TEST_F(PlayerTest, StaleChannelIsNotTouched) {
    ZPlayerPtr first = wavPlayer(toneWav(3000));
    first->start();
    first->stop();
    int channel = first->channel;
    ZManager::stopAll();
    ZPlayerPtr second = wavPlayer(toneWav(3000));
    second->start();
    ASSERT_EQ(channel, second->channel);
    // The first player still has the old number, but the table names the second player there, so
    // neither setting may reach the channel.
    first->setVolume(3);
    first->setPan(-128);
    // This succeeds because a number was still held. The player forgets it without stopping the
    // sound that now plays there.
    EXPECT_EQ(0, first->setMediaTime(0));
    EXPECT_EQ(-1, first->channel);
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(32, second->getVolume());
    EXPECT_EQ(0, second->getPan());
}

// A player that counts its destruction.
class CountedWav : public ZPlayerWav {
public:
    // The counter belongs to the test and is written by the destructor, so it must be declared
    // before the players and outlive them.
    CountedWav(zdr::io::ZInputStreamPtr stream, int* destroyed) : ZPlayerWav(stream), destroyed(destroyed) {}
    ~CountedWav() override { ++*destroyed; }
    int* destroyed;
};

TEST_F(PlayerTest, PlayerHeldOnlyByTheTableLivesThroughItsOwnStop) {
    int destroyed = 0;
    ZPlayerPtr copy;
    {
        ZPlayerPtr player(new CountedWav(streamOf(toneWav(3000)), &destroyed));
        player->start();
        // The copy is a separate player that shares the source. It serves below as a handle to
        // reach the original, to which the test then has no pointer.
        copy = player->start();
        ASSERT_FALSE(copy.isNull());
    }
    EXPECT_EQ(0, destroyed);   // the table keeps a started sound alive
    // Clearing the table slot drops the last reference to the original while it is being stopped,
    // so the stop must not use the player after it is gone.
    ZManager::stopInstances(copy);
    EXPECT_EQ(1, destroyed);
    EXPECT_FALSE(copy->isPlaying());
}

TEST_F(PlayerTest, EndedPlayerHeldOnlyByTheTableIsFreedSafely) {
    int destroyed = 0;
    ZPlayerPtr copy;
    {
        ZPlayerPtr player(new CountedWav(streamOf(toneWav(40)), &destroyed));
        player->start();
        copy = player->start();
    }
    // The channel is asked directly, because asking a player would let it notice its end and clear
    // its slot. The copy started last, so when it has ended the original has too.
    ASSERT_TRUE(eventually([&] { return !ZManager::speaker->channel(copy->channel)->isPlaying(); }));
    ZManager::stopInstances(copy);   // the ended original is found in the table
    EXPECT_EQ(1, destroyed);
}

TEST_F(PlayerTest, ShutDownWithPlayersStillPlaying) {
    int destroyed = 0;
    ZPlayerPtr kept(new CountedWav(streamOf(toneWav(3000)), &destroyed));
    kept->start();
    {
        // After this block just the table refers to the player, so the shutdown has to free it.
        ZPlayerPtr dropped(new CountedWav(streamOf(toneWav(3000)), &destroyed));
        dropped->start();
    }
    ZPlayerPtr music = modPlayer(testsound::tinyMod());
    music->start();
    ZManager::shutDown();
    // The dropped player is destroyed, while the kept one loses the reference from the table but
    // lives on through the test's own.
    EXPECT_EQ(1, destroyed);
    EXPECT_FALSE(ZManager::started);
    EXPECT_EQ(nullptr, ZManager::speaker);
    EXPECT_TRUE(ZManager::playingChannels.isNull());
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_FALSE(music->isPlaying());
    // After a shutdown a start does not bring the sound system back by itself.
    EXPECT_TRUE(kept->start().isNull());   // no sound after the host shut it down
    // Gives up the last reference, so the count goes from 1 to 2.
    kept.release();
    EXPECT_EQ(2, destroyed);
    ZManager::initSound();   // an explicit set-up starts it again
    EXPECT_TRUE(ZManager::started);
}

} // namespace
