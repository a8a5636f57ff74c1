// The PNG decoder on any bytes: null or a picture, which encodes and decodes
// again to the same size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "../FuzzSupport.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    using platform::display::PngCodec;
    const core::Ref<platform::display::BitmapData> picture = PngCodec::decode(std::span<const uint8_t>(data, size));
    if (!picture) return 0;
    const std::vector<uint8_t> bytes = PngCodec::encode(*picture);
    const core::Ref<platform::display::BitmapData> again = PngCodec::decode(bytes);
    if (!again || again->get_width() != picture->get_width() || again->get_height() != picture->get_height())
        fuzzsupport::broken("a decoded picture did not encode and decode again");
    return 0;
}
