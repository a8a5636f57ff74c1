/*
 * Answers HTTP requests on a loopback socket from one thread: serve() accepts a connection and
 * answer() reads the request, records its path, asks the handler and sends the reply. The handler
 * runs on that thread, so what it shares with the test needs its own synchronisation. The recorded
 * paths are guarded by _lock, while the silent connections need no lock because the destructor
 * joins the thread before it reads them.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

namespace {

// Port 0 lets the system pick a free port, which getsockname then reads back. The caller owns the
// descriptor.
int boundSocket(uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

void sendAll(int connection, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client went away
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

TestHttpServer::TestHttpServer(Handler handler) : _handler(std::move(handler)) {
    _listener = boundSocket(_port);
    if (listen(_listener, 16) != 0) throw std::runtime_error("listen");
    // Started last, since serve() uses the listener at once.
    _thread = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer() {
    _stopping = true;
    _thread.join();
    for (int fd : _silentConnections) close(fd);
    close(_listener);
}

uint16_t TestHttpServer::closedPort() {
    uint16_t port = 0;
    close(boundSocket(port));
    return port;
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> TestHttpServer::paths() const {
    std::lock_guard guard(_lock);
    return _paths;
}

void TestHttpServer::serve() {
    while (!_stopping) {
        pollfd waiting{_listener, POLLIN, 0};
        // The 20 ms limit lets an idle loop notice _stopping.
        if (poll(&waiting, 1, 20) <= 0) continue;
        const int connection = accept(_listener, nullptr, nullptr);
        if (connection < 0) continue;
        // Two seconds for each blocked recv or send, so a stalled client cannot hold the only
        // thread, and the destructor's join, forever.
        timeval timeout{2, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        answer(connection);
    }
}

void TestHttpServer::answer(int connection) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t start = request.find(' ') + 1;
    // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, which gives "/a".
    const std::string path = request.substr(start, request.find(' ', start) - start);
    {
        std::lock_guard guard(_lock);
        // Recorded before the reply is sent, so a client that has its answer finds its path in
        // paths().
        _paths.push_back(path);
    }
    const Reply reply = _handler(path);
    if (reply.kind == Reply::Kind::Silent) {
        // Left open so that the client keeps waiting; the destructor closes it.
        _silentConnections.push_back(connection);
        return;
    }
    std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\nConnection: close\r\n" + reply.headers;
    if (reply.kind == Reply::Kind::Whole) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (reply.kind == Reply::Kind::CutShort)
        head += "Content-Length: " + std::to_string(reply.body.size() + 100) + "\r\n";
    sendAll(connection, head + "\r\n" + reply.body);
    close(connection);
}

}  // namespace testsupport
