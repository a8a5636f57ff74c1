#pragma once
// A small HTTP server on 127.0.0.1 (an ephemeral port) for the tests of the
// URL loader and of its users, serving one connection at a time from a thread
// of the test program.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TestHttpServer {
public:
    struct Reply {
        enum class Kind {
            Whole,     // status, Content-Length and the body
            Unsized,   // status and the body without Content-Length, then the connection closes
            CutShort,  // announces 100 bytes more than it sends, then closes
            Silent,    // reads the request and never answers
        };
        Reply(int status, std::string body, Kind kind = Kind::Whole, std::string headers = {})
            : status(status), body(std::move(body)), kind(kind), headers(std::move(headers)) {}
        int status;
        std::string body;
        Kind kind;
        std::string headers;          // extra header lines, each ending in "\r\n"
        std::string reason = "Test";  // the status line's text after the code
    };
    using Handler = std::function<Reply(const std::string& path)>;

    explicit TestHttpServer(Handler handler);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    std::string url(const std::string& path) const;
    // The paths requested so far.
    std::vector<std::string> paths() const;

    // A port on 127.0.0.1 that nobody listens on.
    static uint16_t closedPort();

private:
    void serve();
    void answer(int connection);

    Handler _handler;
    int _listener = -1;
    uint16_t _port = 0;
    std::atomic<bool> _stopping{false};
    std::vector<int> _silentConnections;
    mutable std::mutex _lock;
    std::vector<std::string> _paths;
    std::thread _thread;
};

}  // namespace testsupport
