// The Ogg Vorbis decoder on any bytes: samples or an error text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "../FuzzSupport.h"
#include "platform/media/PcmData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    std::string error;
    platform::media::SoundTags tags;
    const auto pcm = platform::media::decodeOggVorbis(std::span<const uint8_t>(data, size), error, &tags);
    if (!pcm && error.empty()) fuzzsupport::broken("a failed decode gave no reason");
    return 0;
}
