#pragma once
// A headless mixer that starts empty for every test, and sounds made of
// encoded tones.

#include <gtest/gtest.h>

#include <cstdlib>

#include "TestOgg.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundMixer.h"
#include "platform/system/Application.h"

namespace testsupport {

class HeadlessSound : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZV_HEADLESS", "1", 1);
        platform::media::SoundMixer::resetForTests();
        startMs = platform::system::getTimer();
    }
    void TearDown() override { platform::media::SoundMixer::resetForTests(); }

    static core::Ref<platform::media::Sound> tone(const ToneSpec& spec = {}) {
        return platform::media::Sound::fromBytes(encodeTone(spec));
    }
    // Runs the mixer's frame hook `ms` after the test started.
    void frameAt(int32_t ms) const { platform::media::SoundMixer::onFrame(startMs + ms); }

    int32_t startMs = 0;
};

}  // namespace testsupport
