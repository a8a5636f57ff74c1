/*
 * Checks how FontRegistry loads, names, finds and replaces fonts, and how a Font measures and
 * draws. Fonts enter the registry from an embedded resource, from raw bytes, from a Font class or
 * as a ready object; find then answers only for registered names, while resolve goes on to a
 * fallback. Three small Font classes stand for data that comes from a resource, from nowhere and
 * from a file. The registry is static, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Error.h"
#include "platform/system/EmbeddedResources.h"
#include "platform/system/FileSystem.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextFormat.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"

namespace font_registry_test {

using platform::text::Font;
using platform::text::FontRegistry;

// Font classes that carry their data, as a program's embedded fonts do.
class EmbeddedTestFont : public Font {
    CORE_CLASS(EmbeddedTestFont)
public:
    EmbeddedTestFont() : Font("", FontRegistry::DEFAULT_FONT_RESOURCE) {}
};
CORE_DEFINE_CLASS(EmbeddedTestFont, "test.text.EmbeddedTestFont", Font)

class MissingTestFont : public Font {
    CORE_CLASS(MissingTestFont)
public:
    // Neither source gives any data, so the font is made but stays unusable.
    MissingTestFont() : Font("", "no such resource") {}
};
CORE_DEFINE_CLASS(MissingTestFont, "test.text.MissingTestFont", Font)

class FileTestFont : public Font {
    CORE_CLASS(FileTestFont)
public:
    // The resource does not exist, so a usable font can only have come from the file. With no
    // constructor free of arguments, the registry cannot make this class by itself.
    explicit FileTestFont(const std::string& path) : Font(path, "no such resource") {}
};
CORE_DEFINE_CLASS(FileTestFont, "test.text.FileTestFont", Font)

class FontRegistryTest : public ::testing::Test {
protected:
    // Reset on both sides: a test must not see fonts registered earlier, nor leave its own behind
    // for tests elsewhere in the process.
    void SetUp() override { FontRegistry::reset(); }
    void TearDown() override { FontRegistry::reset(); }
};

TEST_F(FontRegistryTest, TheDefaultFontIsThePixelFontWithEveryCharacterTheGameShows) {
    const auto font = FontRegistry::defaultFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->get_fontName(), "Orb Pixel Small");
    // Covers the visible ASCII characters, 0x21 to 0x7E; the space is left out.
    for (char32_t c = 0x21; c < 0x7F; ++c) EXPECT_TRUE(font->hasGlyph(c)) << "U+" << std::hex << uint32_t(c);
    EXPECT_TRUE(font->hasGlyph(U'\u2603'));  // the snowman of "EASY   ☃"
    // An 8-pixel design: at size 8 a line is 8 pixels, capitals 4 pixels apart.
    const auto m = font->metrics(8);
    EXPECT_EQ(m.ascent, 6);
    EXPECT_EQ(m.descent, 2);
    EXPECT_EQ(font->advance(font->glyphIndex(U'A'), 8, {}), 4);
    EXPECT_EQ(font->advance(font->glyphIndex(U'\u2603'), 8, {}), 8);
    // Advances grow with the size: twice the design size turns 4 pixels into 8.
    EXPECT_EQ(font->advance(font->glyphIndex(U'A'), 16, {}), 8);
}

TEST_F(FontRegistryTest, RegisteredFontsAreFoundByName) {
    // find does not fall back, so even the default family is unknown until it is registered;
    // resolve would still give a font.
    EXPECT_FALSE(FontRegistry::find("Orb Pixel Small"));
    const auto font = FontRegistry::registerEmbeddedFont(FontRegistry::DEFAULT_FONT_RESOURCE);
    ASSERT_TRUE(font);
    EXPECT_EQ(FontRegistry::find("Orb Pixel Small"), font);
    EXPECT_EQ(FontRegistry::resolve("Orb Pixel Small"), font);

    // Bytes registered under a family name answer to that name.
    const auto bytes = platform::system::EmbeddedResources::get(FontRegistry::DEFAULT_FONT_RESOURCE);
    // The given family name replaces the one in the font data, which is the same data as above.
    const auto renamed = FontRegistry::registerFont("Scoreboard", bytes);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->get_fontName(), "Scoreboard");
    EXPECT_EQ(FontRegistry::resolve("Scoreboard"), renamed);
    // A later font of the same name replaces the earlier.
    const auto again = FontRegistry::registerFont("Scoreboard", bytes);
    EXPECT_EQ(FontRegistry::find("Scoreboard"), again);
}

TEST_F(FontRegistryTest, AFontClassIsMadeAndRegisteredUnderItsOwnName) {
    const auto font = FontRegistry::registerFont(EmbeddedTestFont::staticClass());
    ASSERT_TRUE(font);
    // The registered object is an instance of the class itself and not a plain Font built from the
    // same bytes.
    EXPECT_TRUE(EmbeddedTestFont::staticClass().isInstance(font.get()));
    EXPECT_EQ(font->get_fontName(), "Orb Pixel Small");
    EXPECT_EQ(FontRegistry::find("Orb Pixel Small"), font);
    EXPECT_EQ(font->advance(font->glyphIndex(U'A'), 8, {}), 4);

    // A file name given to the class wins over its resource.
    const auto path = testsupport::testFile("font-class.ttf");
    const auto bytes = platform::system::EmbeddedResources::get(FontRegistry::DEFAULT_FONT_RESOURCE);
    // The unnamed stream is closed when the statement ends, so the whole font is on file before
    // FileTestFont reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const auto fromFile = core::make<FileTestFont>(path.string());
    EXPECT_TRUE(fromFile->isUsable());
    EXPECT_EQ(fromFile->get_fontName(), "Orb Pixel Small");
}

TEST_F(FontRegistryTest, AFontClassWithoutItsDataIsNotRegistered) {
    {
        // The block ends this capture before the next one begins, so the two do not overlap.
        testsupport::TraceCapture trace;
        EXPECT_FALSE(FontRegistry::registerFont(MissingTestFont::staticClass()));
        EXPECT_EQ(trace.lines.size(), 1u);
    }
    // Such a font measures and draws nothing, and the registry ignores it.
    testsupport::TraceCapture trace;
    const auto empty = core::make<MissingTestFont>();
    EXPECT_FALSE(empty->isUsable());
    EXPECT_EQ(empty->get_fontName(), "");
    // Glyph 0 is the TrueType glyph for characters a font lacks, so an unusable font answers as if
    // every character were missing.
    EXPECT_EQ(empty->glyphIndex(U'A'), 0u);
    EXPECT_EQ(empty->advance(0, 8, {}), 0);
    EXPECT_EQ(empty->kerning(1, 2, 8), 0);
    EXPECT_EQ(empty->metrics(8).ascent, 0);
    EXPECT_EQ(empty->underlineThickness(8), 0);
    EXPECT_FALSE(empty->glyphImage(0, 8, {}).image);
    // Handing over an unusable font is no error: nothing is stored under its empty name, and
    // resolving that name gives the default font.
    FontRegistry::registerFont(empty);
    EXPECT_FALSE(FontRegistry::find(""));
    EXPECT_EQ(FontRegistry::resolve("").get(), FontRegistry::defaultFont().get());
    EXPECT_FALSE(core::make<FileTestFont>("/no/such/font.ttf")->isUsable());

    // A class that makes no font, or none without arguments, is a mistake
    // of the program's.
    EXPECT_THROW(FontRegistry::registerFont(platform::text::TextFormat::staticClass()), core::Error);
    // The class is a Font, but its constructor needs a path, so the registry cannot make one and
    // throws.
    EXPECT_THROW(FontRegistry::registerFont(FileTestFont::staticClass()), core::Error);
}

TEST_F(FontRegistryTest, ArialIsDrawnWithTheFreeSansFont) {
    // The font comes from the host system and not from the embedded resources, so the test is
    // skipped where it is not installed.
    if (!platform::system::FileSystem::exists(FontRegistry::SANS_FONT_PATH))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    testsupport::TraceCapture trace;
    const auto font = FontRegistry::resolve("Arial");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->get_fontName(), "DejaVu Sans");
    EXPECT_EQ(FontRegistry::resolve("Arial"), font);  // read once
    EXPECT_TRUE(trace.lines.empty());
    // A proportional font: "i" is narrower than "W".
    EXPECT_LT(font->advance(font->glyphIndex(U'i'), 20, {}), font->advance(font->glyphIndex(U'W'), 20, {}));
}

TEST_F(FontRegistryTest, AnUnknownFamilyFallsBackToTheDefaultFontWithOneTraceLine) {
    testsupport::TraceCapture trace;
    const auto font = FontRegistry::resolve("Comic Papyrus");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->get_fontName(), "Orb Pixel Small");
    // A second lookup of the same unknown family falls back again but adds no trace line, so text
    // drawn repeatedly does not flood the trace.
    FontRegistry::resolve("Comic Papyrus");
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_TRUE(trace.contains("Comic Papyrus"));
    // The default family needs no registration to be drawn, and says nothing.
    FontRegistry::resolve("Orb Pixel Small");
    EXPECT_EQ(trace.lines.size(), 1u);
}

TEST_F(FontRegistryTest, BadFontDataGivesNullAndOneTraceLine) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The rows fail at different depths: no bytes at all, bytes of another kind, and a beginning
    // like a TrueType file's that stops after eight bytes.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not a font", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"truncated", {0x00, 0x01, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row, so the count of one covers that row's failure alone.
        testsupport::TraceCapture trace;
        EXPECT_FALSE(FontRegistry::registerFont("Broken", c.bytes)) << c.what;
        EXPECT_EQ(trace.lines.size(), 1u) << c.what;
        EXPECT_FALSE(FontRegistry::find("Broken")) << c.what;
    }
    testsupport::TraceCapture trace;
    EXPECT_FALSE(FontRegistry::registerEmbeddedFont("no such resource"));
    EXPECT_EQ(trace.lines.size(), 1u);
}

TEST_F(FontRegistryTest, GlyphPicturesAreCachedPerSizeAndStyle) {
    const auto font = FontRegistry::defaultFont();
    const uint32_t a = font->glyphIndex(U'A');
    // This reference is used again after two more pictures are cached, so the test needs entries
    // to stay in place while the cache grows.
    const auto& first = font->glyphImage(a, 8, {});
    ASSERT_TRUE(first.image);
    const auto* picture = first.image.get();
    // Taken as a baseline instead of assuming 1, because the default font may already hold
    // pictures from earlier drawing.
    const size_t count = font->cachedGlyphCount();
    // The same pointer shows that the picture was reused, not drawn again.
    EXPECT_EQ(font->glyphImage(a, 8, {}).image.get(), picture);
    EXPECT_EQ(font->cachedGlyphCount(), count);
    font->glyphImage(a, 16, {});
    font->glyphImage(a, 8, {true, false});
    // One new entry for size 16 and one for bold at size 8: a change in either size or style makes
    // a separate picture.
    EXPECT_EQ(font->cachedGlyphCount(), count + 2);
    // A pixel font at its design size: every pixel of the glyph is fully in
    // or fully out.
    const auto& image = *first.image;
    for (int32_t y = 0; y < image.get_height(); ++y)
        for (int32_t x = 0; x < image.get_width(); ++x) {
            // Alpha is the top byte of the 32-bit pixel, so the shift leaves a value from 0 to
            // 255.
            const uint32_t alpha = image.getPixel32(x, y) >> 24;
            EXPECT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
        }
    // Bold widens by one pixel at size 8.
    EXPECT_EQ(font->advance(a, 8, {true, false}), 5);
}

}  // namespace font_registry_test
