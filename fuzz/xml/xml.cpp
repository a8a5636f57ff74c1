// The XML reader on any text: a document or core::Error, nothing else.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../FuzzSupport.h"
#include "core/Error.h"
#include "platform/format/XmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    try {
        platform::format::XmlReader::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const core::Error&) {
    }
    return 0;
}
