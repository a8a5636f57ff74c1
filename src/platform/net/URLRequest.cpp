/*
 * Registers URLRequest with its url field, and measures an address's scheme prefix in place,
 * without copying the text.
 */
#include "platform/net/URLRequest.h"

#include <cctype>

namespace platform::net {

CORE_DEFINE_CLASS(URLRequest, "platform.net.URLRequest", core::Object,
                  [](core::ClassInfo& c) { c.field("url", &URLRequest::url); })

size_t httpSchemeLength(std::string_view url) noexcept {
    const auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        // Only the url's side is lowered, so scheme must be lower case; the cast below keeps bytes
        // above 127 from reaching tolower as negative values, which is undefined.
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    if (startsWith("http://")) return 7;
    if (startsWith("https://")) return 8;
    return 0;
}

}  // namespace platform::net
