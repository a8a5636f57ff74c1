#pragma once
// A headless application on a manual clock and a mixer that starts empty for
// every test; sounds made of encoded tones.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundMixer.h"
#include "platform/system/Application.h"
#include "support/media/TestOgg.h"

namespace testsupport {

class HeadlessSound : public ::testing::Test {
protected:
    void SetUp() override {
        // The headless backend alone keeps the mixer off the audio device.
        unsetenv("ZV_HEADLESS");
        platform::media::SoundMixer::resetForTests();
        clock = std::make_shared<platform::system::ManualClock>();
        platform::system::Application::useBackend(std::make_unique<platform::system::HeadlessBackend>(clock));
        platform::system::Application::createWindow({}, {});
    }
    void TearDown() override {
        platform::media::SoundMixer::resetForTests();
        platform::system::Application::shutdown();
        setenv("ZV_HEADLESS", "1", 1);
    }
    // Starts again with an empty mixer and the clock at 0.
    void restart() {
        TearDown();
        SetUp();
    }

    static core::Ref<platform::media::Sound> tone(const ToneShape& shape = {}) {
        return platform::media::Sound::fromBytes(encodeTone(shape));
    }
    // Runs the application's frame at `ms` on the clock.
    void frameAt(uint64_t ms) const {
        clock->set(ms);
        platform::system::Application::runFrame();
    }

    std::shared_ptr<platform::system::ManualClock> clock;
};

}  // namespace testsupport
