#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "platform/net/URLLoader.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFolder.h"
#include "support/TestHttpServer.h"
#include "support/TraceCapture.h"
#include "utilities/HighScoreObject.h"
#include "utilities/HighScoresHandler.h"
#include "utilities/LeaderboardService.h"

namespace leaderboard_test {

using testsupport::TestHttpServer;
using utilities::HighScoreObject;
using utilities::HighScoresHandler;
using utilities::LeaderboardService;
using Reply = TestHttpServer::Reply;

const char* kPrivateKey = "PrivKey0123456789abcdefghijklmnopqrstuvwxyzAB";
const char* kPublicKey = "0123456789abcdef01234567";

using Entries = std::vector<std::pair<std::string, int32_t>>;

Entries entriesOf(const core::Ref<core::Array>& list) {
    Entries out;
    for (const core::Value& v : list->items) {
        auto r = v.as<HighScoreObject>();
        out.emplace_back(r->name.value_or("<none>"), r->score);
    }
    return out;
}

std::string board(const std::string& entry) { return R"({"Quorvel":{"leaderboard":{"entry":)" + entry + "}}}"; }

// What a request told its caller.
struct Outcome {
    int done = 0;
    int errors = 0;
    Entries entries;
    core::Ref<core::Array> list;
    int ended() const { return done + errors; }
};

class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        HighScoresHandler::resetForTests();
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.unset(name);
    }
    void TearDown() override {
        // Let nothing of this test's requests reach the next one.
        pumpFor(std::chrono::milliseconds(20));
        HighScoresHandler::resetForTests();
    }

    void useServer(const TestHttpServer& server) {
        std::string base = server.url("/svc/");
        HighScoresHandler::useServiceForTests(LeaderboardService{server.url("/svc"), kPrivateKey, kPublicKey});
    }

    std::shared_ptr<Outcome> callbacks(HighScoresHandler::DoneCallback& onDone,
                                       HighScoresHandler::ErrorCallback& onError) {
        auto outcome = std::make_shared<Outcome>();
        onDone = [outcome](const core::Ref<core::Array>& list) {
            ++outcome->done;
            outcome->list = list;
            outcome->entries = entriesOf(list);
        };
        onError = [outcome] { ++outcome->errors; };
        return outcome;
    }
    std::shared_ptr<Outcome> fetch() {
        HighScoresHandler::DoneCallback onDone;
        HighScoresHandler::ErrorCallback onError;
        auto outcome = callbacks(onDone, onError);
        HighScoresHandler::getTop5Online(onDone, onError);
        waitFor(*outcome);
        return outcome;
    }
    std::shared_ptr<Outcome> push(const std::string& name, int32_t score) {
        HighScoresHandler::DoneCallback onDone;
        HighScoresHandler::ErrorCallback onError;
        auto outcome = callbacks(onDone, onError);
        HighScoresHandler::pushScoreOnline(name, score, onDone, onError);
        waitFor(*outcome);
        return outcome;
    }

    // Runs the network until the request ended (and a little more, to catch
    // a second end), or five seconds passed.
    static void waitFor(const Outcome& outcome) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (outcome.ended() == 0 && std::chrono::steady_clock::now() < deadline) {
            platform::net::URLLoader::onFrame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pumpFor(std::chrono::milliseconds(30));
    }
    static void pumpFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            platform::net::URLLoader::onFrame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // A new, empty configuration folder as XDG_CONFIG_HOME, with none of the
    // leaderboard's variables set; empty when none could be made.
    std::string freshConfigFolder() {
        const std::string folder = testsupport::freshTestFolder("config").string();
        if (folder.empty()) return {};
        env.set("XDG_CONFIG_HOME", folder);
        for (const char* name : {"ZV_LEADERBOARD_URL", "ZV_LEADERBOARD_PRIVATE_KEY", "ZV_LEADERBOARD_PUBLIC_KEY"})
            env.unset(name);
        return folder;
    }

    void expectNoKeyInTheTrace() {
        for (const auto& line : trace.lines) {
            EXPECT_EQ(line.find(kPrivateKey), std::string::npos) << line;
            EXPECT_EQ(line.find(kPublicKey), std::string::npos) << line;
        }
    }

    testsupport::ScopedEnvironment env;
    testsupport::TraceCapture trace;
};

