// curl stays inside this file.

#include "platform/net/HttpTransfers.h"

#include <curl/curl.h>

#include <algorithm>
#include <string_view>

#include "core/Trace.h"
#include "platform/events/Event.h"
#include "platform/events/HTTPStatusEvent.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"

namespace platform::net {

namespace {

// A sixth redirect makes curl give up, and the load ends in an error.
constexpr long kMaxRedirects = 5;

// The class keeps curl's handles as void pointers so that its header needs no curl; these casts
// bring the types back.
CURLM* multiHandle(void* multi) { return static_cast<CURLM*>(multi); }
CURL* easyHandle(void* easy) { return static_cast<CURL*>(easy); }

}  // namespace

HttpTransfers& HttpTransfers::instance() {
    static HttpTransfers transfers;
    return transfers;
}

HttpTransfers::HttpTransfers() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _multi = curl_multi_init();
}

// The order matters: each easy handle has to leave the multi handle before that one is cleaned up,
// and curl's global state goes last.
HttpTransfers::~HttpTransfers() {
    for (auto& transfer : _transfers) dispose(*transfer);
    _transfers.clear();
    if (_multi) curl_multi_cleanup(multiHandle(_multi));
    curl_global_cleanup();
}

size_t HttpTransfers::receive(char* data, size_t size, size_t count, void* transferPointer) {
    auto* transfer = static_cast<Transfer*>(transferPointer);
    const size_t bytes = size * count;
    // Tested before appending, so the body never grows past maxBytes: with a limit of 100 and 90
    // bytes held, 10 more are taken and 11 abort the transfer.
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // anything but `bytes` makes curl abort the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Each header line of each answer (a redirect's included) comes here whole.
size_t HttpTransfers::receiveHeader(char* data, size_t size, size_t count, void* transferPointer) {
    auto* transfer = static_cast<Transfer*>(transferPointer);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        // The status line of the next answer (after a redirect, or after an
        // interim "100 Continue").
        transfer->inHeader = true;
        // Each answer gets the full header allowance; the headers of a chain of redirects are not
        // added up.
        transfer->headerBytes = 0;
    }
    transfer->headerBytes += bytes;
    if (transfer->headerBytes > URLLoader::MAX_HEADER_BYTES) {
        transfer->headerTooLarge = true;
        return 0;  // aborts the transfer
    }
    if (line == "\r\n" || line == "\n") transfer->inHeader = false;
    return bytes;
}

// A load refused here dispatches nothing: its transfer is marked ended with the reason and waits
// in the list for the next runFrame, where listeners hear of it like any other failure.
void HttpTransfers::start(URLLoader& loader, const std::string& url) {
    auto transfer = std::make_unique<Transfer>();
    transfer->loader = core::Ref<URLLoader>(&loader);
    transfer->serial = loader._loadSerial;
    transfer->maxBytes = loader.maxAnswerBytes;
    // curl is given this address below. It stays valid while the list grows or shifts, because the
    // list holds pointers and not the transfers themselves.
    Transfer& t = *transfer;
    _transfers.push_back(std::move(transfer));

    if (httpSchemeLength(url) == 0) {
        t.ended = true;
        t.error = "unsupported address: only http and https can be loaded";
        return;
    }
    CURL* easy = _multi ? curl_easy_init() : nullptr;
    if (!easy) {
        t.ended = true;
        t.error = "the network is not available";
        return;
    }
    t.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Neither the address nor a redirect may reach files or other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // curl reads 0 as its own default here, and as no limit at all for the whole transfer below,
    // so both times are at least 1 ms.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, loader.connectTimeoutMs)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, loader.timeoutMs)));
    // Refuses early an answer that announces too large a size; receive() catches one that
    // announces none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfers::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfers::receiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    // Lets runFrame find the transfer again from a finished curl handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    if (curl_multi_add_handle(multiHandle(_multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        // Cleared so that dispose() does not free the handle a second time.
        t.easy = nullptr;
        t.ended = true;
        t.error = "the network is not available";
    }
}

