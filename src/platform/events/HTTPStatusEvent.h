#pragma once
// The HTTP status of a URL loader's answer, dispatched before its "complete"
// or "ioError" event when the server answered at all.

#include <cstdint>
#include <string>

#include "platform/events/Event.h"

namespace platform::events {

class HTTPStatusEvent : public Event {
public:
    static constexpr const char* HTTP_STATUS = "httpStatus";
    HTTPStatusEvent(std::string type, int32_t status) : Event(std::move(type)), status(status) {}
    int32_t status = 0;
};

}  // namespace platform::events
