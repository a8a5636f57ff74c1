/*
 * Feeds Ogg tones, built in memory by encodeTone, to Sound and checks what a caller can observe:
 * length, error text, trace lines, ID3 fields and whether play gives anything back. Data goes in
 * through fromBytes, through loadCompressedDataFromByteArray on an existing object, or through
 * fromAsset and the installed reader. Undecodable data still yields a Sound, but one with an error
 * and no length, while an asset the reader does not supply yields null. The asset reader is static
 * state of Sound, so the test that installs one also takes it out.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/TraceCapture.h"
#include "support/media/HeadlessSound.h"

namespace media_sound_test {

using platform::media::Sound;
using testsupport::encodeTone;
using testsupport::ToneShape;

class SoundTest : public testsupport::HeadlessSound {};

TEST_F(SoundTest, LengthFollowsTheDecodedFrames) {
    struct Case {
        int32_t rate, channels;
        int64_t frames;
        double lengthMs;
    };
    // The expected length is frames * 1000 / rate, with a frame counted once for all channels:
    // 11025 stereo frames at 22050 Hz last 500 ms, not 250. The single frame at 8000 Hz gives
    // 0.125 ms, which shows that lengths are not rounded to whole milliseconds.
    const Case cases[] = {
        {44100, 1, 22050, 500},
        {22050, 2, 11025, 500},
        {48000, 2, 4800, 100},
        {8000, 1, 1, 0.125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        testsupport::TraceCapture trace;
        auto sound = tone({.rate = c.rate, .channels = c.channels, .frames = c.frames});
        EXPECT_EQ(sound->error(), "");
        EXPECT_DOUBLE_EQ(sound->get_length(), c.lengthMs);
        EXPECT_TRUE(trace.lines.empty());
    }
}

TEST_F(SoundTest, ByteArrayLoadReadsOnlyTheGivenLength) {
    std::vector<uint8_t> bytes = encodeTone({});
    // Taken before the resize, since size() counts the junk afterwards.
    const size_t valid = bytes.size();
    bytes.resize(valid + 100, 0xAB);  // junk after the stream, outside the given length
    auto sound = core::make<Sound>();
    sound->loadCompressedDataFromByteArray(bytes, valid);
    EXPECT_EQ(sound->error(), "");
    EXPECT_DOUBLE_EQ(sound->get_length(), 500);
    // A length past the end reads what there is.
    sound->loadCompressedDataFromByteArray(std::span(bytes).first(valid), valid + 1000);
    // Still 500 and not 1000: a second load on the same object replaces the first one's audio.
    EXPECT_DOUBLE_EQ(sound->get_length(), 500);
}

TEST_F(SoundTest, BadDataGivesAnEmptySoundAndOneTraceLine) {
    const std::vector<uint8_t> good = encodeTone({.frames = 44100});
    // A byte in the middle of the audio data, well past the headers.
    std::vector<uint8_t> damaged = good;
    // XOR with a nonzero value is sure to change each of the 16 bytes, while the size stays that
    // of the good stream.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] ^= 0x5A;

    const std::map<std::string, std::vector<uint8_t>> cases = {
        {"empty", {}},
        {"not ogg", std::vector<uint8_t>(4000, 0x42)},
        {"headers only", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
        {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"damaged", damaged},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        testsupport::TraceCapture trace;
        auto sound = Sound::fromBytes(bytes);
        EXPECT_NE(sound->error(), "");
        // Partial audio is not kept: even the stream that lacks just its last byte has length 0,
        // not nearly a second.
        EXPECT_EQ(sound->get_length(), 0);
        EXPECT_EQ(sound->play(), nullptr);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_TRUE(trace.contains("Sound: cannot decode"));
    }
}

TEST_F(SoundTest, AChainedFilePlaysEveryLinkFromTheFirstOrIsRefusedWhenItsFormatChanges) {
    // Links one after the other, each its own stream; a tone's length tells
    // which links were decoded.
    const auto chain = [](std::initializer_list<ToneShape> links) {
        std::vector<uint8_t> bytes;
        int serial = 100;
        for (ToneShape link : links) {
            // Links of a chained Ogg file need serial numbers that differ, here 100, 101 and so
            // on. The loop takes each link by value because the elements of an initializer_list
            // are const.
            link.serial = serial++;
            const std::vector<uint8_t> part = encodeTone(link);
            bytes.insert(bytes.end(), part.begin(), part.end());
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        double lengthMs;  // 0: refused
    };
    // Accepted chains last as long as their links together: (11025 + 22050) / 44100 s is 750 ms,
    // where the first link alone would give 250. In the last case two matching links come before
    // the odd one, and the whole file is still refused instead of playing their 200 ms.
    const Case cases[] = {
        {"two links", chain({{.frames = 11025}, {.frames = 22050}}), 750},
        {"three stereo links",
         chain({{.rate = 22050, .channels = 2, .frames = 2205},
                {.rate = 22050, .channels = 2, .frames = 4410},
                {.rate = 22050, .channels = 2, .frames = 6615}}),
         600},
        {"the channel count changes", chain({{.channels = 1}, {.channels = 2}}), 0},
        {"the rate changes", chain({{.rate = 44100}, {.rate = 22050}}), 0},
        {"a later link changes", chain({{.frames = 4410}, {.frames = 4410}, {.rate = 48000, .frames = 4800}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TraceCapture trace;
        auto sound = Sound::fromBytes(c.bytes);
        EXPECT_DOUBLE_EQ(sound->get_length(), c.lengthMs);
        if (c.lengthMs > 0) {
            EXPECT_EQ(sound->error(), "");
            EXPECT_TRUE(trace.lines.empty());
        } else {
            ASSERT_EQ(trace.lines.size(), 1u);
            EXPECT_TRUE(trace.contains("links of different formats")) << trace.lines[0];
        }
    }
}

TEST_F(SoundTest, ALoadAfterAFailureClearsTheError) {
    auto sound = core::make<Sound>();
    testsupport::TraceCapture trace;
    const std::vector<uint8_t> junk(100, 1);
    sound->loadCompressedDataFromByteArray(junk, junk.size());
    // Without a failure here first, the empty error after the good load would prove nothing.
    ASSERT_NE(sound->error(), "");
    const std::vector<uint8_t> good = encodeTone({});
    sound->loadCompressedDataFromByteArray(good, good.size());
    EXPECT_EQ(sound->error(), "");
    EXPECT_NE(sound->play(), nullptr);
}

TEST_F(SoundTest, TitleAndArtistCommentsReachId3WithItsEvent) {
    struct Case {
        std::vector<std::string> comments;
        core::Value songName, artist;
        int events;
    };
    // Field names match in any letter case and the first of several titles wins, so "low case"
    // beats "second title". An empty "TITLE=" gives an empty string and still raises the event,
    // whereas an absent field stays null. "TITLEX" must not pass for a title by its prefix.
    const Case cases[] = {
        {{"TITLE=Ride On", "ARTIST=The Knights"}, "Ride On", "The Knights", 1},
        {{"title=low case", "Artist=Mixed", "TITLE=second title"}, "low case", "Mixed", 1},
        {{"ARTIST=Only Me"}, core::Value(), "Only Me", 1},
        {{"TITLE=", "ALBUM=Other"}, "", core::Value(), 1},
        {{"TITLEX=no", "GENRE=none"}, core::Value(), core::Value(), 0},
        {{}, core::Value(), core::Value(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.comments));
        const std::vector<uint8_t> bytes = encodeTone({.frames = 4410, .comments = c.comments});
        // Made empty and loaded later, because the listener has to be attached before the load
        // that raises the event.
        auto sound = core::make<Sound>();
        int events = 0;
        sound->addEventListener(platform::events::Event::ID3, [&](platform::events::Event&) {
            ++events;
            // The names are in place when the event comes.
            EXPECT_EQ(sound->get_id3()->songName, c.songName);
        });
        sound->loadCompressedDataFromByteArray(bytes, bytes.size());
        EXPECT_EQ(events, c.events);
        auto id3 = core::getProperty(*sound, "id3").asObject();
        // The id3 object exists even when the stream has no comments.
        ASSERT_NE(id3, nullptr);
        EXPECT_EQ(core::getProperty(*id3, "songName"), c.songName);
        EXPECT_EQ(core::getProperty(*id3, "artist"), c.artist);
    }
    // Data that does not decode names nothing.
    testsupport::TraceCapture trace;
    auto sound = Sound::fromBytes(encodeTone({.comments = {"TITLE=x"}}));
    const std::vector<uint8_t> junk(100, 1);
    sound->loadCompressedDataFromByteArray(junk, junk.size());
    // The title "x" of the first load must not outlive the failed second one.
    EXPECT_TRUE(sound->get_id3()->songName.isNull());
}

// Covers the three answers a reader can give: decodable bytes, bytes that are no sound, and
// nullopt for an unknown id.
std::optional<std::vector<uint8_t>> readTestAsset(const std::string& id) {
    if (id == "assets/sounds/beep.ogg") return encodeTone({.frames = 4410});
    if (id == "assets/sounds/broken.ogg") return std::vector<uint8_t>(64, 7);
    return std::nullopt;
}

TEST_F(SoundTest, AssetsComeThroughTheInstalledReader) {
    testsupport::TraceCapture trace;
    Sound::setAssetReader(nullptr);
    EXPECT_EQ(Sound::fromAsset("assets/sounds/beep.ogg"), nullptr);
    EXPECT_TRUE(trace.contains("no asset library"));

    Sound::setAssetReader(readTestAsset);
    // Drops the line about the missing library, so that the empty check below covers just the
    // calls made with a reader.
    trace.lines.clear();
    auto beep = Sound::fromAsset("assets/sounds/beep.ogg");
    ASSERT_NE(beep, nullptr);
    EXPECT_DOUBLE_EQ(beep->get_length(), 100);
    // The reader reports unknown ids itself.
    EXPECT_EQ(Sound::fromAsset("assets/sounds/none.ogg"), nullptr);
    EXPECT_TRUE(trace.lines.empty());
    auto broken = Sound::fromAsset("assets/sounds/broken.ogg");
    // The reader did deliver bytes, so the result is a Sound carrying an error, not null, and the
    // trace names the asset's id.
    ASSERT_NE(broken, nullptr);
    EXPECT_NE(broken->error(), "");
    EXPECT_TRUE(trace.contains("assets/sounds/broken.ogg"));
    Sound::setAssetReader(nullptr);
}

}  // namespace media_sound_test
