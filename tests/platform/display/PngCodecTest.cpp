/*
 * Checks the PNG codec with round trips through its own encoder, with hand-built files for other
 * formats and damage, and with saving to and loading from disk. PngBuilder writes a file strictly
 * in call order: signature and header in the constructor, then the chunks, then the end chunk in
 * finish(). Failures are expected as a null or false result with a trace line, so the tests set up
 * a TraceCapture before the failing call and look at what it caught.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "platform/display/BitmapFixtures.h"
#include "platform/display/PngCodec.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"

namespace platform::display {
namespace png_codec_test {

// Writes small PNG files byte by byte (stored deflate blocks, so no
// compressor is needed), for colour types and damage that the encoder never
// produces.
class PngBuilder {
public:
    // Writes the signature and the header chunk, which PNG wants first. Values are not checked, so
    // a test can ask for a height of 0 or a bit depth of 7.
    PngBuilder(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, bool interlaced = false) {
        _bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<uint8_t> ihdr;
        put32(ihdr, width);
        put32(ihdr, height);
        ihdr.insert(ihdr.end(), {bitDepth, colorType, 0, 0, uint8_t(interlaced ? 1 : 0)});
        chunk("IHDR", ihdr);
    }
    // type must have four letters. The length field counts the data alone, while the CRC covers
    // type and data. Chunks land in call order, so PLTE and tRNS must be added before idat().
    PngBuilder& chunk(const char* type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        put32(_bytes, uint32_t(data.size()));
        _bytes.insert(_bytes.end(), body.begin(), body.end());
        put32(_bytes, crc(body));
        return *this;
    }
    // Image data: the filtered rows (each starting with its filter byte);
    // `blockType` other than 0 (stored) makes a damaged stream.
    PngBuilder& idat(const std::vector<uint8_t>& raw, uint8_t blockType = 0) {
        // A zlib header, then one stored block: bit 0 of its first byte marks the last block and
        // the next two bits hold the type, so type 0 gives 1 and the reserved type 3 gives 7. The
        // length and its complement follow, low byte first, which limits raw to 65535 bytes. Each
        // call makes a complete stream of its own.
        std::vector<uint8_t> z = {0x78,
                                  0x01,
                                  uint8_t(1 | blockType << 1),
                                  uint8_t(raw.size()),
                                  uint8_t(raw.size() >> 8),
                                  uint8_t(~raw.size()),
                                  uint8_t(~raw.size() >> 8)};
        z.insert(z.end(), raw.begin(), raw.end());
        // Adler-32 of the raw bytes, which ends a zlib stream, high byte first. For empty data it
        // is 1.
        uint32_t a = 1, b = 0;
        for (uint8_t c : raw) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        put32(z, b << 16 | a);
        return chunk("IDAT", z);
    }
    // Call it once and last: it appends the end chunk to the same buffer that it returns a copy
    // of.
    std::vector<uint8_t> finish() {
        chunk("IEND", {});
        return _bytes;
    }

private:
    static void put32(std::vector<uint8_t>& v, uint32_t x) {
        v.insert(v.end(), {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
    }
    static uint32_t crc(const std::vector<uint8_t>& data) {
        uint32_t c = 0xFFFFFFFFu;
        for (uint8_t byte : data) {
            c ^= byte;
            // 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial
            // is applied without a branch.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    }
    std::vector<uint8_t> _bytes;
};

// Alpha grows by 60 per column from 0 and red by 100 per row, so a swapped channel or axis shows
// up. The pixel at (4, 2) is set to 0xF0C81E5A, and column 0 is given colour under zero alpha.
core::Ref<BitmapData> sampleBitmap(bool transparent) {
    auto b = core::make<BitmapData>(5, 3, transparent, 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            b->setPixel32(x, y, uint32_t(x * 60) << 24 | uint32_t(y * 100) << 16 | uint32_t(x * 7 + y) << 8 | 0x5A);
    return b;
}

TEST(PngCodec, RoundTripKeepsEveryPixel) {
    for (bool transparent : {true, false}) {
        auto original = sampleBitmap(transparent);
        const std::vector<uint8_t> png = PngCodec::encode(*original);
        ASSERT_FALSE(png.empty());
        auto decoded = PngCodec::decode(png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->get_width(), 5);
        EXPECT_EQ(decoded->get_height(), 3);
        EXPECT_EQ(fixtures::allPixels(*decoded), fixtures::allPixels(*original)) << "transparent " << transparent;
    }
}

TEST(PngCodec, DecodesEveryColourTypeToArgb) {
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        std::vector<uint32_t> expected;
    };
    // Every row starts with filter byte 0. The 1-bit row 1010 reads as white, black, white, black;
    // 16-bit samples come down to 8 bits, 0x8080 giving 0x80; the 2-bit row 00 01 10 picks palette
    // entries 0, 1 and 2, and entries beyond the tRNS list are opaque. Interlacing splits the 2 x
    // 2 picture into the first pixel, the second, then the lower row, each with its own filter
    // byte. The file holds RGBA, the result ARGB.
    const Case cases[] = {
        {"gray 1-bit",
         PngBuilder(4, 1, 1, 0).idat({0, 0b10100000}).finish(),
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {"gray 8-bit with a transparent value",
         PngBuilder(2, 1, 8, 0).chunk("tRNS", {0, 0x40}).idat({0, 0x40, 0x41}).finish(),
         {0x00404040, 0xFF414141}},
        {"gray and alpha", PngBuilder(1, 1, 8, 4).idat({0, 0x10, 0x80}).finish(), {0x80101010}},
        {"RGB 16-bit", PngBuilder(1, 1, 16, 2).idat({0, 0x80, 0x80, 0xFF, 0xFF, 0x00, 0x00}).finish(), {0xFF80FF00}},
        {"palette 2-bit with alpha",
         PngBuilder(3, 1, 2, 3)
             .chunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255})
             .chunk("tRNS", {0x80})
             .idat({0, 0b00011000})
             .finish(),
         {0x80FF0000, 0xFF00FF00, 0xFF0000FF}},
        {"RGBA interlaced",
         PngBuilder(2, 2, 8, 6, true).idat({0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 10, 11, 12, 13, 14, 15, 16}).finish(),
         {0x04010203, 0x08050607, 0x0C090A0B, 0x100D0E0F}},
    };
    for (const auto& c : cases) {
        testsupport::TraceCapture trace;
        auto b = PngCodec::decode(c.png);
        ASSERT_TRUE(b) << c.name << ": " << (trace.lines.empty() ? "" : trace.lines[0]);
        EXPECT_TRUE(b->get_transparent());
        EXPECT_EQ(fixtures::allPixels(*b), c.expected) << c.name;
    }
}

TEST(PngCodec, BadDataGivesNullAndOneTraceLine) {
    const std::vector<uint8_t> good = PngCodec::encode(*sampleBitmap(true));
    std::vector<uint8_t> badCrc = good;
    // The end chunk takes the last 12 bytes and the CRC before it 4 more, so 20 from the end still
    // falls in the data of the chunk before.
    badCrc[good.size() - 20] ^= 0x55;  // inside the image data: its CRC no longer matches
    // Twenty bytes reach only as far as the width in the header. The case with too few rows holds
    // 2 raw bytes where 3 rows of 2 need 6.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"cut in the pixels", std::vector<uint8_t>(good.begin(), good.end() - 30)},
        {"damaged pixels", badCrc},
        {"damaged compression", PngBuilder(2, 1, 8, 0).idat({0, 1, 2}, 3).finish()},
        {"too wide", PngBuilder(BitmapData::kMaxSide + 1, 1, 8, 0).idat({0, 0}).finish()},
        {"zero height", PngBuilder(1, 0, 8, 0).idat({}).finish()},
        {"too few rows", PngBuilder(1, 3, 8, 0).idat({0, 9}).finish()},
        {"bad bit depth", PngBuilder(1, 1, 7, 0).idat({0, 0}).finish()},
    };
    for (const auto& c : cases) {
        testsupport::TraceCapture trace;
        EXPECT_FALSE(PngCodec::decode(c.bytes)) << c.name;
        EXPECT_EQ(trace.lines.size(), 1u) << c.name;
    }
}

TEST(PngCodec, AHeaderIsCheckedAgainstTheDataBeforeItsPixelsAreMade) {
    // A few dozen bytes that claim a picture of hundreds of megabytes:
    // refused for what they are, before memory for the pixels is taken.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"RGBA, 8192 x 8192", PngBuilder(8192, 8192, 8, 6).idat({0, 0, 0, 0, 0}).finish(),
         "too little picture data for 8192 x 8192 pixels"},
        {"1-bit grey, 8192 x 8192", PngBuilder(8192, 8192, 1, 0).idat({0, 0}).finish(),
         "too little picture data for 8192 x 8192 pixels"},
        {"interlaced palette, 8192 x 8192",
         PngBuilder(8192, 8192, 8, 3, true).chunk("PLTE", {0, 0, 0}).idat({0, 0}).finish(),
         "too little picture data for 8192 x 8192 pixels"},
        {"picture data in two pieces, 4096 x 4096",
         PngBuilder(4096, 4096, 8, 2).idat({0, 0, 0, 0}).idat({0, 0, 0, 0}).finish(),
         "too little picture data for 4096 x 4096 pixels"},
        // Within the largest side, but more pixels than a picture may have.
        {"16384 x 8192", PngBuilder(16384, 8192, 8, 0).idat({0, 0}).finish(), "more than 67108864 pixels"},
        {"16384 x 16384", PngBuilder(16384, 16384, 8, 6).idat({0, 0}).finish(), "more than 67108864 pixels"},
    };
    // 8192 x 8192 is exactly 67108864 pixels, so it passes the pixel limit and has to be caught by
    // the amount of data; 16384 x 8192 is twice that and breaks the limit. The reason in the trace
    // tells the two checks apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TraceCapture trace;
        EXPECT_FALSE(PngCodec::decode(c.bytes));
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find(c.reason), std::string::npos) << trace.lines[0];
    }

    // A picture that compresses as well as any can still passes the check.
    auto plain = core::make<BitmapData>(1024, 1024, true, 0);
    const std::vector<uint8_t> png = PngCodec::encode(*plain);
    // As RGBA the picture is 1024 rows of 4097 bytes, 4195328 in all, and deflate shrinks data at
    // most about 1032 times, to some 4066 bytes. Below 8000 the file is near that bound, where too
    // strict a check would refuse it.
    EXPECT_LT(png.size(), 8000u) << "the check must see a picture that compressed very well";
    auto decoded = PngCodec::decode(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->get_width(), 1024);
}

TEST(PngCodec, AChunkLongerThanTheFileIsRefusedBeforeItIsRead) {
    // The length of a chunk is read before its bytes: a few bytes that claim
    // a chunk of gigabytes are refused for what they are, at once.
    const auto cut = [](std::vector<uint8_t> bytes, size_t keep, uint32_t claimed, size_t at) {
        // Keeps the first bytes and overwrites the length field at the given offset, high byte
        // first; at + 3 must be below keep. The vector is taken by value, so withPalette serves
        // both cases.
        bytes.resize(keep);
        bytes[at] = uint8_t(claimed >> 24);
        bytes[at + 1] = uint8_t(claimed >> 16);
        bytes[at + 2] = uint8_t(claimed >> 8);
        bytes[at + 3] = uint8_t(claimed);
        return bytes;
    };
    const std::vector<uint8_t> withPalette =
        PngBuilder(1, 1, 8, 0).chunk("sPLT", {'p', 0, 8, 1, 2, 3, 4, 0, 0}).idat({0, 0}).finish();
    // The signature's 8 bytes and the header chunk's 25 put the sPLT length at 33; that chunk
    // would end at 54, so keeping 53 cuts off its last byte. 0x7FFFFFFF is the largest length PNG
    // allows a chunk, so the field alone is not illegal.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a suggested palette of 1,649,100,612 bytes", cut(withPalette, 53, 1649100612u, 33)},
        {"a header of 2 GB", cut(withPalette, 40, 0x7FFFFFFFu, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TraceCapture trace;
        EXPECT_FALSE(PngCodec::decode(c.bytes));
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find("runs past the end of the file"), std::string::npos) << trace.lines[0];
    }
}

TEST(PngCodec, ChunksTheGameNeverUsesAreSkipped) {
    // Text, a large colour profile and a suggested palette that fit the file
    // cost nothing and change nothing.
    std::vector<uint8_t> large(200 * 1024, 7);
    // A run of sevens has no zero byte to end the name that sPLT and iCCP begin with, so a decoder
    // that parsed these chunks would find them malformed; the trace must stay empty.
    for (const char* type : {"sPLT", "iCCP", "zTXt", "tEXt", "sRGB"}) {
        SCOPED_TRACE(type);
        testsupport::TraceCapture trace;
        auto decoded = PngCodec::decode(PngBuilder(2, 1, 8, 0).chunk(type, large).idat({0, 10, 20}).finish());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->getPixel32(1, 0), 0xFF141414u);
        EXPECT_TRUE(trace.lines.empty());
    }
}

TEST(PngCodec, LoadFromBytesReplacesTheBitmapsPictureAndSize) {
    const auto original = sampleBitmap(true);
    const std::vector<uint8_t> png = PngCodec::encode(*original);
    struct Case {
        const char* name;
        core::Ref<BitmapData> bitmap;
        bool transparent;
    } cases[] = {
        {"placeholder size", core::make<BitmapData>(1, 1, true, 0xFFFFFFFF), true},
        {"larger, other fill", core::make<BitmapData>(9, 9, true, 0x12345678), true},
        {"opaque", core::make<BitmapData>(2, 2, false, 0), false},
    };
    // The bitmap takes the size of the picture but keeps its own transparency: the opaque one gets
    // every alpha forced to 0xFF with the colours unchanged.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.bitmap->loadFromBytes(png)) << c.name;
        EXPECT_EQ(c.bitmap->get_width(), 5) << c.name;
        EXPECT_EQ(c.bitmap->get_height(), 3) << c.name;
        EXPECT_EQ(c.bitmap->get_transparent(), c.transparent) << c.name;
        std::vector<uint32_t> expected = fixtures::allPixels(*original);
        if (!c.transparent)
            for (uint32_t& p : expected) p |= 0xFF000000u;
        EXPECT_EQ(fixtures::allPixels(*c.bitmap), expected) << c.name;
    }

    // Bytes that do not decode leave the picture alone; a disposed bitmap
    // stays disposed.
    auto kept = fixtures::numbered(2, 2);
    {
        testsupport::TraceCapture trace;
        EXPECT_FALSE(kept->loadFromBytes(std::vector<uint8_t>(png.begin(), png.begin() + 20)));
        EXPECT_EQ(trace.lines.size(), 1u);
    }
    EXPECT_EQ(fixtures::allPixels(*kept), fixtures::allPixels(*fixtures::numbered(2, 2)));
    kept->dispose();
    // The bytes are good this time, so the refusal comes from the disposed state alone.
    EXPECT_FALSE(kept->loadFromBytes(png));
    EXPECT_TRUE(kept->isDisposed());
    EXPECT_EQ(kept->get_width(), 0);
}

class PngFiles : public ::testing::Test {
protected:
    // SaveThenLoad counts the entries of this folder, so it has to start out empty.
    void SetUp() override { _dir = testsupport::testFolder(); }
    std::filesystem::path _dir;
};

TEST_F(PngFiles, SaveThenLoad) {
    auto original = sampleBitmap(true);
    const std::string path = (_dir / "frame.png").string();
    ASSERT_TRUE(PngCodec::save(*original, path));
    // A second save replaces the file whole, leaving no temporary behind.
    ASSERT_TRUE(PngCodec::save(*original, path));
    // A default-made directory_iterator is the end of the range, so this counts the entries:
    // frame.png and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_dir), {}), 1);
    auto loaded = PngCodec::load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(fixtures::allPixels(*loaded), fixtures::allPixels(*original));
}

TEST_F(PngFiles, FailuresAreTracedNotThrown) {
    testsupport::TraceCapture trace;
    EXPECT_FALSE(PngCodec::load((_dir / "missing.png").string()));
    EXPECT_FALSE(PngCodec::save(*sampleBitmap(true), (_dir / "no-such-folder" / "x.png").string()));
    // A bitmap without pixels cannot be saved, and the last check makes sure that no empty file is
    // left behind for it.
    auto none = core::make<BitmapData>(0, 0);
    EXPECT_FALSE(PngCodec::save(*none, (_dir / "empty.png").string()));
    {
        std::ofstream junk(_dir / "junk.png", std::ios::binary);
        junk << "not a picture";
    }
    EXPECT_FALSE(PngCodec::load((_dir / "junk.png").string()));
    EXPECT_TRUE(trace.contains("junk.png"));
    EXPECT_FALSE(std::filesystem::exists(_dir / "empty.png"));
}

}  // namespace png_codec_test
}  // namespace platform::display
