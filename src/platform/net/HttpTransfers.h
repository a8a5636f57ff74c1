#pragma once
// The network service behind URLLoader: one curl multi handle that runs every
// transfer inside the frame hook (no thread of ours), and the events of the
// transfers that ended. Internal to URLLoader.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"

namespace platform::net {

class URLLoader;

class HttpTransfers {
public:
    static HttpTransfers& instance();
    ~HttpTransfers();

    // Starts a GET for `loader` (which has no transfer running).
    void start(URLLoader& loader, const std::string& url);
    // Drops the loader's running transfer, if any, without events.
    void cancel(URLLoader& loader);
    // Moves transfers on; dispatches the events of those that ended.
    void runFrame();

private:
    struct Transfer {
        core::Ref<URLLoader> loader;
        uint64_t serial = 0;
        void* easy = nullptr;  // the curl handle; null for a load refused before it started
        std::string body;
        size_t maxBytes = 0;
        bool tooLarge = false;
        // The header of the answer being received: its bytes so far, and
        // whether it is still coming (from its status line to its blank line).
        size_t headerBytes = 0;
        bool inHeader = true;
        bool headerTooLarge = false;
        bool ended = false;
        int32_t status = 0;  // the HTTP status, 0 when the server never answered
        std::string error;   // empty when the load succeeded
    };

    HttpTransfers();
    void finish(Transfer& transfer, int curlResult);
    void dispose(Transfer& transfer);
    static size_t receive(char* data, size_t size, size_t count, void* transfer);
    static size_t receiveHeader(char* data, size_t size, size_t count, void* transfer);

    void* _multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> _transfers;
};

}  // namespace platform::net
