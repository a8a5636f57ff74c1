// The Ogg Vorbis decoder on any bytes: samples or an error text. Every
// page's checksum is put right before decoding, so that a mutation reaches
// the packet it changed instead of the page being dropped as damaged.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "../FuzzSupport.h"
#include "platform/media/PcmData.h"

namespace {

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected,
// starting from 0, over the page with its checksum field set to 0.
uint32_t oggCrc(const uint8_t* data, size_t size) {
    uint32_t c = 0;
    for (size_t i = 0; i < size; ++i) {
        c ^= uint32_t(data[i]) << 24;
        for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    }
    return c;
}

// Finds each page ("OggS", a 27-byte header, the segment table and the
// segments it counts) and writes its checksum; a page cut short is left.
void repairPages(std::vector<uint8_t>& bytes) {
    for (size_t at = 0; bytes.size() >= at + 27;) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = bytes[at + 26];
        if (bytes.size() < at + 27 + segments) return;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
        const size_t pageSize = 27 + segments + body;
        if (bytes.size() < at + pageSize) return;
        std::memset(bytes.data() + at + 22, 0, 4);
        const uint32_t crc = oggCrc(bytes.data() + at, pageSize);
        for (int i = 0; i < 4; ++i) bytes[at + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
        at += pageSize;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    std::vector<uint8_t> input(data, data + size);
    repairPages(input);
    std::string error;
    platform::media::SoundTags tags;
    const auto pcm = platform::media::decodeOggVorbis(std::span<const uint8_t>(input), error, &tags);
    if (!pcm && error.empty()) fuzzsupport::broken("a failed decode gave no reason");
    return 0;
}
