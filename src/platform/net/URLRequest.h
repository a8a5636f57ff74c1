#pragma once
// The address a URLLoader fetches (GET only).

#include <string>

#include "core/ClassInfo.h"

namespace platform::net {

class URLRequest : public core::Object {
    CORE_CLASS(URLRequest)
public:
    explicit URLRequest(std::string url = "") : url(std::move(url)) {}
    std::string url;
};

}  // namespace platform::net
