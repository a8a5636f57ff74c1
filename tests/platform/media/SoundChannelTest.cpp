/*
 * Follows sound channels from play() to their completion event, mostly by moving time with
 * frameAt() and reading position, peaks and event counts. The times given to frameAt() count from
 * the start of the test, not from the previous call, so they must rise within a run. A channel
 * takes one of the mixer's limited places until it completes or is stopped, and only the first of
 * these sends an event. Places and the overall transform are shared by all sounds, which is why
 * tests with several cases call restart() between them. The recycler tests also compare mixed
 * samples and object addresses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Recycler.h"
#include "platform/events/Event.h"
#include "platform/media/MixerEngine.h"
#include "platform/media/SoundChannel.h"
#include "support/media/HeadlessSound.h"

namespace sound_channel_test {

using platform::events::Event;
using platform::media::MixerEngine;
using platform::media::Sound;
using platform::media::SoundChannel;
using platform::media::SoundMixer;
using platform::media::SoundTransform;

class SoundChannelTest : public testsupport::HeadlessSound {
protected:
    // Counts the channel's completion events.
    static std::shared_ptr<int> countCompletions(SoundChannel& channel) {
        // The listener holds its own share of the counter, so an event that arrives after the
        // caller has let go of the count still writes to live memory.
        auto count = std::make_shared<int>(0);
        channel.addEventListener(Event::SOUND_COMPLETE, [count](Event&) { ++*count; });
        return count;
    }
};

TEST_F(SoundChannelTest, PlaysToItsEndOnTheClockAndCompletesOnce) {
    auto sound = tone();  // 500 ms
    auto channel = sound->play();
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(SoundMixer::headless());
    auto completions = countCompletions(*channel);

    EXPECT_EQ(channel->get_position(), 0);
    frameAt(100);
    EXPECT_DOUBLE_EQ(channel->get_position(), 100);
    // One millisecond before the end nothing may have completed; the frame at exactly 500 must
    // complete the channel, and a much later one must not do so again.
    frameAt(499);
    EXPECT_DOUBLE_EQ(channel->get_position(), 499);
    EXPECT_EQ(*completions, 0);
    frameAt(500);
    EXPECT_EQ(*completions, 1);
    EXPECT_DOUBLE_EQ(channel->get_position(), 500);
    frameAt(2000);
    EXPECT_EQ(*completions, 1);
    EXPECT_DOUBLE_EQ(channel->get_position(), 500);
}

TEST_F(SoundChannelTest, LoopsStartAgainFromTheStartTime) {
    struct Case {
        double startTime;
        int32_t loops;
        std::vector<std::pair<int32_t, double>> positions;  // (ms after play, position)
        int32_t completesAt;
    };
    // `loops` counts the extra passes, each running from the start time to the end of the 500 ms
    // tone, so a play lasts (500 - start) * (loops + 1). From 200 with one loop a pass takes 300
    // ms: at 300 the position is back at 200, not 0, at 450 it is 350, and the end comes at 600.
    // With 9999 loops, 10000 passes of 500 ms make 5000000, and the frame at 1100 has to skip two
    // whole passes to land on 100.
    const Case cases[] = {
        {0, 0, {{250, 250}}, 500},
        {0, 2, {{499, 499}, {500, 0}, {600, 100}, {1250, 250}}, 1500},
        {200, 1, {{100, 300}, {300, 200}, {450, 350}}, 600},
        {450, 0, {{20, 470}}, 50},
        {600, 3, {}, 0},  // past the end: nothing plays
        // A long frame passes several loops at once.
        {0, 9999, {{1100, 100}, {1250, 250}}, 5000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.startTime << ", loops " << c.loops);
        restart();
        auto channel = tone()->play(c.startTime, c.loops);
        // A start past the end still yields a channel, and it completes at the first frame, so
        // callers waiting for the event are not left hanging.
        ASSERT_NE(channel, nullptr);
        auto completions = countCompletions(*channel);
        for (auto [at, position] : c.positions) {
            frameAt(at);
            EXPECT_DOUBLE_EQ(channel->get_position(), position) << "at " << at;
        }
        // A play that completes at 0 has no earlier moment at which to check that it is still
        // running.
        if (c.completesAt > 0) {
            frameAt(c.completesAt - 1);
            EXPECT_EQ(*completions, 0);
        }
        frameAt(c.completesAt);
        EXPECT_EQ(*completions, 1);
    }
}

TEST_F(SoundChannelTest, CompletionEventsComeInTheNextApplicationSessionToo) {
    platform::system::Application::shutdown();  // drops every frame hook
    platform::system::Application::useBackend(std::make_unique<platform::system::HeadlessBackend>(clock));
    platform::system::Application::createWindow({}, {});
    // Played after the new window exists, so the channel belongs wholly to the second session.
    auto channel = tone()->play();
    auto completions = countCompletions(*channel);
    frameAt(500);
    EXPECT_EQ(*completions, 1);
}

TEST_F(SoundChannelTest, StopEndsWithoutAnEventAndKeepsThePosition) {
    auto channel = tone()->play();
    auto completions = countCompletions(*channel);
    frameAt(120);
    channel->stop();
    channel->stop();  // a second stop does nothing
    EXPECT_DOUBLE_EQ(channel->get_position(), 120);
    EXPECT_EQ(channel->get_leftPeak(), 0);
    // Well past the tone's natural end at 500: a stopped channel must neither complete late nor
    // move on.
    frameAt(1000);
    EXPECT_EQ(*completions, 0);
    EXPECT_DOUBLE_EQ(channel->get_position(), 120);
}

TEST_F(SoundChannelTest, ChannelsAreLimitedAndFreedByStopAndCompletion) {
    auto sound = tone();
    std::vector<core::Ref<SoundChannel>> channels;
    for (int32_t i = 0; i < SoundMixer::channelCount; ++i) {
        channels.push_back(sound->play());
        ASSERT_NE(channels.back(), nullptr);
    }
    // With every place taken, play() answers null instead of throwing or cutting off an older
    // sound, so callers must check its result.
    EXPECT_EQ(sound->play(), nullptr);
    channels[3]->stop();
    // The stopped channel's place is free at once, with no frame in between, and it is just one
    // place: the play after this one fails again.
    auto replacement = sound->play(0);
    EXPECT_NE(replacement, nullptr);
    EXPECT_EQ(sound->play(), nullptr);
    frameAt(500);  // all complete
    EXPECT_NE(sound->play(), nullptr);
}

TEST_F(SoundChannelTest, AChannelNobodyKeepsStillPlaysAndCompletes) {
    auto completions = std::make_shared<int>(0);
    {
        // The test's only handle goes at the end of this block, long before the sound ends.
        // Something on the mixer's side must hold the channel, or the event would never come and
        // its target would be gone.
        auto channel = tone()->play();
        channel->addEventListener(Event::SOUND_COMPLETE, [completions](Event& e) {
            ++*completions;
            EXPECT_NE(dynamic_cast<SoundChannel*>(e.target), nullptr);
        });
    }
    frameAt(500);
    EXPECT_EQ(*completions, 1);
}

TEST_F(SoundChannelTest, AListenerMayPlayAgainWhenItsSoundCompletes) {
    auto sound = tone();
    int plays = 1;
    // Captures itself by reference to register itself again, which works because every frame that
    // can call it runs before this function returns.
    std::function<void(Event&)> replay = [&](Event&) {
        // Plays from inside the completion event, so the mixer has to cope with a new channel
        // while it is reporting an old one. The count goes 1 to 2 at 500 and 2 to 3 at 1000, each
        // starting another play; at 1500 it goes from 3 to 4 and nothing more is played.
        if (plays++ < 3) sound->play()->addEventListener(Event::SOUND_COMPLETE, replay);
    };
    sound->play()->addEventListener(Event::SOUND_COMPLETE, replay);
    frameAt(500);
    frameAt(1000);
    frameAt(1500);
    EXPECT_EQ(plays, 4);
}

TEST_F(SoundChannelTest, PeaksFollowTheSamplesAndTheTransformAtOnce) {
    auto channel = tone({.channels = 2, .amplitude = 0.5})->play(0, 0, core::make<SoundTransform>(1.0, 0.0));
    EXPECT_EQ(channel->get_leftPeak(), 0);  // nothing has played yet
    frameAt(100);
    EXPECT_NEAR(channel->get_leftPeak(), 0.5, 0.05);
    EXPECT_NEAR(channel->get_rightPeak(), 0.5, 0.05);

    // The right side peaks at 0.5 * 0.5 = 0.25, and the left is silent.
    channel->set_soundTransform(core::make<SoundTransform>(0.5, 1.0));  // half volume, fully right
    frameAt(200);
    EXPECT_EQ(channel->get_leftPeak(), 0);
    EXPECT_NEAR(channel->get_rightPeak(), 0.25, 0.03);

    // Panning halfway left keeps the left side at full level and scales the right by 1 - 0.5, so
    // 0.5 becomes 0.25 there.
    channel->set_soundTransform(core::make<SoundTransform>(1.0, -0.5));
    frameAt(300);
    EXPECT_NEAR(channel->get_leftPeak(), 0.5, 0.05);
    EXPECT_NEAR(channel->get_rightPeak(), 0.25, 0.03);
    frameAt(500);
    EXPECT_EQ(channel->get_leftPeak(), 0);
}

TEST_F(SoundChannelTest, TransformsAreCopiedBothWays) {
    auto given = core::make<SoundTransform>(0.25, -1.0);
    auto channel = tone()->play(0, 0, given);
    given->volume = 1;  // no effect on the channel
    auto read = channel->get_soundTransform();
    EXPECT_EQ(read->volume, 0.25);
    EXPECT_EQ(read->pan, -1.0);
    read->pan = 1;
    // Each read makes a new object. Changing a channel therefore takes a read, a change and a set;
    // writing to the object read is not enough.
    EXPECT_NE(channel->get_soundTransform(), read);
    EXPECT_EQ(channel->get_soundTransform()->pan, -1.0);
    EXPECT_THROW(channel->set_soundTransform(nullptr), core::Error);

    // The same through the reflected properties, as tweens reach them.
    auto mixed = core::make<SoundTransform>();
    core::setProperty(*mixed, "volume", core::Value(0.75));
    core::setProperty(*channel, "soundTransform", core::Value(mixed));
    auto back = core::getProperty(*channel, "soundTransform").as<SoundTransform>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->volume, 0.75);
    EXPECT_EQ(back->pan, 0);

    SoundMixer::set_soundTransform(core::make<SoundTransform>(0.5, 0.25));
    EXPECT_EQ(SoundMixer::get_soundTransform()->volume, 0.5);
    EXPECT_EQ(SoundMixer::get_soundTransform()->pan, 0.25);
    EXPECT_THROW(SoundMixer::set_soundTransform(nullptr), core::Error);
}

TEST_F(SoundChannelTest, StopAllEndsEveryChannelWithoutEvents) {
    auto first = tone()->play();
    auto second = tone()->play();
    auto completions = countCompletions(*first);
    frameAt(50);
    SoundMixer::stopAll();
    // Both tones would have ended at 500, so a channel that had survived stopAll() would show here
    // as an event or a moved position.
    frameAt(1000);
    EXPECT_EQ(*completions, 0);
    EXPECT_DOUBLE_EQ(second->get_position(), 50);
}

// A channel given back to a recycler: taken by play when nobody else holds
// it, and then heard exactly as a new channel would be.
TEST_F(SoundChannelTest, ARecycledChannelPlaysAgainExactlyAsANewOne) {
    auto sound = tone();
    constexpr size_t kFrames = 30000;  // 680 ms: past the end of the play
    // Plays with the same arguments each time, so the recycler handed in is the one thing that
    // differs between the two renderings.
    auto heard = [&](core::Recycler<SoundChannel>& channels) {
        auto channel = sound->play(120, 1, core::make<SoundTransform>(0.6, -0.4), channels);
        EXPECT_NE(channel, nullptr);
        std::vector<float> out(2 * kFrames);
        MixerEngine::instance().mix(out.data(), kFrames);
        return std::make_pair(channel, out);
    };
    // An empty recycler has no channel to offer, so this first rendering comes from a new one and
    // sets the standard.
    core::Recycler<SoundChannel> none(1);
    const auto [fresh, expected] = heard(none);

    restart();
    // A channel with a past: another volume and pan, a listener, stopped
    // halfway.
    core::Ref<SoundChannel> used = sound->play(0, 0, core::make<SoundTransform>(0.2, 0.9));
    auto oldCompletions = countCompletions(*used);
    frameAt(100);
    used->stop();
    // Kept to compare addresses, since the handle itself is moved into the recycler.
    SoundChannel* const reused = used.get();
    core::Recycler<SoundChannel> channels(1);
    ASSERT_TRUE(channels.giveBack(std::move(used)));
    const auto [channel, out] = heard(channels);
    EXPECT_EQ(channel.get(), reused);
    EXPECT_EQ(channels.size(), 0u) << "taken from the recycler";
    // Exact equality is fair because both renderings do the same arithmetic from the same start. A
    // volume of 0.2, a pan of 0.9 or a position of 100 left over from the earlier play would
    // change the samples.
    EXPECT_EQ(out, expected) << "heard sample for sample as on a new channel";
    EXPECT_EQ(channel->get_soundTransform()->volume, 0.6);
    auto completions = countCompletions(*channel);
    frameAt(2000);
    EXPECT_EQ(*completions, 1);
    EXPECT_EQ(*oldCompletions, 0) << "the channel's former listeners are gone";
}

TEST_F(SoundChannelTest, AChannelInUseOrHeldElsewhereIsLeftAlone) {
    auto sound = tone();
    struct Case {
        const char* what;
        // Prepares the channel; answers what keeps it in use.
        std::function<std::shared_ptr<void>(core::Ref<SoundChannel>&)> prepare;
    };
    const Case cases[] = {
        {"still playing", [](core::Ref<SoundChannel>&) { return std::shared_ptr<void>(); }},
        {"held by another handle",
         [](core::Ref<SoundChannel>& used) {
             used->stop();
             return std::make_shared<core::Ref<SoundChannel>>(used);
         }},
        {"held by a weak handle",
         [](core::Ref<SoundChannel>& used) {
             used->stop();
             return std::make_shared<core::WeakRef<SoundChannel>>(used.get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        core::Ref<SoundChannel> used = sound->play();
        SoundChannel* const before = used.get();
        // Must live to the end of the loop body. Dropped earlier, it would free the channel, and
        // play() could rightly take it.
        const std::shared_ptr<void> keep = c.prepare(used);
        core::Recycler<SoundChannel> channels(1);
        // Unlike a channel that is ready for use, this one is handed in while still busy, so
        // play() has to pass over it and make another.
        ASSERT_TRUE(channels.giveBackOnceFree(std::move(used)));
        auto channel = sound->play(0, 0, nullptr, channels);
        ASSERT_NE(channel, nullptr);
        EXPECT_NE(channel.get(), before);
        EXPECT_EQ(channels.size(), 1u) << "still waiting for its holder to let go";
    }

    // Without a free voice nothing plays, and the channel taken goes back.
    restart();
    core::Ref<SoundChannel> used = sound->play();
    used->stop();
    SoundChannel* const before = used.get();
    core::Recycler<SoundChannel> channels(1);
    channels.giveBack(std::move(used));
    std::vector<core::Ref<SoundChannel>> busy;
    // These plays are not given the recycler, so they fill every place and leave the waiting
    // channel where it is.
    for (int32_t i = 0; i < SoundMixer::channelCount; ++i) busy.push_back(sound->play());
    EXPECT_EQ(sound->play(0, 0, nullptr, channels), nullptr);
    // The failed play must not lose the channel: the recycler still hands out the same object
    // afterwards.
    EXPECT_EQ(channels.take().get(), before);
}

}  // namespace sound_channel_test