void HttpTransfers::dispose(Transfer& transfer) {
    if (!transfer.easy) return;
    curl_multi_remove_handle(multiHandle(_multi), easyHandle(transfer.easy));
    curl_easy_cleanup(easyHandle(transfer.easy));
    transfer.easy = nullptr;
}

// Searches only the list. A transfer that runFrame has already taken out for its events is not
// found here; the serial comparison there decides whether it still counts.
void HttpTransfers::cancel(URLLoader& loader) {
    for (auto it = _transfers.begin(); it != _transfers.end(); ++it) {
        if ((*it)->loader.get() != &loader) continue;
        std::unique_ptr<Transfer> transfer = std::move(*it);
        _transfers.erase(it);
        dispose(*transfer);
        return;  // `transfer` may hold the loader's last reference; it goes last
    }
}

// The flags set by the callbacks are tested before curl's general failures, since an abort from a
// callback comes back as a mere write error that would hide the reason. To curl an answer such as
// 404 is a success, so the status is tested last.
void HttpTransfers::finish(Transfer& transfer, int curlResult) {
    transfer.ended = true;
    long status = 0;
    curl_easy_getinfo(easyHandle(transfer.easy), CURLINFO_RESPONSE_CODE, &status);
    transfer.status = static_cast<int32_t>(status);
    const auto result = static_cast<CURLcode>(curlResult);
    // curl refuses a single header line far longer than our cap before we
    // see it, and reports that as running out of memory.
    if (transfer.headerTooLarge || (result == CURLE_OUT_OF_MEMORY && transfer.inHeader)) {
        transfer.error = "answer header larger than " + std::to_string(URLLoader::MAX_HEADER_BYTES) + " bytes";
    } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        transfer.error = "answer larger than " + std::to_string(transfer.maxBytes) + " bytes";
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        transfer.error = "timed out";
    } else if (result != CURLE_OK) {
        transfer.error = curl_easy_strerror(result);
    } else if (status >= 400) {
        transfer.error = "HTTP status " + std::to_string(status);
    }
}

void HttpTransfers::runFrame() {
    if (_transfers.empty()) return;
    if (_multi) {
        int running = 0;
        curl_multi_perform(multiHandle(_multi), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multiHandle(_multi), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Only records the outcome. The handle stays in the multi handle for now, since
            // removing it would invalidate the message being read.
            if (transfer) finish(*transfer, message->data.result);
        }
    }
    std::vector<std::unique_ptr<Transfer>> ended;
    for (auto& transfer : _transfers)
        if (transfer->ended) ended.push_back(std::move(transfer));
    if (ended.empty()) return;
    // The moves above left null pointers behind. They must go before any listener runs, because
    // cancel() dereferences the entries it walks over.
    std::erase(_transfers, nullptr);
    // Outside the transfer list: listeners may load again or close loaders.
    for (auto& transfer : ended) {
        dispose(*transfer);
        URLLoader& loader = *transfer->loader;
        // The loader has moved on to another load since this one began, so this result is dropped
        // without events.
        if (loader._loadSerial != transfer->serial) continue;
        core::guarded("URLLoader", [&] {
            if (transfer->status > 0) {
                events::HTTPStatusEvent statusEvent(events::HTTPStatusEvent::HTTP_STATUS, transfer->status);
                loader.dispatchEvent(statusEvent);
            }
            // A listener of the status may have loaded again or closed.
            if (loader._loadSerial != transfer->serial) return;
            if (transfer->error.empty()) {
                // Stored before the event, so that a listener of "complete" can already read it.
                loader._data = std::move(transfer->body);
                events::Event complete(events::Event::COMPLETE);
                loader.dispatchEvent(complete);
            } else {
                events::IOErrorEvent error(events::IOErrorEvent::IO_ERROR, transfer->error);
                loader.dispatchEvent(error);
            }
        });
    }
}

}  // namespace platform::net
