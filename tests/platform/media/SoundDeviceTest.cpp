// The mixer with an audio device: SDL's dummy driver runs the device thread
// without hardware, so the real callback, its locking and the hand-over of
// completions to the main thread are exercised.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/events/Event.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundMixer.h"
#include "platform/system/Application.h"
#include "support/ScopedEnvironment.h"
#include "support/TraceCapture.h"
#include "support/media/TestOgg.h"

namespace sound_device_test {

using platform::events::Event;
using platform::media::Sound;
using platform::media::SoundMixer;
using platform::system::Application;

class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("ZV_HEADLESS");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SoundMixer::resetForTests();
    }
    void TearDown() override {
        SoundMixer::resetForTests();
        setenv("ZV_HEADLESS", "1", 1);
    }
};

TEST_F(SoundDeviceTest, TheDeviceThreadPlaysSoundsToTheirEnd) {
    // Half a second a pass: the loop back is seen even when a busy machine
    // stalls this thread for a while between two looks.
    auto sound = Sound::fromBytes(testsupport::encodeTone({.frames = 22050}));  // 500 ms
    auto channel = sound->play(0, 1);
    ASSERT_NE(channel, nullptr);
    ASSERT_FALSE(SoundMixer::headless());
    int completions = 0;
    double lastPosition = 0, loudest = 0;
    bool wentBack = false;
    channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (completions == 0 && std::chrono::steady_clock::now() < deadline) {
        SoundMixer::onFrame(0);
        const double position = channel->get_position();
        wentBack |= position < lastPosition;  // the loop
        lastPosition = position;
        loudest = std::max(loudest, channel->get_leftPeak());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(wentBack);
    EXPECT_NEAR(loudest, 0.5, 0.05);
    EXPECT_DOUBLE_EQ(channel->get_position(), 500);
}

// The line about a sound device that did not start is the program's own:
// after its name, as every line of the program's start is.
TEST_F(SoundDeviceTest, AnAudioDriverThatDoesNotStartIsNamedInTheProgramsLine) {
    testsupport::ScopedEnvironment environment;
    environment.set("SDL_AUDIODRIVER", "bogus");
    const std::string previousName = Application::programName();
    Application::setProgramName("zorpvroktz");
    testsupport::TraceCapture trace;
    auto channel = Sound::fromBytes(testsupport::encodeTone({}))->play();
    Application::setProgramName(previousName);
    EXPECT_TRUE(SoundMixer::headless());
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(trace.lines[0].rfind(
                  "zorpvroktz: no sound: SDL_AUDIODRIVER is set to \"bogus\", which is no audio driver SDL has", 0),
              0u)
        << trace.lines[0];
}

}  // namespace sound_device_test
