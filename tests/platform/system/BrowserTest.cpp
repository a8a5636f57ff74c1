/*
 * Checks which addresses Browser::openUrl hands to the system opener and which it refuses, without
 * starting a program. The fixture installs a launcher that records each argument vector and
 * reports success, so a test can compare openUrl's answer with the recorded launches and the
 * captured trace. Launcher and application are static state shared between tests, so both are put
 * back after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/system/Application.h"
#include "platform/system/Browser.h"
#include "support/TraceCapture.h"

namespace browser_test {

using platform::system::Browser;

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        Browser::setLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        // The launcher holds a pointer to this fixture, which is destroyed after the test; left
        // installed, it would write into a dead object.
        Browser::setLauncher({});
        platform::system::Application::shutdown();
    }
    std::vector<std::vector<std::string>> launched;
};

TEST_F(BrowserTest, OnlyHttpAddressesWithAHostAreOpened) {
    struct Case {
        std::string url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"http://example.org/", true},
        {"https://example.org/scores?name=a&score=3", true},
        {"HTTPS://Example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"example.org", false},
        {"http://", false},
        {"https:///path", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n--flag", false},
        {"-http://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The rows share one fixture, so without this the second accepted address would find two
        // launches recorded instead of one.
        launched.clear();
        testsupport::TraceCapture trace;
        EXPECT_EQ(Browser::openUrl(c.url, "_blank"), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(launched.size(), 1u) << c.url;
            // The opener gets the address as one argument: no shell reads it.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
            EXPECT_TRUE(trace.contains("refused")) << c.url;
            // Control characters never reach the trace.
            for (const auto& line : trace.lines) EXPECT_EQ(line.find('\n'), std::string::npos);
        }
    }
}

TEST_F(BrowserTest, HeadlessRunOpensNothing) {
    platform::system::Application::useBackend(std::make_unique<platform::system::HeadlessBackend>());
    platform::system::Application::createWindow({}, {});
    testsupport::TraceCapture trace;
    // The table above accepts an https address on this host, so the refusal here comes from the
    // headless backend.
    EXPECT_FALSE(Browser::openUrl("https://example.org/"));
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(trace.contains("headless"));
}

}  // namespace browser_test
