/*
 * Pins the exact text and values OrbStringUtil gives for formatting, joining, markup, domains,
 * class names, number parsing, CSV grids and debug strings. Many checks are rows of input and
 * expected output, so a changed rule shows up as one failing row. The debug string test touches
 * shared state, namely the LabelValuePair pool and the debugger's precision, so it clears the
 * first before counting and restores the second at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/Record.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/DebuggerFrontEnd.h"
#include "orb/util/LabelValuePair.h"
#include "orb/util/OrbStringUtil.h"

namespace orb_string_util_test {

using orb::util::LabelValuePair;
using orb::util::OrbStringUtil;

// Times are cut, not rounded: 59.999 stays 0:59, and 3600 seconds read 60:00 because minutes do
// not roll over into hours. 75.5 is one minute and 15 seconds, with .50 added when hundredths are
// asked for. formatTicks gives the same kind of result whichever tick is larger. Byte units step
// by 1024, so 1536 is 1.5kB, while 2000 at zero decimals rounds from 1.95 to 2kB.
TEST(OrbStringUtil, Formats) {
    // The money rows cover groups that need padding zeros (1,000.00), amounts below one, which get
    // no leading zero (.50), and cents that a double cannot hold exactly (1.05 and 5.05). Without
    // decimals the rest is dropped, so 1234.5 gives 1,234.
    struct Case {
        std::string got, expected;
    } cases[] = {
        {OrbStringUtil::formatTicks(0, 1500), "1.5s"},
        {OrbStringUtil::formatTicks(2000, 0), "2s"},
        {OrbStringUtil::formatTime(75.5), "1:15"},
        {OrbStringUtil::formatTime(75.5, true), "1:15.50"},
        {OrbStringUtil::formatTime(9.05, true), "0:09.05"},
        {OrbStringUtil::formatTime(59.999), "0:59"},
        {OrbStringUtil::formatTime(3600), "60:00"},
        {OrbStringUtil::formatMoney(1234567.891), "1,234,567.89"},
        {OrbStringUtil::formatMoney(1234567.891, true, false), "1.234.567,89"},
        {OrbStringUtil::formatMoney(1234.5, false), "1,234"},
        {OrbStringUtil::formatMoney(1000000), "1,000,000.00"},
        {OrbStringUtil::formatMoney(1000), "1,000.00"},
        {OrbStringUtil::formatMoney(1.05), "1.05"},
        {OrbStringUtil::formatMoney(5.05), "5.05"},
        {OrbStringUtil::formatMoney(0.5), ".50"},
        {OrbStringUtil::formatMoney(0), ".00"},
        {OrbStringUtil::formatBytes(1536), "1.5kB"},
        {OrbStringUtil::formatBytes(1023), "1023Bytes"},
        {OrbStringUtil::formatBytes(1048576), "1MB"},
        {OrbStringUtil::formatBytes(1073741824), "1GB"},
        {OrbStringUtil::formatBytes(2000, 0), "2kB"},
        {OrbStringUtil::filterDigits("a1b2-3"), "123"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(OrbStringUtil, Joining) {
    // Mixed types show that each item goes through its own text form, with a null item printed as
    // the word null. A null array is different and gives an empty text.
    std::vector<core::Value> items{1, nullptr, "a", 2.5};
    EXPECT_EQ(OrbStringUtil::formatArray(&items), "1, null, a, 2.5");
    EXPECT_EQ(OrbStringUtil::formatArray(nullptr), "");
    // Every key is followed by ", " and the last two characters go, so an
    // empty key still takes its place in the list.
    using Entries = std::vector<std::pair<std::string, int>>;
    struct Case {
        Entries map;
        std::string expected;
    } cases[] = {
        {{{"a", 1}, {"b", 2}}, "a, b"}, {{}, ""},        {{{"", 1}, {"a", 2}}, ", a"},
        {{{"", 1}, {"", 2}}, ", "},     {{{"", 1}}, ""},
    };
    // Only keys are printed. Two empty keys build ", , " and lose the last two characters, leaving
    // ", ", while a single empty key ends up as nothing.
    for (const auto& c : cases) EXPECT_EQ(OrbStringUtil::formatStringMap(c.map), c.expected) << c.map.size();
    // The order is that of the container: std::map iterates by key, so b comes out after a
    // although it was inserted first.
    EXPECT_EQ(OrbStringUtil::formatStringMap(std::map<std::string, int>{{"b", 2}, {"a", 1}}), "a, b");
}

TEST(OrbStringUtil, Markup) {
    EXPECT_EQ(OrbStringUtil::htmlFormat("hi"), "<font size='12' color='#FFFFFF'>hi</font>");
    // The nesting order is fixed: font innermost, then bold, italic and underline outermost.
    EXPECT_EQ(OrbStringUtil::htmlFormat("hi", 8, std::string("00FF00"), true, true, true),
              "<u><i><b><font size='8' color='#00FF00'>hi</font></b></i></u>");
}

TEST(OrbStringUtil, Domains) {
    struct Case {
        const char* url;
        const char* domain;
    } cases[] = {
        {"scheme://a.b.c:80/x", "b.c"},
        {"http://www.example.com/path", "example.com"},
        {"http://localhost/", "localhost"},
        {"file:///home/x", "local"},
        {"http://host", "http"},  // without a "/" after the host the steps reach the scheme
    };
    // The port is dropped and the last two labels of the host are kept, so a.b.c:80 gives b.c. A
    // host of one label is returned whole, and an empty host, as in a file URL, reads local.
    for (const auto& c : cases) EXPECT_EQ(OrbStringUtil::getDomain(c.url), c.domain) << c.url;
}

TEST(OrbStringUtil, ClassNames) {
    auto pair = core::make<LabelValuePair>();
    // Either side may be an instance or a class, and two nulls count as the same.
    EXPECT_TRUE(OrbStringUtil::sameClassName(pair, LabelValuePair::staticClass()));
    EXPECT_FALSE(OrbStringUtil::sameClassName(pair, core::Record::staticClass()));
    EXPECT_TRUE(OrbStringUtil::sameClassName(nullptr, nullptr));
    EXPECT_EQ(OrbStringUtil::className(pair, true), "LabelValuePair");
    EXPECT_EQ(OrbStringUtil::className(pair, false), "orb.util.LabelValuePair");
}

TEST(OrbStringUtil, Parsing) {
    // Text that is not a number becomes 0 instead of being left out, so positions in the result
    // match the input.
    EXPECT_EQ(OrbStringUtil::toIntArray("1,x,0x10"), (std::vector<int32_t>{1, 0, 16}));
    // A leading space is skipped, a leading zero does not mean octal, 0xFFFFFFFF wraps to -1 in 32
    // bits, and reading stops at the first character that does not fit, so 12abc is 12.
    EXPECT_EQ(OrbStringUtil::toIntArray(" -7,010,0xFFFFFFFF,12abc"), (std::vector<int32_t>{-7, 10, -1, 12}));
    // An empty text yields no result at all, not an empty list, so callers must test before they
    // dereference.
    EXPECT_FALSE(OrbStringUtil::toIntArray(""));
    auto floats = OrbStringUtil::toFloatArray("1.5, -2e3,x,0x1p4");
    // ASSERT stops the test here, since the lines below dereference the result. Unlike the integer
    // version, a bad entry becomes NaN, and 0x1p4 is 1 times 2 to the 4th, 16.
    ASSERT_TRUE(floats);
    EXPECT_EQ((*floats)[0], 1.5);
    EXPECT_EQ((*floats)[1], -2000);
    EXPECT_TRUE(std::isnan((*floats)[2]));
    EXPECT_EQ((*floats)[3], 16);
    EXPECT_FALSE(OrbStringUtil::toFloatArray(""));
}

// A picture class of the kind imageToCSV makes: its instances carry a bitmapData.
class CsvPicture : public core::Object {
    CORE_CLASS(CsvPicture)
public:
    CsvPicture() : bitmapData(core::make<platform::display::BitmapData>(1, 2, true, 0xFF000000u)) {
        // One column with black above white, which inverted gives "0\n1" in the Grids test.
        bitmapData->setPixel32(0, 1, 0xFFFFFFFFu);
    }
    core::Ref<platform::display::BitmapData> bitmapData;
};
CORE_DEFINE_CLASS(CsvPicture, "test.CsvPicture", core::Object,
                  [](core::ClassInfo& c) { c.field("bitmapData", &CsvPicture::bitmapData); })

TEST(OrbStringUtil, Grids) {
    // Inverting swaps 0 and 1 and leaves other values alone: 1, 0, 2, 1 becomes 0, 1, 2, 0, split
    // into rows of two.
    EXPECT_EQ(OrbStringUtil::arrayToCSV({1, 0, 2, 1}, 2, true), "0, 1\n2, 0");
    // Only full rows are written, so the third value is dropped. A width of 0 gives an empty text.
    EXPECT_EQ(OrbStringUtil::arrayToCSV({1, 2, 3}, 2), "1, 2");
    EXPECT_EQ(OrbStringUtil::arrayToCSV({1, 2, 3}, 0), "");

    // A black pixel and a transparent one (whose colour is black too).
    platform::display::BitmapData bitmap(2, 1, true, 0);
    bitmap.setPixel32(0, 0, 0xFF000000u);
    EXPECT_EQ(OrbStringUtil::bitmapToCSV(bitmap), "1, 1");
    EXPECT_EQ(OrbStringUtil::bitmapToCSV(bitmap, true), "0, 0");
    // Enlarged onto an opaque white fill: the transparent pixel turns white.
    EXPECT_EQ(OrbStringUtil::bitmapToCSV(bitmap, false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
    std::vector<int32_t> map{0xFFFFFF, 0};
    // With a colour map each cell is the index of its colour in the map. Both pixels are black
    // without their alpha, and 0 sits at index 1.
    EXPECT_EQ(OrbStringUtil::bitmapToCSV(bitmap, false, 1, &map), "1, 1");
    platform::display::BitmapData empty(0, 0);
    EXPECT_EQ(OrbStringUtil::bitmapToCSV(empty), "");
    EXPECT_EQ(OrbStringUtil::imageToCSV("no/such/picture"), "");
    EXPECT_EQ(OrbStringUtil::imageToCSV(CsvPicture::staticClass(), true), "0\n1");
}

TEST(OrbStringUtil, DebugStringRoundsAndGivesPairsBack) {
    // Emptied first so that the length of 2 below counts just the pairs given back here.
    LabelValuePair::_pool.clear();
    auto x = LabelValuePair::weak("x", 1.23456);
    auto y = LabelValuePair::weak("y", 2);
    EXPECT_EQ(OrbStringUtil::getDebugString({x, y}), "(x: 1.235 | y: 2)");
    EXPECT_EQ(LabelValuePair::_pool.get_length(), 2);
    EXPECT_TRUE(x->value.isNull()) << "a pair given back is cleared";
    EXPECT_EQ(OrbStringUtil::getDebugString({LabelValuePair::weak("s", "text")}), "(s: text)");
    EXPECT_EQ(OrbStringUtil::getDebugString({}), "()");

    // The rounding does not wrap at 32 bits: 3e6 at three decimals is 3e9.
    EXPECT_EQ(OrbStringUtil::getDebugString({LabelValuePair::weak("v", 3e6)}), "(v: 3000000)");
    // The precision belongs to the global debugger, so it is saved and put back for the tests that
    // follow. At one decimal 0.26 becomes 2.6, rounds to 3 and prints as 0.3.
    int32_t precision = orb::OrbG::debugger->precision;
    orb::OrbG::debugger->precision = 1;
    EXPECT_EQ(OrbStringUtil::getDebugString({LabelValuePair::weak("v", 0.26)}), "(v: 0.3)");
    orb::OrbG::debugger->precision = precision;
}

}  // namespace orb_string_util_test
