// Recording the keyboard frame by frame, the text of a recording, playing it
// back, and a whole run replayed into a fresh one.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbObject.h"
#include "orb/OrbState.h"
#include "orb/input/keyboard/OrbKey.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/frontEnds/InputFrontEnd.h"
#include "orb/system/replay/FrameRecord.h"
#include "orb/system/replay/OrbReplay.h"
#include "support/HeadlessGame.h"
#include "support/TraceCapture.h"

namespace orb_replay_test {

using orb::OrbG;
using orb::input::keyboard::OrbKey;
using orb::input::keyboard::OrbKeyboard;
using orb::system::replay::CodeValuePair;
using orb::system::replay::FrameRecord;
using orb::system::replay::MouseRecord;
using orb::system::replay::OrbReplay;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

Pairs pairsOf(const FrameRecord& record) {
    Pairs out;
    if (record.keys)
        for (const auto& pair : *record.keys) out.emplace_back(pair->code, pair->value);
    return out;
}

// The frames of the records a recording holds, in its order.
std::vector<int32_t> framesOf(const OrbReplay& replay) {
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < replay.frameCount; ++i) frames.push_back(replay._frames->at(static_cast<size_t>(i))->frame);
    return frames;
}

// A fresh keyboard as OrbG::keys and the only input device.
class OrbReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previousKeys = OrbG::keys;
        _previousInputs = OrbG::inputs->list;
        OrbG::keys = keys;
        OrbG::inputs->list.clear();
        OrbG::inputs->add(keys);
    }
    void TearDown() override {
        OrbG::keys = _previousKeys;
        OrbG::inputs->list = _previousInputs;
    }
    void hold(int32_t code, int32_t status) { keys->_keyList[static_cast<size_t>(code)]->current = status; }
    int32_t status(int32_t code) const { return keys->_keyList[static_cast<size_t>(code)]->current; }

    core::Ref<OrbKeyboard> keys = core::make<OrbKeyboard>();
    OrbReplay replay;

private:
    core::Ref<OrbKeyboard> _previousKeys;
    std::vector<orb::system::frontEnds::InputFrontEnd::Entry> _previousInputs;
};

TEST_F(OrbReplayTest, RecordingKeepsFramesWithKeysAndCountsTheRest) {
    replay.create(42);
    EXPECT_EQ(replay.save(), std::nullopt);
    replay.recordFrame();  // nothing held
    hold(OrbKey::RIGHT, OrbKey::JUST_PRESSED);
    hold(OrbKey::UP, OrbKey::PRESSED);
    replay.recordFrame();
    EXPECT_EQ(replay.frame, 2);
    ASSERT_EQ(replay.frameCount, 1);
    EXPECT_EQ(replay._frames->at(0)->frame, 1);
    EXPECT_EQ(pairsOf(*replay._frames->at(0)), (Pairs{{38, 1}, {39, 2}}));
    EXPECT_EQ(replay.save(), std::optional<std::string>("42\n1k38:1,39:2m\n"));

    // A new recording forgets the old one.
    replay.create(7);
    EXPECT_EQ(replay.frameCount, 0);
    EXPECT_EQ(replay.frame, 0);
}

TEST_F(OrbReplayTest, ALineHoldsTheFrameTheKeysAndTheMouse) {
    FrameRecord record;
    record.create(120.9, FrameRecord::Keys{core::make<CodeValuePair>(37, 2), core::make<CodeValuePair>(38, 1)});
    EXPECT_EQ(record.save(), "120k37:2,38:1m");
    record.mouse = core::make<MouseRecord>(15, 200, 1, 0);
    EXPECT_EQ(record.save(), "120k37:2,38:1m15,200,1,0");
    record.mouse->set(15.25, -3e12);
    EXPECT_EQ(record.save(), "120k37:2,38:1m15.25,-3e+12,1,0");
    record.create(-0.5, FrameRecord::Keys{});
    EXPECT_EQ(record.save(), "-1km");
}