TEST_F(LeaderboardTest, AddressesKeepOutsideInputInsideItsPathSegment) {
    const LeaderboardService service{"https://scores.example", "PRIV", "abc123"};
    struct Case {
        std::string name;
        int32_t score;
        std::string tail;
    };
    const Case cases[] = {
        {"red fox", 12, "/add/RED%20FOX/12"},         {"RED FOX", -3, "/add/RED%20FOX/-3"},
        {"a/b?c#d%e", 1, "/add/A%2FB%3FC%23D%25E/1"}, {"..", 0, "/add/%2E%2E/0"},
        {"j\xc3\xb6rg", 5, "/add/J%C3%B6RG/5"},       {"x y-z_~.", 2147483647, "/add/X%20Y-Z_~./2147483647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service.addAddress(c.name, c.score), "https://scores.example/lb/PRIV" + c.tail) << c.name;
    }
    const LeaderboardService odd{"http://h", "p/q", "k?"};
    EXPECT_EQ(odd.addAddress("n", 1), "http://h/lb/p%2Fq/add/N/1");
    EXPECT_EQ(odd.listAddress(5, 9999), "http://h/lb/k%3F/json/5/?r=9999");
    EXPECT_EQ(service.listAddress(5, 0), "https://scores.example/lb/abc123/json/5/?r=0");
}

TEST_F(LeaderboardTest, TheServiceComesFromTheEnvironmentOrTheSettingsFile) {
    const std::string config = freshConfigFolder();
    ASSERT_FALSE(config.empty());

    // Nothing configured: off, without a word.
    EXPECT_FALSE(LeaderboardService::fromSettings());
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(LeaderboardService::settingsPath(), config + "/zorpvroktz/leaderboard.conf");

    std::filesystem::create_directories(config + "/zorpvroktz");
    std::ofstream(LeaderboardService::settingsPath()) << "# the board\n url = https://board.example/base/ \n"
                                                      << "private_key=" << kPrivateKey << "  # adds\n"
                                                      << "public_key = " << kPublicKey << "\nother = x\n";
    auto fromFile = LeaderboardService::fromSettings();
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->baseUrl, "https://board.example/base");
    EXPECT_EQ(fromFile->privateKey, kPrivateKey);
    EXPECT_EQ(fromFile->publicKey, kPublicKey);

    // Each variable overrides the file's value.
    env.set("ZV_LEADERBOARD_URL", "http://127.0.0.1:9");
    env.set("ZV_LEADERBOARD_PUBLIC_KEY", "ffff");
    auto overridden = LeaderboardService::fromSettings();
    ASSERT_TRUE(overridden);
    EXPECT_EQ(overridden->baseUrl, "http://127.0.0.1:9");
    EXPECT_EQ(overridden->privateKey, kPrivateKey);
    EXPECT_EQ(overridden->publicKey, "ffff");

    // Settings that cannot work switch the board off, with a reason and
    // without the keys.
    env.set("ZV_LEADERBOARD_PUBLIC_KEY", kPublicKey);
    for (const char* url : {"ftp://board.example", "file:///etc/passwd", "https://board.example/?x=1",
                            "https://board.example/#top", "http://", "https:// space.example", "board.example"}) {
        trace.lines.clear();
        env.set("ZV_LEADERBOARD_URL", url);
        EXPECT_FALSE(LeaderboardService::fromSettings()) << url;
        EXPECT_TRUE(trace.contains("Online leaderboard is off")) << url;
    }
    std::ofstream(LeaderboardService::settingsPath()) << "url = https://board.example\n";
    env.unset("ZV_LEADERBOARD_URL");
    env.unset("ZV_LEADERBOARD_PUBLIC_KEY");
    env.set("ZV_LEADERBOARD_PRIVATE_KEY", kPrivateKey);
    EXPECT_FALSE(LeaderboardService::fromSettings());
    EXPECT_TRUE(trace.contains("needs an address, a private key and a public key"));
    expectNoKeyInTheTrace();
    std::filesystem::remove_all(config);
}

TEST_F(LeaderboardTest, WithoutAServiceNothingIsSentAndTheCallerHearsAtOnce) {
    HighScoresHandler::useServiceForTests(std::nullopt);
    env.set("XDG_CONFIG_HOME", "/nonexistent-zv-config");
    for (const char* name : {"ZV_LEADERBOARD_URL", "ZV_LEADERBOARD_PRIVATE_KEY", "ZV_LEADERBOARD_PUBLIC_KEY"})
        env.unset(name);
    EXPECT_FALSE(HighScoresHandler::onlineBoardAvailable());
    int errors = 0, done = 0;
    HighScoresHandler::pushScoreOnline(
        "ME", 3, [&](const core::Ref<core::Array>&) { ++done; }, [&] { ++errors; });
    HighScoresHandler::getTop5Online([&](const core::Ref<core::Array>&) { ++done; }, [&] { ++errors; });
    HighScoresHandler::getTop5Online(nullptr, nullptr);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(done, 0);
    // The local list works all the same.
    EXPECT_EQ(HighScoresHandler::getTop5Local()->length(), 5);
}

