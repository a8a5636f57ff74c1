#include "platform/net/URLRequest.h"

namespace platform::net {

CORE_DEFINE_CLASS(URLRequest, "platform.net.URLRequest", core::Object,
                  [](core::ClassInfo& c) { c.field("url", &URLRequest::url); })

}  // namespace platform::net