TEST_F(OrbReplayTest, LinesReadLeniently) {
    const struct {
        const char* line;
        int32_t frame;
        std::optional<Pairs> keys;
        std::optional<std::vector<double>> mouse;
    } cases[] = {
        {"5k65:1m", 5, Pairs{{65, 1}}, std::nullopt},
        {"5k65,65:1:2m", 5, std::nullopt, std::nullopt},
        {"5k65:x,:4m", 5, Pairs{{65, 0}, {0, 4}}, std::nullopt},
        {"5k65:1m1,2,3", 5, Pairs{{65, 1}}, std::nullopt},
        {"5km1,2,3,4,5", 5, std::nullopt, std::vector<double>{1, 2, 3, 4}},
        {"5km15.5,a,0x10,-7", 5, std::nullopt, std::vector<double>{15, 0, 16, -7}},
        {"0x1Fk", 31, std::nullopt, std::nullopt},
        {"-7k1:1", -7, Pairs{{1, 1}}, std::nullopt},
        {"abc", 0, std::nullopt, std::nullopt},
        {"9k1:1k2:2m", 9, Pairs{{1, 1}}, std::nullopt},
        {"9k1:1m1,2,3,4m5", 9, Pairs{{1, 1}}, std::vector<double>{1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        FrameRecord record;
        record.load(c.line);
        EXPECT_EQ(record.frame, c.frame) << c.line;
        EXPECT_EQ(record.keys.has_value(), c.keys.has_value()) << c.line;
        if (c.keys) {
            EXPECT_EQ(pairsOf(record), *c.keys) << c.line;
        }
        EXPECT_EQ(record.mouse != nullptr, c.mouse.has_value()) << c.line;
        if (c.mouse && record.mouse) {
            EXPECT_EQ((std::vector<double>{record.mouse->x, record.mouse->y, static_cast<double>(record.mouse->button),
                                           static_cast<double>(record.mouse->wheel)}),
                      *c.mouse)
                << c.line;
        }
    }
}

TEST_F(OrbReplayTest, TextLoadsSkippingShortLinesAndSavesTheSame) {
    replay.load("42\n5k65:1m\n5km\nxx\n\n7k66:2m1,2,3,4\n");
    EXPECT_EQ(replay.seed, 42);
    ASSERT_EQ(replay.frameCount, 2);
    EXPECT_EQ(replay._frames->at(0)->frame, 5);
    EXPECT_EQ(pairsOf(*replay._frames->at(0)), (Pairs{{65, 1}}));
    EXPECT_EQ(replay._frames->at(0)->mouse, nullptr);
    EXPECT_EQ(replay.save(), std::optional<std::string>("42\n5k65:1m\n7k66:2m1,2,3,4\n"));
    EXPECT_EQ(replay.frame, 0);
    EXPECT_FALSE(replay.finished);

    replay.load("");
    EXPECT_EQ(replay.seed, 0);
    EXPECT_EQ(replay.save(), std::nullopt);
    // The capacity doubles as records come.
    std::string text = "1\n";
    for (int i = 0; i < 150; ++i) text += std::to_string(i) + "k1:1m\n";
    replay.load(text);
    EXPECT_EQ(replay.frameCount, 150);
    EXPECT_EQ(replay._capacity, 200);
}

TEST_F(OrbReplayTest, ATextOfTooManyFramesIsCutWithATraceLine) {
    std::string text = "1\n";
    text.reserve(static_cast<size_t>(OrbReplay::MAX_FRAMES + 10) * 8);
    for (int32_t i = 0; i < OrbReplay::MAX_FRAMES + 10; ++i) text += std::to_string(i) + "k1:1m\n";
    testsupport::TraceCapture trace;
    replay.load(text);
    EXPECT_EQ(replay.frameCount, OrbReplay::MAX_FRAMES);
    EXPECT_TRUE(trace.contains("more than"));
    // A line of very many keys keeps as many as the keyboard has codes.
    std::string line = "1k";
    for (int i = 0; i < 1000; ++i) line += "1:1,";
    FrameRecord record;
    record.load(line);
    EXPECT_EQ(record.keys->size(), FrameRecord::MAX_KEYS);
}

TEST_F(OrbReplayTest, PlaybackAppliesEachRecordInItsOwnFrame) {
    replay.load("0\n3k65:2m\n7k65:1,66:2m\n");
    std::vector<std::string> seen;
    for (int call = 1; call <= 9; ++call) {
        hold(65, OrbKey::PRESSED);  // reset at every call, so only records show
        replay.playNextFrame();
        seen.push_back(std::to_string(status(65)) + "," + std::to_string(status(66)) +
                       (replay.finished ? " done" : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0,0", "0,0", "0,0", "2,0", "0,0", "0,0", "0,0", "1,2", "0,0 done"}));

    // Rewinding starts the playback again.
    replay.rewind();
    EXPECT_EQ(replay.frame, 0);
    EXPECT_EQ(replay._marker, 0);
    EXPECT_FALSE(replay.finished);
}

// Frame numbers that do not rise (repeated, going back, negative) could never
// be played: such records are left out on load with one trace line, and the
// rest plays to the end.
TEST_F(OrbReplayTest, RecordsOutOfFrameOrderAreLeftOutAndPlaybackEnds) {
    const struct {
        const char* text;
        std::vector<int32_t> kept;  // frames of the records kept
        const char* firstBadLine;
    } cases[] = {
        {"1\n5k37:2\n3k38:1\n", {5}, "line 3"},      {"1\n5k37:2\n5k38:1\n9k39:1\n", {5, 9}, "line 3"},
        {"1\n-2k37:2\n4k38:1\n", {4}, "line 2"},     {"1\n2k65:1m\n1k66:1m\n0k67:1m\n6k68:1m\n", {2, 6}, "line 3"},
        {"1\nxx\n-1k65:1\n0k66:2\n", {0}, "line 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::TraceCapture trace;
        replay.load(c.text);
        const std::vector<int32_t> kept = framesOf(replay);
        EXPECT_EQ(kept, c.kept);
        ASSERT_EQ(trace.lines.size(), 1u) << testing::PrintToString(trace.lines);
        EXPECT_NE(trace.lines[0].find(c.firstBadLine), std::string::npos) << trace.lines[0];
        // Every record kept plays in its frame, then playback ends.
        int32_t played = 0;
        for (int32_t call = 0; call <= kept.back() + 1 && !replay.finished; ++call) {
            replay.playNextFrame();
            if (keys->record()) ++played;
        }
        EXPECT_EQ(played, static_cast<int32_t>(kept.size()));
        EXPECT_TRUE(replay.finished);
    }
}

// Playback waits one frame per frame number: a record asking for a wait
// longer than a recording may hold (past the last frame one may have, or too
// long after the input before it) ends the recording there, with one trace
// line; the records before it play.
TEST_F(OrbReplayTest, RecordsAskingForLongWaitsEndTheRecording) {
    const int32_t gap = OrbReplay::MAX_FRAME_GAP, last = OrbReplay::MAX_FRAME_NUMBER;
    std::string steps = "1\n";  // the longest recording: every wait as long as may be
    std::vector<int32_t> stepFrames;
    for (int32_t frame = gap; frame <= last; frame += gap) {
        steps += std::to_string(frame) + "k65:1m\n";
        stepFrames.push_back(frame);
    }
    ASSERT_EQ(stepFrames.back(), last) << "the limit is a whole number of gaps";
    const auto line = [](int64_t frame) { return std::to_string(frame) + "k65:1m\n"; };
    const struct {
        const char* what;
        std::string text;
        std::vector<int32_t> kept;  // frames of the records kept
        std::string trace;          // empty: none
    } cases[] = {
        {"the last frame there is", "1\n" + line(INT32_MAX), {}, "line 2 asks for frame 2147483647, past frame 864000"},
        {"the longest first wait", "1\n" + line(gap), {gap}, ""},
        {"one frame longer", "1\n" + line(gap + 1), {}, "more than 36000 frames after the start"},
        {"a long wait after an input",
         "1\n" + line(5) + line(5 + gap + 1) + line(5 + gap + 2),
         {5},
         "line 3 asks for frame 36006, more than 36000 frames after the input before it (frame 5)"},
        {"waits as long as may be, to the last frame", steps, stepFrames, ""},
        {"then one frame more", steps + line(last + 1), stepFrames, "past frame 864000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TraceCapture trace;
        replay.load(c.text);
        const std::vector<int32_t> kept = framesOf(replay);
        EXPECT_EQ(kept, c.kept);
        if (c.trace.empty()) {
            EXPECT_TRUE(trace.lines.empty()) << testing::PrintToString(trace.lines);
        } else {
            ASSERT_EQ(trace.lines.size(), 1u) << testing::PrintToString(trace.lines);
            EXPECT_NE(trace.lines[0].find(c.trace), std::string::npos) << trace.lines[0];
            EXPECT_NE(trace.lines[0].find("the recording ends before it"), std::string::npos) << trace.lines[0];
        }
    }
    // Nothing was kept of the first: playback ends at once.
    testsupport::TraceCapture quiet;
    replay.load(cases[0].text);
    replay.playNextFrame();
    EXPECT_TRUE(replay.finished);
}

// Records put out of order in memory (recording on after a loaded text)
// do not hold the playback up: those behind the frame are passed over.
TEST_F(OrbReplayTest, PlaybackPassesOverRecordsBehindTheFrame) {
    replay.load("0\n4k65:1m\n");
    hold(66, OrbKey::PRESSED);
    replay.recordFrame();  // frame 0, after the record of frame 4
    ASSERT_EQ(replay.frameCount, 2);
    replay.rewind();
    int32_t calls = 0;
    while (!replay.finished && calls < 100) {
        replay.playNextFrame();
        ++calls;
    }
    EXPECT_TRUE(replay.finished);
    EXPECT_EQ(calls, 7);
}

// A run of the engine whose state moves a box by the arrow keys and either
// records the keyboard or plays a recording back, step by step.
class ReplayProbeState : public orb::OrbState {
    CORE_CLASS(ReplayProbeState)
public:
    static inline OrbReplay* recording = nullptr;
    static inline OrbReplay* playing = nullptr;
    static inline uint64_t hash = 0;

    void create() override {
        box = core::make<orb::OrbObject>(100, 100, 8, 8);
        add(box);
        hash = 1469598103934665603ull;
    }
    void update() override {
        if (playing) playing->playNextFrame();
        orb::OrbState::update();
        OrbKeyboard& keys = *OrbG::keys;
        const double speed = keys.checkStatus(OrbKey::SPACE, OrbKey::PRESSED) ? 3 : 1;
        if (keys.checkStatus(OrbKey::LEFT, OrbKey::PRESSED)) box->set_x(box->x - speed);
        if (keys.checkStatus(OrbKey::RIGHT, OrbKey::PRESSED)) box->set_x(box->x + speed);
        if (keys.checkStatus(OrbKey::UP, OrbKey::JUST_PRESSED)) box->set_y(box->y - 10);
        if (keys.checkStatus(OrbKey::DOWN, OrbKey::PRESSED)) box->set_y(box->y + speed);
        hash = (hash ^ static_cast<uint64_t>(static_cast<int64_t>(box->x * 1000 + box->y))) * 1099511628211ull;
        if (recording) recording->recordFrame();
    }
    core::Ref<orb::OrbObject> box;
};
CORE_DEFINE_CLASS(ReplayProbeState, "orbtest.ReplayProbeState", orb::OrbState)

// Runs 200 frames of the probe; the keys are queued by frame.
uint64_t runProbe(const std::vector<std::pair<uint64_t, std::pair<bool, uint32_t>>>& keyScript) {
    testsupport::HeadlessGame world;
    for (const auto& [frame, key] : keyScript) world.backend->queueKey(frame, key.first, key.second);
    auto game = world.start(640, 360, &ReplayProbeState::staticClass(), 1.0, 60, 60, true, false);
    for (int i = 0; i < 200; ++i) world.frame(17);
    return ReplayProbeState::hash;
}

TEST(ReplayRunTest, ARecordedRunPlayedIntoAFreshOneEndsTheSame) {
    OrbReplay recorded;
    recorded.create(1234);
    ReplayProbeState::recording = &recorded;
    const uint64_t original = runProbe({{10, {true, OrbKey::RIGHT}},
                                        {40, {false, OrbKey::RIGHT}},
                                        {30, {true, OrbKey::SPACE}},
                                        {60, {true, OrbKey::UP}},
                                        {62, {false, OrbKey::UP}},
                                        {70, {true, OrbKey::DOWN}},
                                        {75, {true, OrbKey::LEFT}},
                                        {120, {false, OrbKey::DOWN}},
                                        {150, {false, OrbKey::LEFT}},
                                        {151, {false, OrbKey::SPACE}}});
    ReplayProbeState::recording = nullptr;
    const std::optional<std::string> text = recorded.save();
    ASSERT_TRUE(text);

    OrbReplay played;
    played.load(*text);
    EXPECT_EQ(played.seed, 1234);
    ReplayProbeState::playing = &played;
    const uint64_t replayed = runProbe({});
    ReplayProbeState::playing = nullptr;
    EXPECT_EQ(replayed, original);
    EXPECT_TRUE(played.finished);
    // The keys made a difference at all.
    EXPECT_NE(runProbe({}), original);
}

}  // namespace orb_replay_test
