/*
 * Checks the engine's sound object from loading to recycling, over a mixer without a device.
 * frameAt() moves the platform clock, which advances the channels and delivers completions;
 * update() then copies the position and levels into the sound object. What is heard is the product
 * of the sound's own volume, the proximity factor, and the global volume and mute. Later tests
 * cover reuse of channels and transforms without heap use, and fades, which run on game-time
 * tweens stepped separately from the platform clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/system/OrbSound.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundMixer.h"
#include "platform/media/SoundTransform.h"
#include "support/SanitizerAllocations.h"
#include "support/media/HeadlessSound.h"
#include "support/media/TestOgg.h"
#include "support/orb/EngineTweenFixture.h"

namespace orb_sound_test {

using orb::OrbG;
using orb::system::OrbSound;

// Sound objects over the headless mixer, whose channels move on with the
// platform clock: a 500 ms tone unless said otherwise.
class OrbSoundTest : public testsupport::HeadlessSound {
protected:
    void SetUp() override {
        HeadlessSound::SetUp();
        _volume = OrbG::sound->volume;
        _muted = OrbG::sound->muted;
        // At full global volume and unmuted, a channel's volume equals the sound's own, so tests
        // can compare the two directly.
        OrbG::sound->volume = 1;
        OrbG::sound->muted = false;
    }
    void TearDown() override {
        OrbG::sound->volume = _volume;
        OrbG::sound->muted = _muted;
        // The base is torn down last, in the reverse order of SetUp.
        HeadlessSound::TearDown();
    }

    core::Ref<OrbSound> loaded(bool looped = false, bool autoDestroy = false, OrbSound::Callback done = nullptr) {
        auto sound = core::make<OrbSound>();
        sound->loadEmbedded(core::Value(tone()), looped, autoDestroy, std::move(done));
        return sound;
    }

private:
    double _volume = 1;
    bool _muted = false;
};

TEST_F(OrbSoundTest, ANewSoundObjectPlaysNothingUntilLoaded) {
    OrbSound sound;
    // Loading sets exists and playing sets active. Until a sound is loaded both stay false, and
    // play() does nothing.
    EXPECT_FALSE(sound.exists);
    EXPECT_FALSE(sound.active);
    EXPECT_FALSE(sound.visible);
    EXPECT_TRUE(sound.alive);
    ASSERT_TRUE(sound._transform);
    EXPECT_EQ(sound._transform->volume, 1);
    sound.play();
    EXPECT_FALSE(sound.get_playing());

    auto loadedSound = loaded();
    EXPECT_TRUE(loadedSound->exists);
    EXPECT_FALSE(loadedSound->active);
    loadedSound->play();
    EXPECT_TRUE(loadedSound->get_playing());
    EXPECT_TRUE(loadedSound->active);
}

TEST_F(OrbSoundTest, VolumeIsBoundedAndMultipliedWithTheGlobalVolumeAndMute) {
    auto sound = loaded();
    // The setter hands back its argument, while the stored volume is held between 0 and 1; read it
    // back with get_volume() for the real value.
    EXPECT_EQ(sound->set_volume(1.5), 1.5) << "the assignment yields the value given";
    EXPECT_EQ(sound->get_volume(), 1);
    sound->set_volume(-0.2);
    EXPECT_EQ(sound->get_volume(), 0);

    sound->set_volume(0.5);
    OrbG::sound->volume = 0.5;
    // The global volume is written straight to its field, which tells no sound about it, so the
    // transform has to be refreshed by hand. 0.5 * 0.5 gives 0.25.
    sound->updateTransform();
    EXPECT_EQ(sound->_transform->volume, 0.25);
    OrbG::sound->muted = true;
    sound->updateTransform();
    EXPECT_EQ(sound->_transform->volume, 0);

    // The playing channel takes the transform at once.
    OrbG::sound->muted = false;
    sound->play();
    sound->set_volume(0.8);
    // The setter refreshes the transform and passes it to the channel itself: 0.8 * 0.5 = 0.4,
    // with no update() needed.
    EXPECT_DOUBLE_EQ(sound->_channel->get_soundTransform()->volume, 0.4);
}

TEST_F(OrbSoundTest, PlayingAgainWithoutRestartPlaysOnWithRestartStartsOver) {
    auto sound = loaded();
    sound->play();
    frameAt(200);
    // Holding this handle also keeps the old channel from being reused, so the restart below must
    // come with a different one.
    auto channel = sound->_channel;
    sound->play();
    EXPECT_EQ(sound->_channel, channel);
    sound->play(true);
    EXPECT_NE(sound->_channel, channel);
    EXPECT_EQ(sound->_channel->get_position(), 0);
}

TEST_F(OrbSoundTest, TheUpdateFollowsThePlatformClock) {
    auto sound = loaded();
    sound->play();
    frameAt(120);
    sound->update();
    EXPECT_EQ(sound->time, 120);
    EXPECT_GT(sound->amplitude, 0.3);
    // The overall level is the mean of the two sides.
    EXPECT_EQ(sound->amplitude, (sound->amplitudeLeft + sound->amplitudeRight) * 0.5);
    frameAt(300);
    sound->update();
    EXPECT_EQ(sound->time, 300);
}

TEST_F(OrbSoundTest, AFinishedSoundStaysLoadedUnlessItDestroysItself) {
    int completions = 0;
    auto kept = loaded(false, false, [&] { ++completions; });
    auto gone = loaded(false, true, [&] { ++completions; });
    kept->play();
    gone->play();
    // 600 ms is past the end of the 500 ms tone, so both completions arrive in this frame.
    frameAt(600);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(kept->exists);
    EXPECT_FALSE(kept->get_playing());
    // Finishing rewinds the object, so the play() further down starts from the beginning.
    EXPECT_EQ(kept->time, 0);
    EXPECT_FALSE(gone->exists) << "reset for recycling";
    EXPECT_FALSE(gone->_sound);
    kept->play();
    EXPECT_TRUE(kept->get_playing());

    // stop does the same.
    auto stopped = loaded(false, true);
    stopped->play();
    stopped->stop();
    EXPECT_FALSE(stopped->exists);
}

TEST_F(OrbSoundTest, ALoopedSoundPausedAndResumedPlaysToItsEndThenLoopsFromZero) {
    std::vector<double> completedAt;
    // Declared before it is assigned because the callback refers to the variable itself, which is
    // filled by the time the callback runs.
    core::Ref<OrbSound> sound;
    sound = loaded(true, false, [&] { completedAt.push_back(sound->time); });
    sound->play();
    frameAt(1100);  // two and a bit loops: the platform loops it
    EXPECT_TRUE(completedAt.empty());
    sound->update();
    // 1100 ms is two loops of 500 and 100 more, and the time counts from the start of the current
    // loop. The loops themselves complete nothing.
    EXPECT_EQ(sound->time, 100);

    frameAt(1250);
    sound->pause();
    EXPECT_EQ(sound->time, 250);
    EXPECT_FALSE(sound->active);
    EXPECT_TRUE(sound->exists);
    // The clock runs on while the sound is paused, but the saved position must not.
    frameAt(5000);
    sound->resume();
    EXPECT_EQ(sound->_channel->get_position(), 250);
    frameAt(5250);  // the resumed play has no platform loops: it ends here
    // Resumed at 250 of 500, the sound has 250 ms left and so ends at 5250. The object, not the
    // platform, then starts the next loop, which is why the callback is heard this once.
    ASSERT_EQ(completedAt.size(), 1u);
    ASSERT_TRUE(sound->get_playing()) << "restarted from 0";
    frameAt(5400);
    sound->update();
    EXPECT_EQ(sound->time, 150);
    // 1000 ms after the restart two more loops are over, yet the count stays at 1.
    frameAt(6250);
    EXPECT_EQ(completedAt.size(), 1u) << "looping again with platform loops";
}

TEST_F(OrbSoundTest, ProximityGivesLoudnessAndPanFromTheDistanceToTheTarget) {
    auto listener = core::make<orb::OrbObject>(100, 100);
    auto sound = loaded();
    sound->play();
    // The factor is 1 - distance / radius, held between 0 and 1, and the pan is the horizontal
    // offset / radius, held between -1 and 1. At 150, 100 with radius 100 both come to 0.5. At
    // 100, 50 the distance is the same but the offset is 0, so the sound stays in the middle.
    const struct {
        double x, y;
        bool pan;
        double factor, panValue;
        double radius = 100;
    } cases[] = {
        {100, 100, true, 1, 0},
        {150, 100, true, 0.5, 0.5},
        {100, 50, true, 0.5, 0},
        {300, 100, true, 0, 1},
        {-200, 100, true, 0, -1},
        {100, 200, true, 0, 0},
        {-200, 100, false, 0, 0.3},
        // No radius: heard only on the target's own spot, never as not a number.
        {100, 100, true, 1, 0, 0},
        {101, 100, true, 0, 1, 0},
    };
    for (const auto& c : cases) {
        // Set anew for each row, so that the row without panning shows the sound's own 0.3 left as
        // it was.
        sound->set_pan(0.3);
        sound->proximity(c.x, c.y, listener.get(), c.radius, c.pan);
        // proximity() only stores the target and radius; the factor and pan are worked out here.
        sound->update();
        EXPECT_DOUBLE_EQ(sound->_volumeAdjust, c.factor) << c.x << ", " << c.y;
        EXPECT_DOUBLE_EQ(sound->get_pan(), c.panValue) << c.x << ", " << c.y;
        EXPECT_DOUBLE_EQ(sound->getActualVolume(), c.factor);
        EXPECT_DOUBLE_EQ(sound->_channel->get_soundTransform()->volume, c.factor);
    }
}

TEST_F(OrbSoundTest, FocusResumesOnlyTheSoundsThatWereNotPausedBefore) {
    auto playing = loaded(), paused = loaded();
    playing->play();
    paused->play();
    frameAt(100);
    paused->pause();
    frameAt(150);
    // Losing the focus pauses the playing sound at 150. The other one is already paused, and the
    // object has to remember that so that onFocus does not start it.
    playing->onFocusLost();
    paused->onFocusLost();
    EXPECT_FALSE(playing->get_playing());
    frameAt(400);
    playing->onFocus();
    paused->onFocus();
    ASSERT_TRUE(playing->get_playing());
    // The 250 ms spent without focus are not counted.
    EXPECT_EQ(playing->_channel->get_position(), 150);
    EXPECT_FALSE(paused->get_playing());
    EXPECT_EQ(paused->time, 100);
}

TEST_F(OrbSoundTest, WithoutASoundToPlayTheObjectStopsExisting) {
    OrbSound sound;
    // A number is no sound, but loading does not complain: the object exists until play() finds
    // nothing to play and takes it out of use.
    sound.loadEmbedded(core::Value(42));
    EXPECT_TRUE(sound.exists);
    sound.play();
    EXPECT_FALSE(sound.exists);
    EXPECT_FALSE(sound.active);
    sound.play();
    EXPECT_FALSE(sound.get_playing());
}

TEST_F(OrbSoundTest, KillStopsTheChannelAndKeepsTheSound) {
    auto sound = loaded();
    sound->play();
    frameAt(100);
    sound->kill();
    EXPECT_FALSE(sound->alive);
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->get_playing());
    // kill() stops and rewinds the sound but keeps it loaded, unlike destroy() below.
    EXPECT_EQ(sound->time, 0);
    EXPECT_TRUE(sound->_sound);

    // destroy lets go of everything but the position and pause.
    sound->destroy();
    EXPECT_FALSE(sound->_sound);
    EXPECT_FALSE(sound->_transform);
    // The transform is gone by now, so this call and the setter after it must cope without one.
    sound->updateTransform();
    sound->set_volume(0.5);
}

TEST_F(OrbSoundTest, TheTagOfBytesOrAStreamNamesTheSong) {
    testsupport::ToneShape shape;
    shape.comments = {"TITLE=Lance Theme", "ARTIST=Quentarlo"};
    const std::vector<uint8_t> bytes = testsupport::encodeTone(shape);
    OrbSound sound;
    // Loading from bytes reads the title and artist out of the comments in the stream.
    sound.loadByteArray(bytes);
    EXPECT_EQ(sound.name, "Lance Theme");
    EXPECT_EQ(sound.artist, "Quentarlo");

    auto embedded = core::make<OrbSound>();
    embedded->loadEmbedded(core::Value(platform::media::Sound::fromBytes(bytes)));
    // A ready-made sound object is not searched for tags, so the name stays unset even though it
    // came from the same bytes.
    EXPECT_FALSE(embedded->name);
}

TEST_F(OrbSoundTest, ACallbackThatDropsItsSoundDoesNotPullTheObjectAway) {
    core::Ref<OrbSound> sound;
    // The callback clears its own slot and drops the last handle while the completion is still
    // running, so both the object and the function must stay alive until it returns.
    sound = loaded(false, false, [&] {
        sound->onComplete = nullptr;
        sound = nullptr;
    });
    sound->play();
    frameAt(600);
    EXPECT_FALSE(sound);
}

// What a match does with its sounds, over and over: shots that end by
// themselves, two at once, and one paused, resumed, restarted and stopped
// early. Once the front end's sound objects have done it all, they do it
// again without touching the heap: the sound objects, their channels,
// transforms and completion listeners are reused. The sanitizer's allocator
// reports every allocation to a hook: builds without it skip the count.
TEST_F(OrbSoundTest, WarmSoundObjectsStartAndStopWithoutAllocating) {
    if (!testsupport::countingAllocations())
        GTEST_SKIP() << "allocations are counted in AddressSanitizer builds (the tests' CI)";
    auto sounds = core::make<orb::system::frontEnds::SoundFrontEnd>();
    // Encoded once, before counting starts, so that making the tone does not show up as an
    // allocation of the sound objects.
    const core::Value shot(tone());
    int32_t now = 0;
    auto frame = [&](int32_t ms) {
        now += ms;
        clock->set(static_cast<uint64_t>(now));
        platform::media::SoundMixer::onFrame(now);
        sounds->update();
    };
    auto round = [&] {
        sounds->load(shot, 0.7, false, true, true);
        sounds->load(shot, 1, false, true, true);
        // A plain pointer is enough, since the front end's list owns the object. It is good for
        // this round only, because the next one may give the same object to another shot.
        OrbSound* held = sounds->load(shot, 1, false, true, true);
        frame(100);
        held->pause();
        held->resume();
        frame(100);
        held->play(true);
        held->stop();
        // 100 + 100 + 400 = 600 ms, longer than the 500 ms shots, so all three objects are free
        // again before the next round asks for them.
        frame(400);  // the shots end
    };
    // The first rounds may allocate while lists and buffers grow to their size; counting starts
    // after that.
    for (int i = 0; i < 3; ++i) round();
    const int64_t before = testsupport::allocationsSoFar();
    for (int i = 0; i < 20; ++i) round();
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
    EXPECT_EQ(sounds->list->length, 3) << "three sound objects served every round";
    sounds->destroy(true);
}

// A sound object made ready ahead (as a match's set-up readies its own)
// plays its first sound without touching the heap: the channel made ahead
// has room for the completion listener the play adds.
TEST_F(OrbSoundTest, ASoundObjectMadeReadyPlaysItsFirstSoundWithoutAllocating) {
    if (!testsupport::countingAllocations())
        GTEST_SKIP() << "allocations are counted in AddressSanitizer builds (the tests' CI)";
    // The mixer has played before.
    loaded()->play()->stop();
    auto sound = loaded();
    // Whatever this call allocates falls before the count is taken.
    sound->readyToPlay();
    const int64_t before = testsupport::allocationsSoFar();
    sound->play();
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
    EXPECT_TRUE(sound->get_playing());
}

// A sound object plays its next sound on the channel and transform its last
// one let go of, and is heard as a new object would be; what somebody else
// still holds is not reused.
TEST_F(OrbSoundTest, ASoundObjectReusesOnlyWhatNobodyElseHolds) {
    // With automatic destruction, stop() resets the object as recycling does and lets go of its
    // channel and transform.
    auto sound = loaded(false, true);
    sound->set_volume(0.3);
    sound->play();
    frameAt(100);
    // Plain pointers identify the objects without holding them. A Ref here would count as another
    // holder and prevent the very reuse this test looks for.
    platform::media::SoundChannel* const channel = sound->_channel.get();
    platform::media::SoundTransform* const transform = sound->_transform.get();
    sound->stop();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_EQ(sound->_transform.get(), transform);
    EXPECT_EQ(sound->_transform->volume, 1) << "reset as a new transform";
    EXPECT_EQ(sound->_transform->pan, 0);

    sound->loadEmbedded(core::Value(tone()));
    EXPECT_EQ(sound->_transform.get(), transform);
    sound->set_volume(0.5);
    sound->play();
    EXPECT_EQ(sound->_channel.get(), channel);
    EXPECT_EQ(sound->_channel->get_position(), 0);
    // The old 0.3 must not linger in the reused transform: only the new 0.5 is heard.
    EXPECT_EQ(sound->_channel->get_soundTransform()->volume, 0.5);
    // The sound restarted at 100, so 700 is 600 ms later and past its end. A reused channel must
    // report its completion like a new one.
    frameAt(700);
    EXPECT_FALSE(sound->get_playing()) << "its completion still reaches the object";

    // Handles kept from the last play: both are left to their holders.
    sound->loadEmbedded(core::Value(tone()));
    sound->play();
    // These handles are what makes the difference: with them held, the next play has to make a new
    // channel and transform, or the holder would see its own change underneath it.
    const core::Ref<platform::media::SoundChannel> keptChannel = sound->_channel;
    const core::Ref<platform::media::SoundTransform> keptTransform = sound->_transform;
    sound->destroy();
    sound->loadEmbedded(core::Value(tone()));
    sound->play();
    EXPECT_NE(sound->_channel, keptChannel);
    EXPECT_NE(sound->_transform, keptTransform);
    EXPECT_EQ(keptChannel->get_position(), 0) << "stopped where the destroy left it";
}

// Fades run on the engine's tweens, stepped here by hand in game time.
class OrbSoundFadeTest : public OrbSoundTest {
protected:
    void SetUp() override {
        OrbSoundTest::SetUp();
        // Created after the base is set up and removed before it is torn down, so the tweens live
        // inside the platform's lifetime.
        tweens.emplace();
    }
    void TearDown() override {
        tweens.reset();
        OrbSoundTest::TearDown();
    }
    // Moves only the tweens on. The platform clock stands still, so no sound can finish during a
    // fade.
    void step(double seconds) const { tweens->step(seconds); }

    std::optional<testsupport::EngineTweens> tweens;
};

TEST_F(OrbSoundFadeTest, FadesTweenTheOwnVolumeInGameTimeAndLeaveThePlaybackAlone) {
    struct Case {
        const char* name;
        bool playing;
        double startVolume;
        std::function<void(OrbSound&)> fade;
        double seconds, halfway, end;
    };
    // Halfway is the middle between start and target. From 0.8 to 0 that is 0.4; from 1 to 0.5 it
    // is 0.75. A fade in with no arguments starts at 0 whatever the volume was, so it passes 0.5
    // rather than a value based on 0.3.
    const Case cases[] = {
        {"fade out to nothing", true, 0.8, [](OrbSound& s) { s.fadeOut(2); }, 2, 0.4, 0},
        {"fade out to a volume", true, 1, [](OrbSound& s) { s.fadeOut(1, 0.5); }, 1, 0.75, 0.5},
        {"fade in, not playing", false, 0.3, [](OrbSound& s) { s.fadeIn(); }, 1, 0.5, 1},
        {"fade in between volumes", true, 1, [](OrbSound& s) { s.fadeIn(2, 0.2, 0.6); }, 2, 0.4, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sound = loaded();
        sound->set_volume(c.startVolume);
        if (c.playing) sound->play();
        c.fade(*sound);
        step(c.seconds / 2);
        EXPECT_NEAR(sound->get_volume(), c.halfway, 1e-9);
        EXPECT_NEAR(sound->_transform->volume, c.halfway, 1e-9) << "each step is heard at once";
        step(c.seconds / 2);
        EXPECT_NEAR(sound->get_volume(), c.end, 1e-9);
        // A fade changes the volume alone: a silent sound is not started and one faded to nothing
        // goes on playing.
        EXPECT_EQ(sound->get_playing(), c.playing);
        EXPECT_TRUE(sound->exists);
        // A further second would push the volume on if the tween were still running.
        step(1);
        EXPECT_NEAR(sound->get_volume(), c.end, 1e-9) << "the tween ended with the fade";
        sound->stop();
    }
}

TEST_F(OrbSoundFadeTest, AFadeOutlivingItsSoundObjectWritesNothing) {
    auto sound = loaded();
    sound->play();
    sound->fadeOut(1);
    step(0.25);
    // The fade is a quarter done when its sound goes. The tween still has steps to run and must
    // notice that its target no longer exists.
    sound = nullptr;
    step(0.25);
    step(1);
    // The tween leaves the manager as usual, so an orphaned fade does not stay behind in the list.
    EXPECT_EQ(tweens->manager->_tweens.size(), 0u);
}

}  // namespace orb_sound_test
