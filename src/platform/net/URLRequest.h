#pragma once
// The address a URLLoader fetches (GET only).

#include <cstddef>
#include <string>
#include <string_view>

#include "core/ClassInfo.h"

namespace platform::net {

class URLRequest : public core::Object {
    CORE_CLASS(URLRequest)
public:
    explicit URLRequest(std::string url = "") : url(std::move(url)) {}
    std::string url;
};

// The length of a leading "http://" or "https://" (in any case), else 0: the
// only schemes the program fetches or opens.
size_t httpSchemeLength(std::string_view url) noexcept;

}  // namespace platform::net
