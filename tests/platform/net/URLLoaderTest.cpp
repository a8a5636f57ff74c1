/*
 * Runs a URLLoader against a test HTTP server and checks which events each kind of answer, failure
 * or interruption leads to. Most tests attach the recording listeners first, then call load(),
 * then call the loader's frame hook in a loop, because events arrive only from that hook. The
 * listeners write into one shared tally, which the expectations read afterwards. Waits are bounded
 * by wall-clock time, so a missing event ends in a failed expectation and not in a hang. Checks
 * that something does not happen keep the hook running for a while longer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/events/HTTPStatusEvent.h"
#include "platform/net/URLLoader.h"
#include "platform/system/Application.h"
#include "support/TestHttpServer.h"

namespace url_loader_test {

using platform::events::Event;
using platform::events::HTTPStatusEvent;
using platform::events::IOErrorEvent;
using platform::net::URLLoader;
using platform::net::URLRequest;
using testsupport::TestHttpServer;
using Reply = TestHttpServer::Reply;

// What a loader told its listeners.
struct Outcome {
    int completes = 0;
    int errors = 0;
    // A list rather than the last value, so that an extra status would show: a followed redirect
    // must give {200}, not {302, 200}.
    std::vector<int32_t> statuses;
    std::string data;
    std::string errorText;
    int ended() const { return completes + errors; }
};

// The listeners share ownership of the Outcome, so it stays valid whichever of the loader and the
// test ends first. They reach the loader through the event's target instead of capturing it, and
// so do not keep it alive themselves. `data` is a copy taken at COMPLETE; get_data() on the loader
// may give something else later.
std::shared_ptr<Outcome> listen(URLLoader& loader) {
    auto outcome = std::make_shared<Outcome>();
    loader.addEventListener(Event::COMPLETE, [outcome](Event& e) {
        ++outcome->completes;
        outcome->data = static_cast<URLLoader*>(e.target)->get_data();
    });
    loader.addEventListener(IOErrorEvent::IO_ERROR, [outcome](Event& e) {
        ++outcome->errors;
        outcome->errorText = static_cast<IOErrorEvent&>(e).text;
    });
    loader.addEventListener(HTTPStatusEvent::HTTP_STATUS, [outcome](Event& e) {
        outcome->statuses.push_back(static_cast<HTTPStatusEvent&>(e).status);
    });
    return outcome;
}

// Runs the network frame hook until `done` or five seconds have passed.
template <class Done>
void pumpUntil(Done done) {
    // Running into the deadline is not reported here. The function just returns, and the caller's
    // expectations have to notice that the event is missing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        URLLoader::onFrame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Always uses up the whole span, which suits checks that no further event arrives.
void pumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        URLLoader::onFrame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class URLLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The requests go straight to the test server.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
    }

    // Loads `url` and waits for its end (and a little more, to catch a second event).
    std::shared_ptr<Outcome> fetch(const std::string& url, int32_t timeoutMs = URLLoader::DEFAULT_TIMEOUT_MS) {
        // This local keeps the loader alive until fetch() returns. The returned Outcome does not
        // depend on it.
        auto loader = core::make<URLLoader>();
        loader->timeoutMs = timeoutMs;
        auto outcome = listen(*loader);
        loader->load(core::make<URLRequest>(url));
        pumpUntil([&] { return outcome->ended() > 0; });
        pumpFor(std::chrono::milliseconds(20));
        return outcome;
    }

    // The reply depends on the path alone, so requests may come in any order and number. The
    // bodies "hello", "earlier" and "reloaded" differ so that a test can tell whose answer a
    // loader holds. A path not listed gets a 404.
    TestHttpServer server{[](const std::string& path) -> Reply {
        if (path == "/ok") return {200, "hello"};
        if (path == "/empty") return {200, ""};
        if (path == "/earlier") return {200, "earlier"};
        if (path == "/reloaded") return {200, "reloaded"};
        if (path == "/missing") return {404, "no such page"};
        if (path == "/broken") return {500, "oops"};
        // The loader sees status 200 here and must still end in an error, so a good status alone
        // does not decide the outcome.
        if (path == "/cut") return {200, "0123456789", Reply::Kind::CutShort};
        // This and the next path sit on both sides of the limit: exactly MAX_ANSWER_BYTES is
        // accepted, one byte more is refused.
        if (path == "/limit") return {200, std::string(URLLoader::MAX_ANSWER_BYTES, 'a')};
        if (path == "/over-limit") return {200, std::string(URLLoader::MAX_ANSWER_BYTES + 1, 'a')};
        // The same oversized body sent as another kind of reply, so that the limit is shown to
        // hold for both.
        if (path == "/over-limit-unsized")
            return {200, std::string(URLLoader::MAX_ANSWER_BYTES + 1, 'a'), Reply::Kind::Unsized};
        if (path == "/moved") return {302, "", Reply::Kind::Whole, "Location: /ok\r\n"};
        // The scheme rule has to hold for redirect targets as well, not just for the URL given to
        // load(). The test expects the 302 to be reported and then an error.
        if (path == "/moved-to-file") return {302, "", Reply::Kind::Whole, "Location: file:///etc/hostname\r\n"};
        if (path == "/silent") return {0, "", Reply::Kind::Silent};
        // The status line alone is far beyond the 65536 bytes allowed for headers, so it has to
        // count towards that limit.
        if (path == "/huge-status-line") {
            Reply reply{200, "hello"};
            reply.reason = std::string(200000, 'x');
            return reply;
        }
        if (path == "/huge-header")
            return {200, "hello", Reply::Kind::Whole, "X-Big: " + std::string(200000, 'x') + "\r\n"};
        if (path == "/large-header")
            return {200, "hello", Reply::Kind::Whole, "X-Big: " + std::string(60000, 'x') + "\r\n"};
        // Each line is short, but 4000 lines of at least 114 bytes make over 456,000 bytes. Only a
        // limit on the sum of all header lines catches this.
        if (path == "/many-headers") {
            std::string headers;
            for (int i = 0; i < 4000; ++i)
                headers += "X-Header-" + std::to_string(i) + ": " + std::string(100, 'x') + "\r\n";
            return {200, "hello", Reply::Kind::Whole, headers};
        }
        return {404, ""};
    }};
};

TEST_F(URLLoaderTest, AnswersEndInCompleteOrIoError) {
    struct Case {
        std::string path;
        bool completes;
        std::string dataOrError;  // the answer, or a part of the error text
        std::vector<int32_t> statuses;
    };
    const Case cases[] = {
        {"/ok", true, "hello", {200}},
        {"/empty", true, "", {200}},
        {"/moved", true, "hello", {200}},
        {"/limit", true, std::string(URLLoader::MAX_ANSWER_BYTES, 'a'), {200}},
        {"/missing", false, "HTTP status 404", {404}},
        {"/broken", false, "HTTP status 500", {500}},
        {"/cut", false, "", {200}},
        {"/over-limit", false, "larger than", {200}},
        {"/over-limit-unsized", false, "larger than", {200}},
        {"/moved-to-file", false, "", {302}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto outcome = fetch(server.url(c.path));
        // Checked for both endings: a load that fails after an answer has begun still reports its
        // status, and just once.
        EXPECT_EQ(outcome->statuses, c.statuses);
        if (c.completes) {
            EXPECT_EQ(outcome->completes, 1);
            EXPECT_EQ(outcome->errors, 0);
            EXPECT_EQ(outcome->data, c.dataOrError);
        } else {
            EXPECT_EQ(outcome->completes, 0);
            EXPECT_EQ(outcome->errors, 1);
            EXPECT_NE(outcome->errorText.find(c.dataOrError), std::string::npos) << outcome->errorText;
            // Whatever part of the text a case names, the error must carry some message.
            EXPECT_NE(outcome->errorText, "");
        }
    }
}

TEST_F(URLLoaderTest, AnAnswerWithHugeHeadersEndsInAnIoErrorThatSaysSo) {
    for (const char* path : {"/huge-status-line", "/huge-header", "/many-headers"}) {
        SCOPED_TRACE(path);
        auto outcome = fetch(server.url(path));
        EXPECT_EQ(outcome->completes, 0);
        // An ASSERT leaves the whole test, so the remaining paths are not tried once one of them
        // gives no error or more than one.
        ASSERT_EQ(outcome->errors, 1);
        EXPECT_EQ(outcome->errorText, "answer header larger than 65536 bytes");
    }
    // Below the cap, an answer with a large header completes.
    auto large = fetch(server.url("/large-header"));
    // The 60000 filler bytes leave about 5500 for the status line and the other headers before
    // 65536 is reached.
    EXPECT_EQ(large->completes, 1);
    EXPECT_EQ(large->data, "hello");
}

TEST_F(URLLoaderTest, ALoaderTakesAnswersUpToItsOwnLimit) {
    // "hello" has 5 bytes: a limit of 5 lets it through and a limit of 4 refuses it, so the limit
    // itself is still allowed. Only the first pair spells out its type; the list's element type is
    // deduced from it.
    for (const auto& [limit, completes] : {std::pair<size_t, bool>{5, true}, {4, false}}) {
        SCOPED_TRACE(limit);
        auto loader = core::make<URLLoader>();
        loader->maxAnswerBytes = limit;
        auto outcome = listen(*loader);
        loader->load(core::make<URLRequest>(server.url("/ok")));  // "hello"
        pumpUntil([&] { return outcome->ended() > 0; });
        EXPECT_EQ(outcome->completes, completes ? 1 : 0);
        if (!completes) {
            // The message has to name this loader's limit, not the general MAX_ANSWER_BYTES.
            EXPECT_NE(outcome->errorText.find("larger than 4 bytes"), std::string::npos);
        }
    }
}

TEST_F(URLLoaderTest, OnlyHttpAndHttpsAreFetched) {
    // Covers other schemes, an upper-case one, and strings with no scheme at all. A bare host or
    // path must be refused too, not completed to an http URL.
    const std::string refused[] = {
        "file:///etc/hostname", "FILE:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "", "/ok",
        "127.0.0.1/ok",
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        auto outcome = fetch(url);
        EXPECT_EQ(outcome->completes, 0);
        EXPECT_EQ(outcome->errors, 1);
        EXPECT_TRUE(outcome->statuses.empty());
        EXPECT_NE(outcome->errorText.find("only http and https"), std::string::npos);
    }
    EXPECT_TRUE(server.paths().empty());
    // The scheme's case does not matter.
    auto outcome = fetch("HTTP://127.0.0.1" + server.url("/ok").substr(16));
    EXPECT_EQ(outcome->data, "hello");
}

TEST_F(URLLoaderTest, ConnectionFailuresAndTimeOutsEndInIoError) {
    // Nothing listens on this port, so no answer begins and no status may be reported.
    auto refused = fetch("http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/ok");
    EXPECT_EQ(refused->errors, 1);
    EXPECT_TRUE(refused->statuses.empty());

    // 300 ms is well inside the five seconds of pumpUntil(), so the loader's own time-out ends the
    // wait.
    auto silent = fetch(server.url("/silent"), 300);
    EXPECT_EQ(silent->errors, 1);
    EXPECT_EQ(silent->completes, 0);
    EXPECT_EQ(silent->errorText, "timed out");
}

// The refused scheme could be reported at once, but load() must not call listeners itself. The
// error waits for the next onFrame(), and a single call is enough to deliver it.
TEST_F(URLLoaderTest, EventsComeFromTheFrameHookOnly) {
    auto loader = core::make<URLLoader>();
    auto outcome = listen(*loader);
    loader->load(core::make<URLRequest>("file:///etc/hostname"));
    EXPECT_EQ(outcome->ended(), 0);
    URLLoader::onFrame(0);
    EXPECT_EQ(outcome->errors, 1);
}

TEST_F(URLLoaderTest, CloseCancelsAndANewLoadReplacesTheRunningOne) {
    auto loader = core::make<URLLoader>();
    // Short enough for the test to wait past it. Closing after 50 ms and pumping for 250 ms more
    // reaches about 300 ms, so a request that was still alive would have reported its time-out by
    // then.
    loader->timeoutMs = 200;
    auto outcome = listen(*loader);
    loader->load(core::make<URLRequest>(server.url("/silent")));
    pumpFor(std::chrono::milliseconds(50));
    loader->close();
    pumpFor(std::chrono::milliseconds(250));  // past the time-out
    EXPECT_EQ(outcome->ended(), 0);

    // The second load() follows at once, while the silent request is still open. The tally needs
    // no reset, since the closed request added nothing to it.
    loader->load(core::make<URLRequest>(server.url("/silent")));
    loader->load(core::make<URLRequest>(server.url("/ok")));
    pumpUntil([&] { return outcome->ended() > 0; });
    pumpFor(std::chrono::milliseconds(250));  // past the replaced load's time-out
    EXPECT_EQ(outcome->completes, 1);
    EXPECT_EQ(outcome->errors, 0);
    EXPECT_EQ(loader->get_data(), "hello");
}

// When the inner block ends, the test holds no reference to the loader and the listeners hold none
// either. The running request has to keep it alive until COMPLETE, where the listener still reads
// the data through the event's target.
TEST_F(URLLoaderTest, ALoaderNobodyKeepsStillCompletes) {
    std::shared_ptr<Outcome> outcome;
    {
        auto loader = core::make<URLLoader>();
        outcome = listen(*loader);
        loader->load(core::make<URLRequest>(server.url("/ok")));
    }
    pumpUntil([&] { return outcome->ended() > 0; });
    EXPECT_EQ(outcome->data, "hello");
}

TEST_F(URLLoaderTest, AListenerMayLoadAgain) {
    auto loader = core::make<URLLoader>();
    auto outcome = listen(*loader);
    const std::string second = server.url("/missing");
    loader->addEventListener(Event::COMPLETE, [&second](Event& e) {
        static_cast<URLLoader*>(e.target)->load(core::make<URLRequest>(second));
    });
    loader->load(core::make<URLRequest>(server.url("/ok")));
    // Waits for the error, not for ended(), which the first COMPLETE would already satisfy. The
    // second load ends in a 404, so the COMPLETE listener does not run again and the chain stops.
    pumpUntil([&] { return outcome->errors > 0; });
    EXPECT_EQ(outcome->completes, 1);
    EXPECT_EQ(outcome->errors, 1);
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/ok", "/missing"}));
}

TEST_F(URLLoaderTest, AStatusListenerThatClosesOrReloadsEndsTheOldRequest) {
    struct Case {
        const char* path;
        bool reload;  // else close
    };
    const Case cases[] = {{"/ok", false}, {"/missing", false}, {"/ok", true}, {"/missing", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << (c.reload ? ", reloaded" : ", closed"));
        auto loader = core::make<URLLoader>();
        auto outcome = listen(*loader);
        // A finished load first gives the loader some data, so that leftovers would be seen later.
        // The tally is then cleared in place, because the listeners keep writing to this same
        // object.
        loader->load(core::make<URLRequest>(server.url("/earlier")));
        pumpUntil([&] { return outcome->ended() > 0; });
        ASSERT_EQ(loader->get_data(), "earlier");
        *outcome = {};

        bool acted = false;
        const std::string reloaded = server.url("/reloaded");
        loader->addEventListener(HTTPStatusEvent::HTTP_STATUS, [&, reload = c.reload](Event&) {
            // The reloaded request raises a status event as well. Without this guard each one
            // would start another load, without end.
            if (acted) return;
            acted = true;
            if (reload)
                loader->load(core::make<URLRequest>(reloaded));
            else
                loader->close();
        });
        loader->load(core::make<URLRequest>(server.url(c.path)));
        // After close() no ending event is due, so only a reload waits for one.
        pumpUntil([&] { return acted && (!c.reload || outcome->ended() > 0); });
        pumpFor(std::chrono::milliseconds(30));  // time for a late event of the old request
        ASSERT_TRUE(acted);
        EXPECT_EQ(outcome->errors, 0) << outcome->errorText;
        if (c.reload) {
            EXPECT_EQ(outcome->completes, 1);
            EXPECT_EQ(outcome->data, "reloaded");
            EXPECT_EQ(loader->get_data(), "reloaded");
        } else {
            EXPECT_EQ(outcome->completes, 0);
            EXPECT_EQ(loader->get_data(), "") << "nothing of the closed request, nothing of the one before";
        }
    }
}

TEST_F(URLLoaderTest, EventsArriveThroughTheApplicationsFrames) {
    using platform::system::Application;
    // Nothing here calls URLLoader::onFrame(), so the events show that runFrame() reaches it. The
    // second round shows that a loader is connected again after a shutdown.
    for (int session = 0; session < 2; ++session) {  // a shutdown drops the hooks
        SCOPED_TRACE(session);
        Application::useBackend(std::make_unique<platform::system::HeadlessBackend>());
        Application::createWindow({}, {});
        auto loader = core::make<URLLoader>();
        auto outcome = listen(*loader);
        loader->load(core::make<URLRequest>(server.url("/ok")));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (outcome->ended() == 0 && std::chrono::steady_clock::now() < deadline) {
            Application::runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(outcome->data, "hello");
        Application::shutdown();
    }
}

TEST_F(URLLoaderTest, ANullRequestIsRefused) {
    auto loader = core::make<URLLoader>();
    // Thrown from load() itself, unlike an unsuitable URL, which is reported later as an IO_ERROR
    // event.
    EXPECT_THROW(loader->load(nullptr), core::Error);
}

}  // namespace url_loader_test
