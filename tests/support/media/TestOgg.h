#pragma once
// Ogg Vorbis files made at run time for the sound tests.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ToneShape {
    int32_t rate = 44100;
    int32_t channels = 1;
    int64_t frames = 22050;
    double amplitude = 0.5;  // of a sine wave, 0 to 1
    double frequency = 440;
    // Comments of the stream, each "NAME=value".
    std::vector<std::string> comments = {};
    // The Ogg stream's serial number: links of a chained file need their own.
    int serial = 1234;
};

// An Ogg Vorbis file holding a sine tone (the same on every channel).
std::vector<uint8_t> encodeTone(const ToneShape& tone);

}  // namespace testsupport
