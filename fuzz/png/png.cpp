// The PNG decoder on any bytes: null or a picture, which encodes and decodes
// again to the same size. Every chunk's CRC is put right before decoding, so
// that a mutation reaches the chunk it changed instead of dying at the first
// checksum.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "../FuzzSupport.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

namespace {

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Walks the chunks by their lengths and writes each one's CRC (of its type
// and data); stops at the first chunk that runs past the end.
void repairCrcs(std::vector<uint8_t>& bytes) {
    for (size_t at = 8; bytes.size() >= at + 12;) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
        if (length > bytes.size() - at - 12) return;
        const uint32_t crc = crc32(bytes.data() + at + 4, 4 + size_t(length));
        uint8_t* out = bytes.data() + at + 8 + length;
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        at += 12 + size_t(length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    using platform::display::PngCodec;
    std::vector<uint8_t> input(data, data + size);
    repairCrcs(input);
    const core::Ref<platform::display::BitmapData> picture = PngCodec::decode(input);
    if (!picture) return 0;
    const std::vector<uint8_t> bytes = PngCodec::encode(*picture);
    const core::Ref<platform::display::BitmapData> again = PngCodec::decode(bytes);
    if (!again || again->get_width() != picture->get_width() || again->get_height() != picture->get_height())
        fuzzsupport::broken("a decoded picture did not encode and decode again");
    return 0;
}
