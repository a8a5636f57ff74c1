#pragma once
// PNG pictures to and from bitmaps: decoding of asset and embedded pictures,
// and saving a bitmap (a rendered frame, say) as a file.
//
// Decoding takes any colour type and bit depth to 32-bit ARGB in a
// transparent bitmap; colour values are kept as stored (no gamma conversion),
// so pictures read by their exact colours stay exact. Bad data (corrupt,
// truncated, too large) gives null and one trace line, never a crash. The
// memory for the pixels is taken only once the header has been checked
// against the data that follows it: a side of at most BitmapData::kMaxSide,
// at most kMaxPixels in all, and enough compressed data to hold them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

namespace platform::display {

class PngCodec {
public:
    // The most pixels a decoded picture may have (8192 x 8192, 256 MiB):
    // larger pictures are refused.
    static constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

    static core::Ref<BitmapData> decode(std::span<const uint8_t> bytes);
    // The PNG file of a bitmap: RGBA for a transparent bitmap, RGB for an
    // opaque one. Empty (with a trace line) for a bitmap without pixels.
    static std::vector<uint8_t> encode(const BitmapData& bitmap);

    // Reads and decodes a file; null (with a trace line) when it cannot.
    static core::Ref<BitmapData> load(const std::string& path);
    // Writes a temporary file beside `path` and renames it over `path`, so a
    // reader never sees half a picture. Answers whether the file was written.
    static bool save(const BitmapData& bitmap, const std::string& path);
};

}  // namespace platform::display
