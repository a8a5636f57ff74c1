/*
 * Loads sounds over HTTP from a small local server and checks what their listeners hear and what
 * becomes of channels played before the file is there. load() only starts the work;
 * runFramesUntil() then runs application frames until the outcome has reached the StreamLog. Sound
 * time stands still meanwhile, so however slow the transfer, frameAt() can afterwards check
 * positions to the millisecond. A waiting channel starts when the file arrives, or ends when the
 * load fails.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/events/Event.h"
#include "platform/media/SoundChannel.h"
#include "platform/net/URLRequest.h"
#include "support/TestHttpServer.h"
#include "support/TraceCapture.h"
#include "support/media/HeadlessSound.h"

namespace sound_stream_test {

using platform::events::Event;
using platform::events::IOErrorEvent;
using platform::media::Sound;
using platform::media::SoundChannel;
using platform::media::SoundTransform;
using platform::net::URLRequest;
using testsupport::TestHttpServer;
using Reply = TestHttpServer::Reply;

// What a streamed sound told its listeners, in order ("id3", "complete",
// "ioError: <text>").
struct StreamLog {
    std::vector<std::string> events;
    // The listeners keep a pointer to this log, so it must stay in place for as long as the sound
    // can send events.
    void watch(Sound& sound) {
        for (const char* type : {Event::ID3, Event::COMPLETE}) {
            const std::string name = type;
            sound.addEventListener(name, [this, name](Event&) { events.push_back(name); });
        }
        sound.addEventListener(IOErrorEvent::IO_ERROR, [this](Event& e) {
            // The cast is unchecked and relies on events of this type being IOErrorEvent objects.
            events.push_back(std::string("ioError: ") + static_cast<IOErrorEvent&>(e).text);
        });
    }
};

class SoundStreamTest : public testsupport::HeadlessSound {
protected:
    void SetUp() override {
        // With a proxy set in the environment, requests for the local server could be sent
        // elsewhere.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        HeadlessSound::SetUp();
    }

    // Runs frames (the clock standing still) until `done` or five seconds have passed.
    template <class Done>
    static void runFramesUntil(Done done) {
        // Measured on the real clock, since the sound clock does not move here. Running out of
        // time is not reported, so callers must check the outcome themselves.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            platform::system::Application::runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static std::shared_ptr<int> countCompletions(SoundChannel& channel) {
        auto count = std::make_shared<int>(0);
        channel.addEventListener(Event::SOUND_COMPLETE, [count](Event&) { ++*count; });
        return count;
    }

    core::Ref<URLRequest> request(const std::string& path) const { return core::make<URLRequest>(server.url(path)); }

    // Declared before the server, whose handler reads it: members are built in this order and
    // destroyed in reverse, so the bytes are there for as long as the server is.
    const std::vector<uint8_t> jingle = testsupport::encodeTone({.comments = {"TITLE=Jingle"}});  // 500 ms
    TestHttpServer server{[this](const std::string& path) -> Reply {
        if (path == "/jingle.ogg") return {200, std::string(jingle.begin(), jingle.end())};
        // More than a URL loader takes by default.
        if (path == "/junk.ogg") return {200, std::string((size_t{2} << 20) + 1, 'j')};
        if (path == "/silent.ogg") return {0, "", Reply::Kind::Silent};
        return {404, ""};
    }};
};

TEST_F(SoundStreamTest, ChannelsMadeWhileTheFileTravelsStartWhenItArrives) {
    auto sound = core::make<Sound>();
    StreamLog log;
    log.watch(*sound);
    sound->load(request("/jingle.ogg"));
    EXPECT_TRUE(log.events.empty());  // events never come from load()
    EXPECT_EQ(sound->get_length(), 0);

    // A sound whose file is still travelling hands out a channel at once, and its position reads
    // as the start time until playing begins.
    auto waiting = sound->play(100, 0, core::make<SoundTransform>(0.5));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->get_position(), 100);
    auto completions = countCompletions(*waiting);
    auto cancelled = sound->play();
    auto cancelledCompletions = countCompletions(*cancelled);
    // Stopped while still waiting, this channel must not start when the file arrives, nor
    // complete.
    cancelled->stop();

    runFramesUntil([&] { return !log.events.empty(); });
    // The wait ends at the first event seen, so both must come within one frame, the tags before
    // the completion.
    EXPECT_EQ(log.events, (std::vector<std::string>{Event::ID3, Event::COMPLETE}));
    EXPECT_EQ(sound->get_length(), 500);
    EXPECT_EQ(sound->get_id3()->songName, core::Value("Jingle"));
    EXPECT_EQ(waiting->get_soundTransform()->volume, 0.5);

    // The clock stood at 0 while the file travelled: the channel plays from
    // there, from its start position.
    frameAt(399);
    EXPECT_DOUBLE_EQ(waiting->get_position(), 499);
    EXPECT_EQ(*completions, 0);
    // From 100 to the end of the 500 ms file leaves 400 ms to play.
    frameAt(400);
    EXPECT_EQ(*completions, 1);
    EXPECT_EQ(*cancelledCompletions, 0);
    EXPECT_NE(sound->play(), nullptr);
}

TEST_F(SoundStreamTest, AFileThatCannotBeHadEndsInIoErrorAndEndsTheWaitingChannels) {
    struct Case {
        std::string url;
        std::string error;  // a part of the error text
    };
    const Case cases[] = {
        {server.url("/missing.ogg"), "HTTP status 404"},
        {server.url("/junk.ogg"), "cannot decode"},
        {"http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/jingle.ogg", ""},
        {"file:///etc/hostname", "only http and https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        testsupport::TraceCapture trace;
        auto sound = core::make<Sound>();
        StreamLog log;
        log.watch(*sound);
        sound->load(core::make<URLRequest>(c.url));
        auto channel = sound->play();
        auto completions = countCompletions(*channel);
        runFramesUntil([&] { return !log.events.empty(); });
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0].rfind("ioError: ", 0), 0u);
        EXPECT_NE(log.events[0].find(c.error), std::string::npos) << log.events[0];
        // A waiting channel ends with its normal completion event when the load fails, so code
        // that waits for that event carries on.
        EXPECT_EQ(*completions, 1);
        EXPECT_EQ(trace.lines.size(), 1u);
        EXPECT_TRUE(trace.contains(c.url));
        EXPECT_EQ(sound->get_length(), 0);
        // After the failure there is no file left to wait for, so play() answers null, unlike the
        // call made during the load.
        EXPECT_EQ(sound->play(), nullptr);
    }
}

TEST_F(SoundStreamTest, ANewLoadReplacesTheRunningOneAndDroppingTheSoundEndsIt) {
    auto sound = core::make<Sound>();
    StreamLog log;
    log.watch(*sound);
    // This request gets no answer, which keeps the first load running when the second replaces it.
    // The log then shows the second load's events alone, with no error for the one given up.
    sound->load(request("/silent.ogg"));
    auto channel = sound->play();
    auto completions = countCompletions(*channel);
    sound->load(request("/jingle.ogg"));  // the waiting channel waits for this file now
    runFramesUntil([&] { return !log.events.empty(); });
    EXPECT_EQ(log.events, (std::vector<std::string>{Event::ID3, Event::COMPLETE}));
    frameAt(500);
    EXPECT_EQ(*completions, 1);

    // A listener that answers a failure with another load keeps the channel waiting.
    testsupport::TraceCapture trace;
    auto retried = core::make<Sound>();
    StreamLog retriedLog;
    retriedLog.watch(*retried);
    const auto jingleRequest = request("/jingle.ogg");
    // Registered after the log, so the error is noted before the retry starts. As the new load
    // begins inside the error event, the waiting channels can be ended only once the listeners
    // have had their say.
    retried->addEventListener(IOErrorEvent::IO_ERROR, [&](Event&) { retried->load(jingleRequest); });
    retried->load(request("/missing.ogg"));
    auto patient = retried->play();
    auto patientCompletions = countCompletions(*patient);
    // Three events: the error from the first load, then the tags and the completion from the
    // second.
    runFramesUntil([&] { return retriedLog.events.size() == 3; });
    ASSERT_EQ(retriedLog.events.size(), 3u);
    EXPECT_EQ(retriedLog.events[1], Event::ID3);
    EXPECT_EQ(*patientCompletions, 0);
    // The clock already stood at 500 when the retried file arrived, so its 500 ms end at 1000.
    frameAt(1000);
    EXPECT_EQ(*patientCompletions, 1);

    // A sound that goes while its file travels takes its load with it.
    auto dropped = core::make<Sound>();
    StreamLog droppedLog;
    droppedLog.watch(*dropped);
    dropped->load(request("/jingle.ogg"));
    dropped->play();
    // Lets go of the last handle here; the channel still waiting must not keep the sound alive.
    dropped = nullptr;
    // That nothing happens can only be seen by waiting: 200 ms of real time gives a load that had
    // survived the chance to report.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    runFramesUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_TRUE(droppedLog.events.empty());

    EXPECT_THROW(sound->load(nullptr), core::Error);
}

}  // namespace sound_stream_test
