#pragma once
// The mixer behind Sound, SoundChannel and SoundMixer: a fixed set of voices,
// each playing one channel's samples, mixed into the audio device's stream.
//
// With an audio device the mix runs on the device's own thread (the audio
// library calls it back); the voices and gains it reads are therefore shared
// state, touched only under `_lock`. The main thread owns the channels (one
// strong reference per busy voice, so a playing channel lives on although
// nobody else holds it) and, from its frame hook, hands finished channels
// their "soundComplete" event.
//
// Headless (no device), nothing is mixed: the frame hook moves every voice
// on by the time the platform clock advanced since the voice last moved, so
// positions, peaks and completion events follow that clock exactly.
//
// Internal to the platform's sound classes; the game uses SoundMixer.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Object.h"
#include "platform/media/PcmData.h"

namespace platform::media {

class SoundChannel;

class MixerEngine {
public:
    static constexpr int32_t kVoiceCount = 32;
    static constexpr int32_t kOutputRate = 44100;
    // Voice positions count ticks: kTicksPerFrame per source frame. A source
    // frame lasts exactly kOutputRate output frames' worth of ticks per rate,
    // and one millisecond of the clock is a whole number of ticks, so mixing
    // and clock-driven advancing are both exact integer steps.
    static constexpr int64_t kTicksPerFrame = int64_t{kOutputRate} * 1000;

    static MixerEngine& instance();
    ~MixerEngine();

    // Starts `channel` (not playing yet) on a free voice at `startMs`, playing
    // `loops` more times from there after the first time; answers false when
    // every voice is busy.
    bool start(SoundChannel& channel, std::shared_ptr<const PcmData> pcm, double startMs, int32_t loops);
    // Frees the channel's voice without an event; its position stays where it was.
    void stop(SoundChannel& channel);
    void stopAll();
    double positionMs(const SoundChannel& channel);
    void peaks(const SoundChannel& channel, double& left, double& right);
    // Pushes the channel's own volume and pan to its voice.
    void applyTransform(const SoundChannel& channel);
    // Gains of the whole mix.
    void setMixGains(float left, float right);

    // The frame hook: advances headless voices to `nowMs` and delivers the
    // completion events of the channels that finished.
    void runFrame(int32_t nowMs);
    // Whether the mixer runs without a device (known once a sound started).
    bool headless();
    // Stops every voice and closes the device; the next start decides anew
    // between a device and headless running.
    void reset();

    // The device's callback: fills `frames` interleaved stereo frames.
    void mix(float* out, size_t frames);

    // Why SDL's audio did not start, said to the person who started the
    // program: `driverVariable` is SDL_AUDIODRIVER's value (null when not
    // set), `drivers` the audio drivers SDL has, `reason` SDL's error.
    static std::string audioStartProblem(const char* driverVariable, const std::vector<std::string>& drivers,
                                         const std::string& reason);

private:
    struct Voice {
        std::shared_ptr<const PcmData> pcm;  // null: the voice is free
        int64_t cursor = 0;                  // ticks into the sound
        int64_t loopStart = 0;               // where each loop starts again
        int64_t loopsLeft = 0;
        float gainLeft = 1, gainRight = 1;
        float peakLeft = 0, peakRight = 0;
        bool finished = false;
    };

    MixerEngine() = default;
    void ensureOpen();
    void openDevice();
    void closeDevice();
    static void advance(Voice& voice, int64_t ticks);
    static void measurePeaks(Voice& voice);
    static void mixVoice(Voice& voice, float* out, size_t frames);
    double positionOf(const Voice& voice) const;
    // Frees a voice (under the lock); answers its channel's reference.
    core::Ref<SoundChannel> release(int32_t index);

    // Shared with the audio thread.
    std::mutex _lock;
    std::array<Voice, kVoiceCount> _voices;
    float _mixLeft = 1, _mixRight = 1;

    // Main thread only.
    std::array<core::Ref<SoundChannel>, kVoiceCount> _owners;
    std::array<int32_t, kVoiceCount> _voiceClockMs{};
    bool _opened = false;
    bool _headless = true;
    uint32_t _device = 0;
};

}  // namespace platform::media
