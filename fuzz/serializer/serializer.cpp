// The value serialiser's reader on any text: it either raises core::Error or
// answers a value that writes back to a text that reads back the same.

#include "platform/format/Serializer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../FuzzSupport.h"
#include "core/Error.h"
#include "core/Value.h"
#include "platform/format/Unserializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    core::Value value;
    try {
        value = platform::format::Unserializer::run(text);
    } catch (const core::Error&) {
        return 0;
    }
    try {
        const std::string written = platform::format::Serializer::run(value);
        const core::Value again = platform::format::Unserializer::run(written);
        if (platform::format::Serializer::run(again) != written) fuzzsupport::broken("a value did not read back alike");
    } catch (const core::Error&) {
        fuzzsupport::broken("a value that was read could not be written and read again");
    }
    return 0;
}
