/*
 * Drives the sound front end through its volume, mute, loading, destroying and pausing, sometimes
 * bare and sometimes inside a started headless game. The key and save tests need that game, since
 * key events travel through the stage to the front end held in OrbG::sound. The loading tests put
 * a counting library behind the global asset factory instead, so that repeated requests for one
 * sound show. Flags and list contents are read straight from the objects after each call, so the
 * order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/Reservations.h"
#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/OrbSound.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/util/OrbSave.h"
#include "platform/assets/Assets.h"
#include "platform/events/Event.h"
#include "platform/media/SoundMixer.h"
#include "platform/net/SharedObject.h"
#include "support/HeadlessGame.h"
#include "support/media/TestOgg.h"

namespace sound_front_end_test {

using orb::OrbG;
using orb::system::OrbSound;
using orb::system::frontEnds::SoundFrontEnd;

// Remembers what the front end asked of it.
class SpySound : public OrbSound {
public:
    // Holds the calls in the order they came, so one comparison checks the order and also that
    // nothing else was called.
    std::vector<std::string> calls;
    // The base method is not called, so exists and active stay as the test set them between one
    // front end call and the next.
    OrbSound* pause() override {
        calls.push_back("pause");
        return this;
    }
    OrbSound* resume() override {
        calls.push_back("resume");
        return this;
    }
    void onFocus() override { calls.push_back("focus"); }
    void onFocusLost() override { calls.push_back("focus lost"); }
};

// Says that every asset exists and encodes a new tone at each request, so a request count that
// stays low can only come from sound data being kept by the caller.
class SoundLibrary : public platform::assets::AssetLibrary {
public:
    int requests = 0;
    bool exists(const std::string&, std::optional<platform::assets::AssetType>) const override { return true; }
    core::Ref<platform::media::Sound> getSound(const std::string&) override {
        ++requests;
        return platform::media::Sound::fromBytes(testsupport::encodeTone({}));
    }
};

// Sends only the key-up event, with no key-down before it: the volume and mute keys act on
// release. OrbG must already have a stage, so a world has to be started first.
void releaseKey(uint32_t keyCode) {
    platform::events::KeyboardEvent up(platform::events::KeyboardEvent::KEY_UP, 0, keyCode);
    OrbG::get_stage()->dispatchEvent(up);
}

constexpr uint32_t kZero = 48, kMinus = 189, kPlus = 187, kNumpadPlus = 107;

TEST(SoundFrontEndPrefsTest, VolumeAndMuteComeFromTheSaveSlotOnceAtStart) {
    // A null here means the value is never written to the save. Volume then starts at 0.5 and mute
    // at false. Stored volumes are clamped, so 2 gives 1.0 and -1 gives 0.0, and a stored number
    // counts as mute when it is not zero, as 3 does.
    const struct {
        core::Value volume, mute;
        double expectedVolume;
        bool expectedMute;
    } cases[] = {
        {nullptr, nullptr, 0.5, false}, {0.25, nullptr, 0.25, false}, {2, nullptr, 1.0, false},
        {-1, nullptr, 0.0, false},      {0.75, true, 0.75, true},     {nullptr, 0, 0.5, false},
        {nullptr, 3, 0.5, true},
    };
    for (const auto& c : cases) {
        testsupport::HeadlessGame world;
        {
            // The values must be stored and flushed before world.start, because the front end
            // takes them over at start.
            auto stored = platform::net::SharedObject::getLocal("orb");
            if (!c.volume.isNull()) stored->get_data()->set("volume", c.volume);
            if (!c.mute.isNull()) stored->get_data()->set("mute", c.mute);
            stored->flush();
            platform::net::SharedObject::resetForTests();
        }
        world.start(640, 360, nullptr, 1.0, 60, 60, true);
        SCOPED_TRACE(c.volume.toString() + " / " + c.mute.toString());
        EXPECT_DOUBLE_EQ(OrbG::sound->volume, c.expectedVolume);
        EXPECT_EQ(OrbG::sound->muted, c.expectedMute);

        // The keys change the run, not the save.
        releaseKey(kMinus);
        // The save keeps even an out-of-range value as it was: a stored 2 is still 2 although the
        // run started at 1.0. With nothing stored, the key release adds no entry either.
        EXPECT_EQ(OrbG::save->data->get("volume"), c.volume);
    }
}

TEST(SoundFrontEndTest, TheVolumeIsClampedAndTheHandlerHearsTheAudibleVolume) {
    SoundFrontEnd sound;
    std::vector<double> heard;
    sound.volumeHandler = SoundFrontEnd::VolumeHandler([&](double v) { heard.push_back(v); });
    EXPECT_EQ(sound.set_volume(1.5), 1.0);
    EXPECT_EQ(sound.set_volume(-0.5), 0.0);
    // NaN fails every ordinary comparison, so a plain clamp could let it through; here it has to
    // end as silence.
    EXPECT_EQ(sound.set_volume(std::numeric_limits<double>::quiet_NaN()), 0.0);
    sound.muted = true;
    EXPECT_EQ(sound.set_volume(0.3), 0.3);
    // One entry for each set_volume call; assigning muted directly reports nothing. The last entry
    // is 0.0 although the volume became 0.3, since the handler is told what can be heard.
    EXPECT_EQ(heard, (std::vector<double>{1.0, 0.0, 0.0, 0.0}));
}

TEST(SoundFrontEndTest, VolumeAndMuteKeysStepTheGlobalVolumeWithinItsRange) {
    testsupport::HeadlessGame world;
    world.start(640, 360, nullptr, 1.0, 60, 60, true);
    auto& sound = *OrbG::sound;
    std::vector<double> heard;
    sound.volumeHandler = SoundFrontEnd::VolumeHandler([&](double v) { heard.push_back(v); });

    sound.set_volume(1.0);
    sound.muted = true;
    // Each release takes off 0.1, so ten bring 1.0 down to about 0. The steps add up rounding
    // errors, hence the tolerance below. The first of them also lifts the mute.
    for (int i = 0; i < 10; ++i) releaseKey(kMinus);
    EXPECT_FALSE(sound.muted);
    EXPECT_NEAR(sound.volume, 0.0, 1e-9);
    releaseKey(kMinus);
    releaseKey(kMinus);
    // Exactly zero this time: a step below the range is clamped and leaves no rounding residue.
    EXPECT_EQ(sound.volume, 0.0);
    releaseKey(kPlus);
    releaseKey(kNumpadPlus);
    EXPECT_NEAR(sound.volume, 0.2, 1e-9);

    // Drops what the steps above reported, so only the two mute toggles are counted.
    heard.clear();
    releaseKey(kZero);
    EXPECT_TRUE(sound.muted);
    releaseKey(kZero);
    EXPECT_FALSE(sound.muted);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], 0.0);
    // Muting reported 0.0 and left the volume itself alone, so unmuting reports the same 0.2
    // again.
    EXPECT_NEAR(heard[1], 0.2, 1e-9);

    // A disabled keyboard changes nothing.
    OrbG::keys->enabled = false;
    releaseKey(kZero);
    EXPECT_FALSE(sound.muted);
    // The handler refers to the local heard, which is destroyed before world, so it must be taken
    // off while both are still there.
    sound.volumeHandler = nullptr;
}

TEST(SoundFrontEndTest, SoundDataIsLoadedOncePerId) {
    testsupport::HeadlessGame world;
    auto library = core::make<SoundLibrary>();
    platform::assets::Assets::setDefaultLibraryFactory([library] { return library; });
    SoundFrontEnd sound;
    OrbSound* first = sound.play("assets/sounds/a.ogg");
    OrbSound* second = sound.play("assets/sounds/a.ogg");
    EXPECT_EQ(library->requests, 1);
    // Two plays of one id share the loaded data but get a sound object each, since the first is
    // still in use.
    EXPECT_NE(first, second);
    EXPECT_EQ(sound.list->length, 2);
    EXPECT_TRUE(first->autoDestroy);
    platform::assets::Assets::reset();

    // With nothing to load, nothing is made.
    EXPECT_EQ(sound.load(nullptr, 1, false, false, false, ""), nullptr);
    EXPECT_EQ(sound.list->length, 2);
}

// The room made for as many sounds as the mixer has channels holds them all
// beside a paused loop, and a play asked while every channel is busy: the
// list of sound objects does not grow, and the ledger of room made ahead
// (kept in builds with assertions on) sees no sound past its room.
TEST(SoundFrontEndTest, RoomForEveryChannelHoldsAPausedLoopAndAPlayPastThem) {
    testsupport::HeadlessGame world;
    auto library = core::make<SoundLibrary>();
    platform::assets::Assets::setDefaultLibraryFactory([library] { return library; });
    // Clears the ledger before the front end exists, so that overruns seen at the end belong to
    // this test.
    core::Reservations::startAfresh();
    SoundFrontEnd sound;
    OrbSound* loop = sound.play("assets/sounds/loop.ogg", 1, true);
    loop->pause();
    // One that played and stopped waits for the next play: no more room.
    sound.play("assets/sounds/done.ogg")->stop();
    constexpr int32_t kChannels = platform::media::SoundMixer::channelCount;
    sound.reserve(kChannels);
    // Taken after the reserve and before the first shot; a different capacity later would mean
    // that the list had been reallocated.
    const size_t room = sound.list->members.capacity();

    int32_t playing = 0;
    // Runs kChannels + 1 times, one play more than there are channels. The paused loop takes no
    // channel, or fewer than kChannels shots would play.
    for (int32_t i = 0; i <= kChannels; ++i) playing += sound.play("assets/sounds/shot.ogg")->get_playing() ? 1 : 0;
    EXPECT_EQ(playing, kChannels) << "every channel plays, and the play past them finds none";
    EXPECT_EQ(sound.list->members.capacity(), room);
    EXPECT_EQ(core::Reservations::overruns(), "");
    // One object for the paused loop and one for each of the kChannels + 1 shots, the stopped
    // sound being among those reused.
    EXPECT_EQ(sound.list->members.size(), static_cast<size_t>(kChannels) + 2) << "and no sound object more";
    platform::assets::Assets::reset();
}

TEST(SoundFrontEndTest, AnUnforcedDestroyKeepsTheMusicAndPersistentSounds) {
    SoundFrontEnd sound;
    // playMusic marks its sound persistent, which is what carries it through the unforced destroy
    // below.
    sound.playMusic("assets/music/theme.ogg");
    ASSERT_TRUE(sound.music);
    EXPECT_TRUE(sound.music->persist);
    OrbSound* kept = sound.load("assets/sounds/k.ogg");
    kept->persist = true;
    OrbSound* dropped = sound.load("assets/sounds/d.ogg");

    sound.destroy();
    EXPECT_TRUE(sound.music);
    EXPECT_TRUE(kept->exists);
    EXPECT_FALSE(dropped->exists);
    // A destroyed sound is recycled.
    EXPECT_EQ(sound.load("assets/sounds/e.ogg"), dropped);
    // The same object now stands for another sound, so a pointer kept across a destroy may come to
    // mean something else.
    EXPECT_TRUE(dropped->exists);

    // Forcing ignores persist and also empties the music reference.
    sound.destroy(true);
    EXPECT_FALSE(sound.music);
    EXPECT_FALSE(kept->exists);
}

TEST(SoundFrontEndTest, PausingNeedsTheActiveFlagResumingDoesNot) {
    SoundFrontEnd sound;
    // A new sound object neither exists nor is active until it plays.
    auto active = core::make<SpySound>(), idle = core::make<SpySound>(), gone = core::make<SpySound>();
    // The three spies cover both flags set, only exists set, and neither set.
    active->exists = active->active = true;
    idle->exists = true;
    for (const auto& s : {active, idle, gone}) sound.list->add(core::Ref<OrbSound>(s));
    sound.pause();
    sound.resume();
    sound.onFocusLost();
    // Pausing skips the sound that exists without being active, resuming reaches each one that
    // exists, and the loss of focus is passed to the whole list whatever the flags.
    EXPECT_EQ(active->calls, (std::vector<std::string>{"pause", "resume", "focus lost"}));
    EXPECT_EQ(idle->calls, (std::vector<std::string>{"resume", "focus lost"}));
    EXPECT_EQ(gone->calls, (std::vector<std::string>{"focus lost"}));
}

}  // namespace sound_front_end_test
