// The announcer: the spoken kill announcements, the second splash's call and
// the loading chant. The words are spoken by espeak-ng (a program the tool
// runs; the game never needs it), then given the arena announcer's voice: a
// ring-modulated edge, an echo and a low hit under the first word.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Sounds.h"
#include "common/Synth.h"
#include "platform/system/FileSystem.h"

extern char** environ;

namespace tools {

using namespace synth;

namespace {

// Runs espeak-ng with fixed arguments (no shell in between) and answers the
// WAV file's bytes, or nothing when it cannot be run.
std::optional<std::vector<uint8_t>> speak(const std::string& words, const std::string& voice, int32_t speed,
                                          int32_t pitch) {
    const std::filesystem::path wav =
        std::filesystem::temp_directory_path() / ("zv-speech-" + std::to_string(::getpid()) + ".wav");
    const std::string speedText = std::to_string(speed), pitchText = std::to_string(pitch);
    const std::string wavText = wav.string();
    std::vector<std::string> args = {"espeak-ng", "-v", voice, "-s", speedText, "-p", pitchText, "-w", wavText, words};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    auto bytes = platform::system::FileSystem::readBytes(wavText);
    std::error_code ignored;
    std::filesystem::remove(wav, ignored);
    return bytes;
}

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The samples of a 16-bit mono WAV file, resampled to the tools' rate.
std::optional<Buffer> decodeWav(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return std::nullopt;
    uint32_t rate = 0;
    uint16_t channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = le32(bytes.data() + at + 4);
        const uint8_t* body = bytes.data() + at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= bytes.size()) {
            channels = le16(body + 2);
            rate = le32(body + 4);
            bits = le16(body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (bits != 16 || channels != 1 || rate == 0) return std::nullopt;
            // espeak-ng may leave the size open when it streams: read to the end.
            const size_t available = bytes.size() - (at + 8);
            const size_t count = std::min<size_t>(size, available) / 2;
            Buffer in(count);
            for (size_t i = 0; i < count; ++i) in[i] = static_cast<int16_t>(le16(body + 2 * i)) / 32768.0f;
            Buffer out(static_cast<size_t>(static_cast<double>(count) * kRate / rate));
            for (size_t i = 0; i < out.size(); ++i) {
                const double src = static_cast<double>(i) * rate / kRate;
                const size_t k = static_cast<size_t>(src);
                const double f = src - static_cast<double>(k);
                const float a = in[std::min(k, count - 1)], b = in[std::min(k + 1, count - 1)];
                out[i] = static_cast<float>(a + (b - a) * f);
            }
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// The announcer's voice on top of the plain speech.
Buffer announcer(Buffer voice, bool hit) {
    Buffer ring = voice;
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] *= static_cast<float>(std::sin(2 * std::numbers::pi * 70 * static_cast<double>(i) / kRate));
    mixInto(voice, ring, 0, 0.35);
    drive(voice, 2.0);
    echo(voice, 0.13, 0.28, 3);
    if (hit) {
        Buffer boom = sweep(0.5, 110, 35, Wave::Sine, 0.002, 1.5);
        mixInto(boom, noise(0.2, 3000, 200, 0.001, 2), 0, 0.4);
        mixInto(voice, boom, 0, 0.7);
    }
    normalize(voice, 0.9);
    return voice;
}

}  // namespace

bool makeSpokenSounds(AssetWriter& out) {
    struct Line {
        const char* path;
        const char* words;
        int32_t speed, pitch;
        bool hit;
    };
    const Line lines[] = {
        {"assets/sounds/EFFECTS/ddoublekill.ogg", "double kill!", 130, 30, true},
        {"assets/sounds/EFFECTS/tripplekiolld.ogg", "triple kill!", 130, 28, true},
        {"assets/sounds/EFFECTS/KILLINGSPREE.ogg", "killing spree!", 125, 26, true},
        {"assets/sounds/EFFECTS/SNIPERSHOT.ogg", "sniper shot!", 130, 30, true},
        {"assets/sounds/EFFECTS/MATCHPOINT.ogg", "game point!", 120, 24, true},
    };
    for (const Line& line : lines) {
        auto wav = speak(line.words, "en+m3", line.speed, line.pitch);
        if (!wav) return false;
        auto voice = decodeWav(*wav);
        if (!voice) {
            std::fprintf(stderr, "espeak-ng gave no readable speech for \"%s\"\n", line.words);
            return false;
        }
        out.ogg(line.path, announcer(*voice, line.hit), 0.1f);
    }
    {  // The second splash: the name called out over a chime.
        auto wav = speak("yav!", "en+f3", 120, 60);
        auto voice = wav ? decodeWav(*wav) : std::nullopt;
        if (!voice) return false;
        Buffer b = fm(1.4, midiFrequency(86), 3.5, 3, 0.1, 0.002, 2);
        mixInto(b, fm(1.4, midiFrequency(93), 3.5, 2, 0.1, 0.002, 2), 0.12, 0.6);
        mixInto(b, announcer(*voice, false), 0.05, 0.9);
        normalize(b, 0.85);
        out.ogg("assets/sounds/menu/splashYav.ogg", b, 0.1f);
    }
    {  // The loading chant, sung over a climbing arpeggio.
        auto wav = speak("vo ve ra vi ra vi!", "en+m3", 150, 70);
        auto voice = wav ? decodeWav(*wav) : std::nullopt;
        if (!voice) return false;
        Buffer b;
        const int32_t notes[8] = {62, 66, 69, 74, 71, 69, 66, 74};
        for (int32_t k = 0; k < 16; ++k)
            mixInto(b,
                    sweep(0.16, midiFrequency(notes[k % 8] + 12), midiFrequency(notes[k % 8] + 12), Wave::Triangle,
                          0.003, 1.5),
                    k * 0.14, 0.35);
        mixInto(b, announcer(*voice, false), 0.1, 0.9);
        normalize(b, 0.85);
        fadeOut(b, 0.3);
        out.ogg("assets/sounds/LOADINGVOVERAVIRAVI.ogg", b, 0.1f);
    }
    return true;
}

}  // namespace tools