TEST_F(LeaderboardTest, AGoodAnswerGivesTheEntriesInItsOrder) {
    TestHttpServer server([](const std::string&) {
        return Reply(200, board(R"([{"name":"ZED","score":3},{"name":"AMY","score":"42"},{"name":12,"score":41.9},)"
                                R"({"score":-7.9,"rank":1},{"name":null,"score":"  -8x"},{"name":"S","score":"abc"},)"
                                R"({"name":"T"}])"));
    });
    useServer(server);
    auto outcome = fetch();
    EXPECT_EQ(outcome->done, 1);
    EXPECT_EQ(outcome->errors, 0);
    const Entries expected{{"ZED", 3}, {"AMY", 42}, {"12", 41}, {"<none>", -7}, {"<none>", -8}, {"S", 0}, {"T", 0}};
    EXPECT_EQ(outcome->entries, expected);
    EXPECT_EQ(outcome->list, HighScoresHandler::top5Online);
    const auto paths = server.paths();
    ASSERT_EQ(paths.size(), 1u);
    const std::string prefix = std::string("/svc/lb/") + kPublicKey + "/json/5/?r=";
    ASSERT_EQ(paths[0].substr(0, prefix.size()), prefix);
    const int r = std::stoi(paths[0].substr(prefix.size()));
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 9999);
    expectNoKeyInTheTrace();
}

TEST_F(LeaderboardTest, ASingleEntryObjectIsAListOfOne) {
    TestHttpServer server([](const std::string&) { return Reply(200, board(R"({"name":"ONE","score":9})")); });
    useServer(server);
    auto outcome = fetch();
    EXPECT_EQ(outcome->entries, (Entries{{"ONE", 9}}));
}

TEST_F(LeaderboardTest, APushAddsThenFetchesAndEndsOnce) {
    TestHttpServer server([](const std::string& path) {
        if (path.find("/add/") != std::string::npos) return Reply(200, "OK");
        return Reply(200, board(R"([{"name":"RED FOX","score":12}])"));
    });
    useServer(server);
    auto outcome = push("red fox", 12);
    EXPECT_EQ(outcome->done, 1);
    EXPECT_EQ(outcome->errors, 0);
    EXPECT_EQ(outcome->entries, (Entries{{"RED FOX", 12}}));
    const auto paths = server.paths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], std::string("/svc/lb/") + kPrivateKey + "/add/RED%20FOX/12");
    EXPECT_NE(paths[1].find("/json/5/?r="), std::string::npos);

    // A name cannot reach another part of the service.
    push("../../lb/other/add/x?y", 1);
    EXPECT_EQ(server.paths()[2], std::string("/svc/lb/") + kPrivateKey + "/add/..%2F..%2FLB%2FOTHER%2FADD%2FX%3FY/1");
    expectNoKeyInTheTrace();
}

TEST_F(LeaderboardTest, BadAnswersEndInOnErrorOnly) {
    struct Case {
        const char* what;
        Reply reply;
        const char* traceText;
    };
    const std::string huge(platform::net::URLLoader::MAX_ANSWER_BYTES + 10, ' ');
    const Case cases[] = {
        {"not JSON", Reply(200, "<html>busy</html>"), "ERROR: Could not get or parse high scores"},
        {"no board", Reply(200, R"({"Quorvel":{}})"), "ERROR: Could not get or parse high scores"},
        {"null entry", Reply(200, board("null")), "ERROR: Could not get or parse high scores"},
        {"entry not an object", Reply(200, board("[1,2]")), "ERROR: Could not get or parse high scores"},
        {"server error", Reply(500, board("[]")), "ERROR: Could not get high scores"},
        {"cut short", Reply(200, board("[]"), Reply::Kind::CutShort), "ERROR: Could not get high scores"},
        {"huge", Reply(200, huge), "ERROR: Could not get high scores"},
        {"slow", Reply(200, "", Reply::Kind::Silent), "ERROR: Could not get high scores"},
    };
    HighScoresHandler::requestTimeoutMs = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trace.lines.clear();
        TestHttpServer server([&](const std::string&) { return c.reply; });
        useServer(server);
        auto outcome = fetch();
        EXPECT_EQ(outcome->errors, 1);
        EXPECT_EQ(outcome->done, 0);
        EXPECT_TRUE(trace.contains(c.traceText)) << testing::PrintToString(trace.lines);
        expectNoKeyInTheTrace();
    }
    HighScoresHandler::requestTimeoutMs = 10000;
}

