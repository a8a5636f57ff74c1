// The mixer's voices, the headless clock-driven advance and the audio device.
// SDL stays inside this file.

#include "platform/media/MixerEngine.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Trace.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/LibraryMessages.h"
#include "platform/events/Event.h"
#include "platform/media/SoundChannel.h"
#include "platform/system/Application.h"

namespace platform::media {

namespace {

constexpr int kDeviceFrames = 1024;
// Even at 192000 Hz, the highest rate the decoder lets through, a step of this length is about
// 7.3e17 ticks, well inside int64_t's 9.2e18.
constexpr int64_t kMaxStepMs = 24 * 60 * 60 * 1000;

void runMixerFrameHook(void*, int32_t nowMs) { MixerEngine::instance().runFrame(nowMs); }

constexpr system::FrameHook kMixerFrameHook{runMixerFrameHook, nullptr};

// Runs on SDL's audio thread. A stereo frame is two floats, eight bytes, so 8192 bytes ask for
// 1024 frames; the cast relies on the AUDIO_F32SYS format and two channels openDevice asks for.
void SDLCALL fillAudioDevice(void* engine, Uint8* stream, int bytes) {
    static_cast<MixerEngine*>(engine)->mix(reinterpret_cast<float*>(stream),
                                           static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

bool headlessRequested() {
    if (std::getenv("ZV_HEADLESS")) return true;
    return dynamic_cast<system::HeadlessBackend*>(system::Application::backend()) != nullptr;
}

float pcmSampleAt(const PcmData& pcm, size_t frame, int side) {
    const size_t channels = static_cast<size_t>(pcm.channels);
    const size_t index = frame * channels + (channels > 1 ? static_cast<size_t>(side) : 0);
    return static_cast<float>(pcm.samples[index]) * (1.0f / 32768.0f);
}

}  // namespace

// An empty variable counts as unset. With the variable at "foo" and the drivers alsa and dummy,
// the text lists "alsa, dummy"; for a driver SDL has, it gives `reason` instead.
std::string MixerEngine::audioStartProblem(const char* driverVariable, const std::vector<std::string>& drivers,
                                           const std::string& reason) {
    // A driver the variable chose is named with the variable, which is what
    // the person has to change.
    if (driverVariable && *driverVariable) {
        const std::string chosen = driverVariable;
        const std::string setting = "no sound: SDL_AUDIODRIVER is set to \"" + chosen + "\", ";
        const std::string unset = "; sounds play silently; unset SDL_AUDIODRIVER to let SDL find the sound device";
        if (std::find(drivers.begin(), drivers.end(), chosen) == drivers.end()) {
            std::string known;
            for (const std::string& driver : drivers) known += (known.empty() ? "" : ", ") + driver;
            return setting + "which is no audio driver SDL has (it has " + (known.empty() ? "none" : known) + ")" +
                   unset;
        }
        return setting + "an audio driver SDL cannot start here (" + reason + ")" + unset;
    }
    return "no sound: SDL found no audio driver to start (" + reason + "); sounds play silently";
}

MixerEngine& MixerEngine::instance() {
    static MixerEngine engine;
    return engine;
}

MixerEngine::~MixerEngine() { reset(); }

void MixerEngine::ensureOpen() {
    // The application drops every frame hook when it shuts down; adding ours
    // (again: a hook is kept once) on each start keeps completion events
    // coming in the next session.
    system::Application::addFrameHook(kMixerFrameHook);
    if (_opened) return;
    // Set before the attempt, so a device that fails to open is not tried again at each sound;
    // reset() clears it. _headless stays true unless openDevice succeeds.
    _opened = true;
    _headless = true;
    if (!headlessRequested()) openDevice();
}

void MixerEngine::openDevice() {
    // Without a sound card the sound library says so in many lines of its
    // own; the one line below says it for the player.
    system::LibraryMessages deviceMessages(system::LibraryMessages::Library::Alsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceMessages.finish(false);
        std::vector<std::string> drivers;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
            if (const char* driver = SDL_GetAudioDriver(i)) drivers.emplace_back(driver);
        system::Application::traceAsProgram(audioStartProblem(std::getenv("SDL_AUDIODRIVER"), drivers, SDL_GetError()));
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = fillAudioDevice;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our stream to whatever the device wants.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        deviceMessages.finish(false);
        system::Application::traceAsProgram(std::string("no sound: the audio device cannot be opened (") +
                                            SDL_GetError() + "); sounds play silently");
        // Balances the SDL_InitSubSystem above, which closeDevice would not do, since it returns
        // at once while _device is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    deviceMessages.finish(true);
    _headless = false;
    SDL_PauseAudioDevice(_device, 0);
}

// Must be called without `_lock` held: the close waits for the callback, and the callback's mix()
// takes that lock, so holding it would deadlock.
void MixerEngine::closeDevice() {
    if (_device == 0) return;
    // Waits for a running callback, so no mix outlives the device.
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _device = 0;
}

bool MixerEngine::headless() { return _headless; }

// `pcm` must not be null. A voice is found and filled under one lock, so the audio thread sees it
// either free or complete.
bool MixerEngine::start(SoundChannel& channel, std::shared_ptr<const PcmData> pcm, double startMs, int32_t loops) {
    ensureOpen();
    const int64_t end = static_cast<int64_t>(pcm->frames()) * kTicksPerFrame;
    // One millisecond is rate * 44100 ticks: 500 ms of a 22050 Hz sound is 486202500000 ticks,
    // which is frame 11025. NaN is taken as 0, because clamp would pass it on to an undefined
    // conversion.
    const double wanted = std::isnan(startMs) ? 0.0 : startMs * pcm->rate * double{kOutputRate};
    // Clamped while still a double, since converting a value outside int64_t's range is undefined;
    // a negative start becomes 0 and one past the end becomes the end.
    const int64_t startTicks = static_cast<int64_t>(std::clamp(wanted, 0.0, static_cast<double>(end)));
    const SoundTransform transform(channel._volume, channel._pan);
    std::lock_guard guard(_lock);
    for (int32_t i = 0; i < kVoiceCount; ++i) {
        Voice& voice = _voices[static_cast<size_t>(i)];
        if (voice.pcm) continue;
        voice = Voice{};
        voice.pcm = std::move(pcm);
        voice.cursor = startTicks;
        voice.loopStart = startTicks;
        voice.loopsLeft = std::max(loops, 0);
        // Started at (or past) its end, a sound plays nothing and completes.
        voice.finished = startTicks >= end;
        _owners[static_cast<size_t>(i)] = core::Ref<SoundChannel>(&channel);
        _voiceClockMs[static_cast<size_t>(i)] = system::getTimer();
        channel._voice = i;
        channel._positionMs = positionOf(voice);
        voice.gainLeft = transform.leftGain();
        voice.gainRight = transform.rightGain();
        return true;
    }
    return false;
}

// The caller holds `_lock`, and keeps the returned reference until after unlocking. The position
// is taken before the voice is cleared, as positionOf answers 0 for a free voice; positionMs reads
// the stored value from then on.
core::Ref<SoundChannel> MixerEngine::release(int32_t index) {
    Voice& voice = _voices[static_cast<size_t>(index)];
    core::Ref<SoundChannel> channel = std::move(_owners[static_cast<size_t>(index)]);
    if (channel) {
        channel->_positionMs = positionOf(voice);
        channel->_voice = -1;
    }
    voice = Voice{};
    return channel;
}

void MixerEngine::stop(SoundChannel& channel) {
    if (channel._voice < 0) return;
    core::Ref<SoundChannel> released;
    {
        std::lock_guard guard(_lock);
        released = release(channel._voice);
    }
    // `released` may be the last reference: it goes after the lock.
}

void MixerEngine::stopAll() {
    std::array<core::Ref<SoundChannel>, kVoiceCount> released;
    {
        std::lock_guard guard(_lock);
        for (int32_t i = 0; i < kVoiceCount; ++i)
            if (_voices[static_cast<size_t>(i)].pcm) released[static_cast<size_t>(i)] = release(i);
    }
}

// The order matters: stopAll has let go of `_lock` by the time closeDevice waits for the audio
// thread.
void MixerEngine::reset() {
    stopAll();
    closeDevice();
    _opened = false;
    _headless = true;
}

double MixerEngine::positionOf(const Voice& voice) const {
    if (!voice.pcm) return 0;
    // There are kOutputRate * rate ticks in a millisecond: at 22050 Hz a cursor of 972405000 gives
    // 1 ms.
    return static_cast<double>(voice.cursor) / (double{kOutputRate} * voice.pcm->rate);
}

double MixerEngine::positionMs(const SoundChannel& channel) {
    if (channel._voice < 0) return channel._positionMs;
    std::lock_guard guard(_lock);
    return positionOf(_voices[static_cast<size_t>(channel._voice)]);
}

void MixerEngine::peaks(const SoundChannel& channel, double& left, double& right) {
    left = right = 0;
    if (channel._voice < 0) return;
    std::lock_guard guard(_lock);
    const Voice& voice = _voices[static_cast<size_t>(channel._voice)];
    left = voice.peakLeft;
    right = voice.peakRight;
}

void MixerEngine::applyTransform(const SoundChannel& channel) {
    if (channel._voice < 0) return;
    const SoundTransform transform(channel._volume, channel._pan);
    std::lock_guard guard(_lock);
    Voice& voice = _voices[static_cast<size_t>(channel._voice)];
    voice.gainLeft = transform.leftGain();
    voice.gainRight = transform.rightGain();
}

void MixerEngine::setMixGains(float left, float right) {
    std::lock_guard guard(_lock);
    _mixLeft = left;
    _mixRight = right;
}

// An unfinished voice has its cursor below `end`, a rule mixVoice's indexing depends on. A step
// that breaks it is put right here, by wrapping into the loop or by marking the voice finished.
void MixerEngine::advance(Voice& voice, int64_t ticks) {
    const int64_t end = static_cast<int64_t>(voice.pcm->frames()) * kTicksPerFrame;
    voice.cursor += ticks;
    if (voice.cursor < end) return;
    // With end 100, loopStart 40 and a cursor of 230, the loop is 60 long and wraps is 130 / 60 +
    // 1 = 3: three loops are used up and the cursor lands on 50. With fewer than three left the
    // sound ends instead.
    const int64_t loopLength = end - voice.loopStart;
    if (loopLength > 0 && voice.loopsLeft > 0) {
        // Many loops of a short sound may pass in one long frame.
        const int64_t wraps = (voice.cursor - end) / loopLength + 1;
        if (wraps <= voice.loopsLeft) {
            voice.loopsLeft -= wraps;
            voice.cursor -= wraps * loopLength;
            return;
        }
    }
    voice.cursor = end;
    voice.finished = true;
}

void MixerEngine::measurePeaks(Voice& voice) {
    // The samples one device period would have just played, ending at the
    // current position.
    const PcmData& pcm = *voice.pcm;
    // Device frames converted to source frames: 1024 at 44100 Hz, 512 at 22050 Hz. The minimum of
    // 1 covers rates so low that the division gives 0.
    const size_t window = std::max<size_t>(1, static_cast<size_t>(pcm.rate) * kDeviceFrames / kOutputRate);
    const size_t endFrame = std::min(static_cast<size_t>(voice.cursor / kTicksPerFrame), pcm.frames());
    const size_t startFrame = endFrame > window ? endFrame - window : 0;
    float left = 0, right = 0;
    for (size_t f = startFrame; f < endFrame; ++f) {
        left = std::max(left, std::fabs(pcmSampleAt(pcm, f, 0) * voice.gainLeft));
        right = std::max(right, std::fabs(pcmSampleAt(pcm, f, 1) * voice.gainRight));
    }
    voice.peakLeft = voice.finished ? 0 : left;
    voice.peakRight = voice.finished ? 0 : right;
}

// With a device, mix() moves the voices on the audio thread and this only collects the finished
// ones; headless, it advances them as well.
void MixerEngine::runFrame(int32_t nowMs) {
    std::array<core::Ref<SoundChannel>, kVoiceCount> finished;
    {
        std::lock_guard guard(_lock);
        for (int32_t i = 0; i < kVoiceCount; ++i) {
            Voice& voice = _voices[static_cast<size_t>(i)];
            if (!voice.pcm) continue;
            if (_headless && !voice.finished) {
                int32_t& clockMs = _voiceClockMs[static_cast<size_t>(i)];
                // The clock's count wraps after about 24.8 days; the
                // difference taken on unsigned values stays right.
                const auto elapsedMs =
                    static_cast<int32_t>(static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(clockMs));
                // From 2147483640 to -2147483640 the difference is 16. A voice started after nowMs
                // was taken gives zero or less and keeps its clock, so no time is counted twice.
                if (elapsedMs > 0) {
                    clockMs = nowMs;
                    // A day at most per step keeps the tick count far from overflowing.
                    advance(voice, std::min<int64_t>(elapsedMs, kMaxStepMs) * voice.pcm->rate * kOutputRate);
                }
                measurePeaks(voice);
            }
            // Releasing here frees the voice before the event goes out, so a listener can start
            // another sound on it.
            if (voice.finished) finished[static_cast<size_t>(i)] = release(i);
        }
    }
    // Outside the lock: listeners may start or stop sounds.
    for (auto& channel : finished) {
        if (!channel) continue;
        core::guarded("soundComplete", [&] {
            events::Event event(events::Event::SOUND_COMPLETE);
            channel->dispatchEvent(event);
        });
    }
}

// Adds the voice to `out`, resampled by linear interpolation. The caller holds `_lock` and passes
// an unfinished voice; such a voice has at least one frame, because start marks an empty sound
// finished, so `last` cannot wrap below zero.
void MixerEngine::mixVoice(Voice& voice, float* out, size_t frames) {
    const PcmData& pcm = *voice.pcm;
    const size_t last = pcm.frames() - 1;
    // One output frame moves a 22050 Hz sound by 22050000 ticks, half of kTicksPerFrame, so each
    // source frame spans two output frames.
    const int64_t step = int64_t{pcm.rate} * 1000;
    float peakLeft = 0, peakRight = 0;
    for (size_t f = 0; f < frames && !voice.finished; ++f) {
        const size_t frame = static_cast<size_t>(voice.cursor / kTicksPerFrame);
        const float t = static_cast<float>(voice.cursor % kTicksPerFrame) / static_cast<float>(kTicksPerFrame);
        // The last frame has no successor and is blended with itself.
        const size_t next = std::min(frame + 1, last);
        const float left = (pcmSampleAt(pcm, frame, 0) * (1 - t) + pcmSampleAt(pcm, next, 0) * t) * voice.gainLeft;
        const float right = (pcmSampleAt(pcm, frame, 1) * (1 - t) + pcmSampleAt(pcm, next, 1) * t) * voice.gainRight;
        out[2 * f] += left;
        out[2 * f + 1] += right;
        peakLeft = std::max(peakLeft, std::fabs(left));
        peakRight = std::max(peakRight, std::fabs(right));
        advance(voice, step);
    }
    voice.peakLeft = peakLeft;
    voice.peakRight = peakRight;
}

void MixerEngine::mix(float* out, size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard guard(_lock);
    // A finished voice is skipped but keeps its slot until runFrame releases it, since channels
    // and events belong to the main thread.
    for (Voice& voice : _voices)
        if (voice.pcm && !voice.finished) mixVoice(voice, out, frames);
    // Limiting comes after the sum and the mix gain: two voices at 0.8 under a gain of 0.5 give
    // 0.8 untouched, while at gain 1 their 1.6 is cut to 1.
    for (size_t f = 0; f < frames; ++f) {
        out[2 * f] = std::clamp(out[2 * f] * _mixLeft, -1.0f, 1.0f);
        out[2 * f + 1] = std::clamp(out[2 * f + 1] * _mixRight, -1.0f, 1.0f);
    }
}

}  // namespace platform::media
