// The device side of the mixer: what the audio callback writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/media/MixerEngine.h"
#include "support/media/HeadlessSound.h"

namespace mixer_engine_test {

using platform::media::MixerEngine;
using platform::media::SoundMixer;
using platform::media::SoundTransform;

// Calls the engine's mix() straight from the test, so how far a voice moves depends on the frames
// a test asks for.
class MixerEngineTest : public testsupport::HeadlessSound {
protected:
    // Mixes `frames` output frames; answers the loudest sample of each side.
    static std::pair<float, float> mixPeaks(size_t frames) {
        // The samples are interleaved, left then right, hence two floats a frame. The filler of 99
        // lies far outside the output range, so any sample mix() leaves unwritten turns up as a
        // peak and fails the check.
        std::vector<float> out(frames * 2, 99.0f);
        MixerEngine::instance().mix(out.data(), frames);
        float left = 0, right = 0;
        for (size_t f = 0; f < frames; ++f) {
            left = std::max(left, std::fabs(out[2 * f]));
            right = std::max(right, std::fabs(out[2 * f + 1]));
        }
        return {left, right};
    }
};

TEST_F(MixerEngineTest, MixingAdvancesByTheFramesWrittenAtAnyRate) {
    for (int32_t rate : {44100, 22050, 48000}) {
        SCOPED_TRACE(rate);
        restart();
        // With as many frames as its rate, each tone lasts one second, so 100 ms of output stays
        // well inside it. In that time the 22050 Hz tone moves 2205 of its own frames and the
        // 48000 Hz one 4800; a voice stepping one source frame per output frame would report 200
        // ms for the first.
        auto channel = tone({.rate = rate, .frames = rate})->play();
        mixPeaks(4410);  // 100 ms of output
        EXPECT_NEAR(channel->get_position(), 100, 1e-9);
    }
}

TEST_F(MixerEngineTest, SilenceWithoutVoices) { EXPECT_EQ(mixPeaks(512), std::make_pair(0.0f, 0.0f)); }

TEST_F(MixerEngineTest, ChannelAndMixGainsShapeTheOutput) {
    struct Case {
        double channelVolume, channelPan, mixVolume, mixPan;
        float left, right;
    };
    // The gains multiply. A pan to one side silences the other and leaves its own at full level:
    // amplitude 0.4 at mix volume 0.5 and mix pan -1 gives 0.2 on the left and 0 on the right.
    const Case cases[] = {
        {1, 0, 1, 0, 0.4f, 0.4f},    {0.5, 0, 1, 0, 0.2f, 0.2f}, {1, 1, 1, 0, 0.0f, 0.4f},
        {1, 0, 0.5, -1, 0.2f, 0.0f}, {1, 0, 0, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channelVolume << " " << c.channelPan << " " << c.mixVolume << " "
                                        << c.mixPan);
        restart();
        SoundMixer::set_soundTransform(core::make<SoundTransform>(c.mixVolume, c.mixPan));
        auto channel = tone({.amplitude = 0.4})->play(0, 0, core::make<SoundTransform>(c.channelVolume, c.channelPan));
        auto [left, right] = mixPeaks(2048);
        EXPECT_NEAR(left, c.left, 0.04);
        EXPECT_NEAR(right, c.right, 0.04);
    }
}

TEST_F(MixerEngineTest, VoicesAddUpAndTheMixIsClipped) {
    auto sound = tone({.amplitude = 0.4});
    sound->play();
    const float one = mixPeaks(2048).first;
    // Starting 2048 frames in, where the first voice has got to, lines up the two waves so that
    // their peaks add instead of partly cancelling.
    sound->play(2048.0 * 1000 / 44100);  // in phase with the first
    EXPECT_NEAR(mixPeaks(2048).first, 2 * one, 0.05);
    // Six voices in phase would peak near 6 * 0.4 = 2.4, so the loudest sample is exactly the
    // limit and needs no tolerance.
    for (int i = 0; i < 4; ++i) sound->play(4096.0 * 1000 / 44100);
    EXPECT_EQ(mixPeaks(2048).first, 1.0f);
}

TEST_F(MixerEngineTest, AVoiceMixedToItsEndCompletesAtTheNextFrame) {
    auto channel = tone({.frames = 4410})->play(0, 1);  // 100 ms, twice
    int completions = 0;
    channel->addEventListener(platform::events::Event::SOUND_COMPLETE,
                              [&](platform::events::Event&) { ++completions; });
    std::vector<float> out(2 * 10000);
    MixerEngine::instance().mix(out.data(), 8000);
    // 8000 frames are one whole pass of 4410 and 3590 frames of the second, about 81.4 ms into the
    // tone.
    EXPECT_NEAR(channel->get_position(), (8000 - 4410) * 1000.0 / 44100, 1e-9);
    MixerEngine::instance().mix(out.data(), 10000);
    // The tail after the end is silent.
    EXPECT_EQ(out[2 * 9999], 0.0f);
    // Reaching the end inside mix() sends no event; listeners hear of it from the frame hook. The
    // hook runs at time 0 below, so the completion comes from the frames mixed and not from
    // elapsed time.
    EXPECT_EQ(completions, 0);
    frameAt(0);
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(channel->get_position(), 100);
}

TEST(MixerEngineAudioStartTest, TheProblemNamesWhatWentWrong) {
    const std::vector<std::string> drivers = {"alsa", "dummy"};
    const std::string unset = "; sounds play silently; unset SDL_AUDIODRIVER to let SDL find the sound device";
    struct Case {
        const char* variable;
        std::string reason;
        std::string says;
    };
    // A driver missing from the list is answered with the list, and SDL's own reason is dropped; a
    // listed one is answered with the reason. The advice to unset the variable appears just where
    // a driver is named.
    const Case cases[] = {
        {"bogus", "Audio target 'bogus' not available",
         "no sound: SDL_AUDIODRIVER is set to \"bogus\", which is no audio driver SDL has (it has alsa, dummy)" +
             unset},
        {"alsa", "no card",
         "no sound: SDL_AUDIODRIVER is set to \"alsa\", an audio driver SDL cannot start here (no card)" + unset},
        {"", "no card", "no sound: SDL found no audio driver to start (no card); sounds play silently"},
        {nullptr, "no card", "no sound: SDL found no audio driver to start (no card); sounds play silently"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixerEngine::audioStartProblem(c.variable, drivers, c.reason), c.says) << c.says;
}

}  // namespace mixer_engine_test
