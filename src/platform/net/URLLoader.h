#pragma once
// Fetches the text at an http or https address with a GET, without blocking:
// the transfer runs inside the frame hook of the network service, and its end
// comes as events on the main thread, from that hook, never from load():
// "httpStatus" (HTTPStatusEvent) when the server answered, then "complete"
// with the answer in get_data(), or "ioError" (IOErrorEvent) telling what
// went wrong. Every load ends in exactly one of the two unless it is closed.
//
// Failures: other schemes than http and https, connection failures and
// time-outs, HTTP statuses of 400 and above, bodies cut short, answers
// larger than maxAnswerBytes, and answers whose header (status line and
// header lines) is larger than MAX_HEADER_BYTES. Redirects are followed (http
// and https only).
//
// While a load runs, the network service holds a reference to its loader, so
// a loader nobody else keeps still delivers its events.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "platform/events/EventDispatcher.h"
#include "platform/net/URLRequest.h"

namespace platform::net {

class URLLoader : public events::EventDispatcher {
    CORE_CLASS(URLLoader)
public:
    static constexpr int32_t DEFAULT_CONNECT_TIMEOUT_MS = 10000;
    static constexpr int32_t DEFAULT_TIMEOUT_MS = 30000;
    static constexpr size_t MAX_ANSWER_BYTES = size_t{1} << 20;
    static constexpr size_t MAX_HEADER_BYTES = size_t{1} << 16;

    URLLoader() = default;

    // Starts fetching the request's address; a load still running is closed
    // first, and get_data() is empty until the new one completes. Raises
    // core::Error for a null request.
    void load(const core::Ref<URLRequest>& request);
    // Cancels a running load: none of its events comes.
    void close();

    // The answer of the last completed load.
    const std::string& get_data() const noexcept { return _data; }

    // Time-outs for loads started from now on: to have a connection, and for
    // the whole transfer.
    int32_t connectTimeoutMs = DEFAULT_CONNECT_TIMEOUT_MS;
    int32_t timeoutMs = DEFAULT_TIMEOUT_MS;
    // The largest answer taken, for loads started from now on.
    size_t maxAnswerBytes = MAX_ANSWER_BYTES;

    // The network service's frame hook (installed by load): moves transfers
    // on and delivers the events of those that ended. Tests call it directly.
    static void onFrame(int32_t nowMs);

private:
    friend class HttpTransfers;
    std::string _data;
    // Counts loads and closes: an ended transfer delivers its events only if
    // no load or close came after it started.
    uint64_t _loadSerial = 0;
};

}  // namespace platform::net