// A server that quotes the request (with its key, percent-encoded) and raw
// bytes into a broken answer: the trace tells of the broken answer with
// neither key in any form and nothing but printable text.
TEST_F(LeaderboardTest, ABrokenAnswerThatEchoesTheRequestShowsNoKeyAndOnlyPrintableText) {
    const std::string privateKey = "priv#key/1";
    const std::string publicKey = "pub key/2";
    for (const char* tail : {"\xff\xfe\x01 broken", "\x1b[31m", ""}) {
        SCOPED_TRACE(testing::PrintToString(std::string(tail)));
        trace.lines.clear();
        TestHttpServer server(
            [&](const std::string& path) { return Reply(200, R"({"echo":")" + path + publicKey + tail); });
        HighScoresHandler::useServiceForTests(LeaderboardService{server.url("/svc"), privateKey, publicKey});
        auto outcome = fetch();
        EXPECT_EQ(outcome->errors, 1);
        ASSERT_TRUE(trace.contains("ERROR: Could not get or parse high scores"));
        for (const std::string& line : trace.lines) {
            for (const std::string& key : {privateKey, publicKey})
                for (const std::string& form : {key, LeaderboardService::encodePathSegment(key)})
                    EXPECT_EQ(line.find(form), std::string::npos) << line;
            for (const unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
        }
    }
}

// A score the game's 32-bit integers cannot hold is refused, not wrapped
// into another number: the answer ends in onError like any other bad one.
TEST_F(LeaderboardTest, ScoresOutsideThe32BitRangeAreRefused) {
    struct Case {
        const char* score;
        std::optional<int32_t> taken;
    };
    const Case cases[] = {
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"\"2147483647\"", 2147483647},
        {"\"-2147483648\"", -2147483647 - 1},
        {"2147483647.9", 2147483647},
        {"-2147483648.5", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"\"2147483648\"", std::nullopt},
        {"\"-2147483649\"", std::nullopt},
        {"\"99999999999999999999\"", std::nullopt},
        {"4294967296", std::nullopt},
        {"1e300", std::nullopt},
        {"2147483648.0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        trace.lines.clear();
        TestHttpServer server([&](const std::string&) {
            return Reply(200, board(std::string(R"({"name":"BIG","score":)") + c.score + "}"));
        });
        useServer(server);
        auto outcome = fetch();
        if (c.taken) {
            EXPECT_EQ(outcome->entries, (Entries{{"BIG", *c.taken}}));
        } else {
            EXPECT_EQ(outcome->errors, 1);
            EXPECT_TRUE(trace.contains("outside the 32-bit range")) << testing::PrintToString(trace.lines);
        }
    }
}

// In the settings file a '#' starts a comment only at the start of a line or
// after white space (a key may hold one), and a line that is not a setting is
// told by its number alone: it may hold a key.
TEST_F(LeaderboardTest, SettingsLinesKeepAHashInsideAValueAndTellOfMalformedLines) {
    const std::string config = freshConfigFolder();
    ASSERT_FALSE(config.empty());
    std::filesystem::create_directories(config + "/zorpvroktz");
    std::ofstream(LeaderboardService::settingsPath()) << "#comment\n   # indented comment\n"
                                                      << "url = https://board.example # the board\n"
                                                      << "private_key = ab#cd#\n"
                                                      << "public_key = pub#1\t# read only\n"
                                                      << "private_key ab#secret\n"
                                                      << "= orphan\n"
                                                      << "\n  \n";
    auto service = LeaderboardService::fromSettings();
    ASSERT_TRUE(service);
    EXPECT_EQ(service->baseUrl, "https://board.example");
    EXPECT_EQ(service->privateKey, "ab#cd#");
    EXPECT_EQ(service->publicKey, "pub#1");
    ASSERT_EQ(trace.lines.size(), 1u) << testing::PrintToString(trace.lines);
    EXPECT_NE(trace.lines[0].find("2 lines of"), std::string::npos) << trace.lines[0];
    EXPECT_NE(trace.lines[0].find("the first is line 6"), std::string::npos) << trace.lines[0];
    for (const std::string& line : trace.lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("orphan"), std::string::npos) << line;
    }
    std::filesystem::remove_all(config);
}

// However many lines are bad, a settings file gives one trace line; a path
// that cannot be read as a file says why, and never waits on it.
TEST_F(LeaderboardTest, ASettingsFileIsToldOfOnceAndWhatIsNoFileSaysWhy) {
    const std::string config = freshConfigFolder();
    ASSERT_FALSE(config.empty());
    std::filesystem::create_directories(config + "/zorpvroktz");
    const std::string path = LeaderboardService::settingsPath();

    std::string bad = "url = https://board.example\n";
    while (bad.size() < 64 * 1024 - 2) bad += "x\n";
    std::ofstream(path) << bad;
    EXPECT_FALSE(LeaderboardService::fromSettings());
    ASSERT_EQ(trace.lines.size(), 2u) << "the bad lines, then the board being off";
    EXPECT_NE(trace.lines[0].find("32753 lines of"), std::string::npos) << trace.lines[0];
    EXPECT_NE(trace.lines[0].find("the first is line 2)"), std::string::npos) << trace.lines[0];

    const std::string link = config + "/zorpvroktz/loop";
    const struct {
        const char* what;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(path); }, "a folder"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "a named pipe"},
        {"a device", [&] { std::filesystem::create_symlink("/dev/null", path); }, "a device"},
        {"a loop",
         [&] {
             std::filesystem::create_symlink(path, link);
             std::filesystem::create_symlink(link, path);
         },
         "a loop of symbolic links"},
        {"too large", [&] { std::ofstream(path) << std::string(64 * 1024 + 1, '#'); }, "larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        std::filesystem::remove(link);
        c.make();
        trace.lines.clear();
        EXPECT_FALSE(LeaderboardService::fromSettings());
        ASSERT_EQ(trace.lines.size(), 1u) << testing::PrintToString(trace.lines);
        EXPECT_NE(trace.lines[0].find("ignoring the settings file " + path + " (" + c.why), std::string::npos)
            << trace.lines[0];
    }
    std::filesystem::remove_all(config);
}

TEST_F(LeaderboardTest, AFailingAddAsksForNoListAndEndsInOnError) {
    TestHttpServer server([](const std::string&) { return Reply(503, "down"); });
    useServer(server);
    auto outcome = push("ME", 1);
    EXPECT_EQ(outcome->errors, 1);
    EXPECT_EQ(outcome->done, 0);
    EXPECT_EQ(server.paths().size(), 1u);
    EXPECT_TRUE(trace.contains("ERROR: Could not send the high score"));
}

TEST_F(LeaderboardTest, AnUnreachableServiceEndsInOnError) {
    HighScoresHandler::useServiceForTests(LeaderboardService{
        "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()), kPrivateKey, kPublicKey});
    EXPECT_EQ(fetch()->errors, 1);
    EXPECT_EQ(push("ME", 1)->errors, 1);
    expectNoKeyInTheTrace();
}

TEST_F(LeaderboardTest, ARaisingOnDoneIsNotAlsoAnError) {
    TestHttpServer server([](const std::string&) { return Reply(200, board(R"([{"name":"A","score":1}])")); });
    useServer(server);
    int done = 0, errors = 0;
    HighScoresHandler::getTop5Online(
        [&](const core::Ref<core::Array>&) {
            ++done;
            throw core::Error("the page broke");
        },
        [&] { ++errors; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (done == 0 && std::chrono::steady_clock::now() < deadline) {
        platform::net::URLLoader::onFrame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(trace.contains("the page broke"));
}

TEST_F(LeaderboardTest, AnAnswerBuildsABoundedList) {
    std::string many = "[";
    for (int i = 0; i < 150; ++i)
        many += std::string(i ? "," : "") + R"({"name":"N","score":)" + std::to_string(i) + "}";
    many += "]";
    TestHttpServer server([&](const std::string&) { return Reply(200, board(many)); });
    useServer(server);
    auto outcome = fetch();
    ASSERT_EQ(outcome->done, 1);
    EXPECT_EQ(outcome->entries.size(), static_cast<size_t>(HighScoresHandler::kMaxOnlineEntries));
    EXPECT_EQ(outcome->entries.back().second, HighScoresHandler::kMaxOnlineEntries - 1);
    EXPECT_TRUE(trace.contains("the first 100 are kept"));
}

TEST_F(LeaderboardTest, CallbacksMayBeLeftOut) {
    TestHttpServer server([](const std::string&) { return Reply(200, "not json"); });
    useServer(server);
    HighScoresHandler::getTop5Online();
    pumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(trace.contains("ERROR: Could not get or parse high scores"));
    ASSERT_TRUE(HighScoresHandler::top5Online);
    EXPECT_EQ(HighScoresHandler::top5Online->length(), 0);
}

}  // namespace leaderboard_test
