#pragma once
// The global side of sound: the volume and pan of the whole mix, and the
// mixer's frame hook.
//
// Sounds go out through the SDL audio device. Without one (ZV_HEADLESS or
// the headless backend, or the device cannot be opened)
// nothing is heard, but channels still advance by the platform clock
// (getTimer), once per frame from the frame hook, so positions and
// "soundComplete" events behave as with a device.

#include <cstdint>

#include "core/Object.h"
#include "platform/media/SoundTransform.h"

namespace platform::media {

class SoundMixer {
public:
    // Channels that can play at once; Sound::play answers null beyond.
    static constexpr int32_t channelCount = 32;

    // A copy of the mix's volume and pan.
    static core::Ref<SoundTransform> get_soundTransform();
    // Copies the transform's values and applies them at once. Raises
    // core::Error for null.
    static void set_soundTransform(core::Ref<SoundTransform> transform);

    // Stops every channel, without completion events.
    static void stopAll();

    // Whether sounds play without a device (decided when the first sound plays).
    static bool headless();

    // The frame hook (installed when a sound plays): advances headless
    // channels to `nowMs` and delivers completion events. Tests call it
    // directly.
    static void onFrame(int32_t nowMs);

    // Stops every channel, closes the device and restores the mix's
    // transform; the next sound decides anew between device and headless.
    static void resetForTests();
};

}  // namespace platform::media
