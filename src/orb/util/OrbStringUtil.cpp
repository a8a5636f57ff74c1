/*
 * Turns numbers, times, lists, class names and pictures into text, and reads numbers back out of
 * comma-separated text. Most methods are independent and work on their arguments alone. The
 * picture methods form a chain: both imageToCSV forms find a bitmap, bitmapToCSV enlarges it if
 * asked and walks its pixels, and csvValue turns a pixel's colour into a cell. getDebugString
 * differs in that it uses the debugger's precision and hands its pairs to a shared pool. The
 * helpers at the top use signed positions with -1 for not found, so results can be passed from one
 * to the next.
 */
#include "orb/util/OrbStringUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/Trace.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/DebuggerFrontEnd.h"
#include "orb/util/LabelValuePair.h"
#include "orb/util/OrbMath.h"
#include "platform/assets/Assets.h"

namespace orb::util {
namespace {

// Two characters come out for 0 to 99; larger values keep their full length.
std::string twoDigits(int32_t value) { return (value < 10 ? "0" : "") + core::formatInt(value); }

// Substring between two positions with the usual clamping: negative bounds
// count as 0, bounds past the end as the end, reversed bounds are swapped.
std::string substring(const std::string& text, int64_t start, int64_t end) {
    int64_t size = static_cast<int64_t>(text.size());
    start = std::clamp<int64_t>(start, 0, size);
    end = std::clamp<int64_t>(end, 0, size);
    if (start > end) std::swap(start, end);
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

int64_t indexOf(const std::string& text, const std::string& what, int64_t from = 0) {
    // Without this a negative start would turn into a huge unsigned position and nothing would be
    // found.
    if (from < 0) from = 0;
    size_t found = text.find(what, static_cast<size_t>(from));
    return found == std::string::npos ? -1 : static_cast<int64_t>(found);
}

// The last occurrence starting at or before `atOrBefore`; -1 when none.
int64_t lastIndexOf(const std::string& text, char what, int64_t atOrBefore) {
    // getDomain passes dot - 1, which is -2 when the host has no dot. Cast to unsigned, that would
    // make rfind search the whole text instead of none of it.
    if (atOrBefore < 0) return -1;
    size_t found = text.rfind(what, static_cast<size_t>(atOrBefore));
    return found == std::string::npos ? -1 : static_cast<int64_t>(found);
}

// Empty pieces are kept: "a,,b" gives three pieces, and an empty text gives one empty piece. The
// result therefore has at least one element, which getDomain relies on when it takes front().
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// An integer at the start of the text: white space, a sign, then decimal
// digits or "0x" and hexadecimal digits, up to the first character that does
// not fit; 0 when there is none. Wraps to 32 bits, so 0xFFFFFFFF reads -1.
int32_t parseLeadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // The index moves past either sign, but only a minus sets the flag. A second sign is not a
    // digit and ends the number at 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Accumulated unsigned because overflow there wraps by definition, while signed overflow would
    // be undefined. "12px" stops at p and gives 12; "-0x10" gives -16.
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        int digit = std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0'
                    : base == 16 && std::isxdigit(static_cast<unsigned char>(text[i]))
                        ? std::tolower(static_cast<unsigned char>(text[i])) - 'a' + 10
                        : -1;
        if (digit < 0) break;
        value = value * base + static_cast<uint32_t>(digit);
    }
    int32_t result = static_cast<int32_t>(value);
    // For "-2147483648" the result is already the smallest int, whose plain negation would
    // overflow; wrapNeg leaves it as it is.
    return negative ? core::wrapNeg(result) : result;
}

}  // namespace

std::string OrbStringUtil::formatTicks(int32_t startTicks, int32_t endTicks) {
    // The wrapping subtraction still gives the right distance when the tick counter has rolled
    // over between the two readings. The absolute value makes the order of the arguments
    // irrelevant: 1500 and 4000 give "2.5s" either way.
    double milliseconds = std::fabs(static_cast<double>(core::wrapSub(endTicks, startTicks)));
    return core::formatFloat(milliseconds / 1000) + "s";
}

std::string OrbStringUtil::formatTime(double seconds, bool showMS) {
    // Minutes are not carried into hours, so 3600 seconds read "60:00". For 125.5 the minutes are
    // 2 and the seconds 125 % 60 = 5, giving "2:05".
    std::string text = core::formatInt(core::floatToInt(seconds / 60)) + ":";
    int32_t wholeSeconds = core::floatToInt(seconds);
    text += twoDigits(wholeSeconds % 60);
    // Despite the parameter's name, these are hundredths of a second: 125.5 ends in ".50".
    if (showMS) text += "." + twoDigits(core::floatToInt((seconds - wholeSeconds) * 100));
    return text;
}

std::string OrbStringUtil::formatArray(const std::vector<core::Value>* array) {
    std::string text;
    if (!array) return text;
    for (size_t i = 0; i < array->size(); ++i) {
        if (i > 0) text += ", ";
        text += (*array)[i].toString();
    }
    return text;
}

std::string OrbStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
    std::string text;
    int32_t n = core::floatToInt(std::floor(amount));
    while (n > 0) {
        // Peels off three digits per round from the right: 1234567 gives 567, then 234, then 1,
        // each put in front of the text so far, for "1,234,567" in English style.
        int32_t upper = core::floatToInt(std::floor(n / 1000.0));
        std::string group = core::formatInt(n - upper * 1000);
        n = upper;
        // Zeros are added only when a higher group follows, so 1005 becomes "1,005" and not "1,5",
        // while the leading group stays unpadded.
        if (n > 0) group.insert(0, 3 - std::min<size_t>(3, group.size()), '0');
        text = text.empty() ? group : group + (englishStyle ? "," : ".") + text;
    }
    if (showDecimal) {
        int32_t cents = core::wrapSub(core::floatToInt(amount * 100), core::wrapMul(core::floatToInt(amount), 100));
        text += (englishStyle ? "." : ",") + twoDigits(cents);
    }
    return text;
}

std::string OrbStringUtil::formatBytes(double bytes, int32_t precision) {
    static const char* const units[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
    size_t unit = 0;
    // The second condition stops at the last unit, so larger amounts stay in PB with a number of
    // 1024 or more. 1536 is divided once and gives "1.5kB".
    while (bytes >= 1024 && unit + 1 < std::size(units)) {
        bytes /= 1024;
        ++unit;
    }
    return core::formatFloat(OrbMath::roundDecimal(bytes, precision)) + units[unit];
}

// Signs and decimal points are dropped too: "-1.5" becomes "15".
std::string OrbStringUtil::filterDigits(const std::string& input) {
    std::string digits;
    for (char c : input)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

std::string OrbStringUtil::htmlFormat(const std::string& text, int32_t size, const std::optional<std::string>& color,
                                      bool bold, bool italic, bool underlined) {
    std::string prefix = "<font size='" + core::formatInt(size) + "' color='#" + color.value_or("FFFFFF") + "'>";
    std::string suffix = "</font>";
    // Each call puts its opening tag in front of everything and its closing tag behind everything,
    // so the tags nest properly. Bold ends up closest to the font tag and underline outermost. The
    // colour is expected without a leading #, which the prefix already adds.
    auto wrap = [&](bool on, const char* open, const char* close) {
        if (!on) return;
        prefix = open + prefix;
        suffix += close;
    };
    wrap(bold, "<b>", "</b>");
    wrap(italic, "<i>", "</i>");
    wrap(underlined, "<u>", "</u>");
    return prefix + text + suffix;
}

std::string OrbStringUtil::getDomain(const std::string& url) {
    int64_t start = indexOf(url, "://") + 3;
    int64_t end = indexOf(url, "/", start);
    std::string host = substring(url, start, end);
    int64_t dot = lastIndexOf(host, '.', static_cast<int64_t>(host.size()) - 1);
    // Finds the dot before the last one, to keep just the last two labels: the host a.b.c:80 has
    // it at 1, leaving b.c:80, and the split then removes the port. With fewer than two dots it is
    // -1, and second + 1 = 0 keeps the whole host.
    int64_t second = lastIndexOf(host, '.', dot - 1);
    host = substring(host, second + 1, static_cast<int64_t>(host.size()));
    host = split(host, ':').front();
    return host.empty() ? "local" : host;
}

std::optional<std::string> OrbStringUtil::className(ClassOrObject source, bool simple) {
    if (!source.info) return std::nullopt;
    std::string name = source.info->name();
    // Works on a copy, so the class's own name is untouched. "orb::util::OrbSort" becomes
    // "orb.util.OrbSort", and the simple form keeps what follows the last dot, "OrbSort".
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
    if (simple) {
        size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.erase(0, dot + 1);
    }
    return name;
}

bool OrbStringUtil::sameClassName(ClassOrObject a, ClassOrObject b, bool simple) {
    // Two missing classes compare equal, as both names are empty optionals. With simple, classes
    // of the same name in different namespaces are equal as well.
    return className(a, simple) == className(b, simple);
}

std::optional<std::vector<int32_t>> OrbStringUtil::toIntArray(const std::string& data) {
    // An empty text gives no list at all, not an empty one. Otherwise there is one value more than
    // there are commas, and an empty piece counts as 0: "1,,3" gives 1, 0, 3.
    if (data.empty()) return std::nullopt;
    std::vector<int32_t> values;
    for (const auto& piece : split(data, ',')) values.push_back(parseLeadingInt(piece));
    return values;
}

std::optional<std::vector<double>> OrbStringUtil::toFloatArray(const std::string& data) {
    if (data.empty()) return std::nullopt;
    std::vector<double> values;
    for (const auto& piece : split(data, ',')) values.push_back(core::parseFloat(piece));
    return values;
}

std::string OrbStringUtil::arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert) {
    // Values that don't fill a last row are left out: 7 values at width 3 give 2 rows, and the
    // seventh is not written.
    int32_t height = core::floatToInt(static_cast<double>(data.size()) / width);
    std::string csv;
    for (int32_t row = 0; row < height; ++row) {
        if (row > 0) csv += "\n";
        for (int32_t column = 0; column < width; ++column) {
            if (column > 0) csv += ", ";
            int32_t value = data[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
            // Inverting swaps 0 and 1 and leaves other values alone, so a 5 stays 5.
            if (invert && (value == 0 || value == 1)) value = 1 - value;
            csv += core::formatInt(value);
        }
    }
    return csv;
}

std::string OrbStringUtil::bitmapToCSV(const platform::display::BitmapData& bitmap, bool invert, int32_t scale,
                                       const std::vector<int32_t>* colorMap) {
    // Declared outside the if so that the enlarged bitmap outlives it; source is a plain pointer
    // and doesn't keep it alive.
    core::Ref<platform::display::BitmapData> enlarged;
    const platform::display::BitmapData* source = &bitmap;
    if (scale > 1) {
        // Each pixel becomes scale by scale cells: a 2 by 2 picture at scale 3 gives 6 rows of 6
        // values.
        enlarged = core::make<platform::display::BitmapData>(core::wrapMul(bitmap.get_width(), scale),
                                                             core::wrapMul(bitmap.get_height(), scale));
        platform::geom::Matrix enlarge(scale, 0, 0, scale, 0, 0);
        enlarged->draw(bitmap, &enlarge);
        source = enlarged.get();
    }
    std::string csv;
    for (int32_t row = 0; row < source->get_height(); ++row) {
        if (row > 0) csv += "\n";
        for (int32_t column = 0; column < source->get_width(); ++column) {
            if (column > 0) csv += ", ";
            // Alpha is dropped here, so a fully transparent pixel stored as 0 counts as black, and
            // the entries of a colour map must be plain 24-bit colours to match.
            int32_t rgb = static_cast<int32_t>(source->getPixel32(column, row) & 0xFFFFFF);
            csv += core::formatInt(csvValue(rgb, invert, colorMap));
        }
    }
    return csv;
}

std::string OrbStringUtil::imageToCSV(const std::string& assetId, bool invert, int32_t scale) {
    auto picture = platform::assets::Assets::getBitmapData(assetId, false);
    return picture ? bitmapToCSV(*picture, invert, scale) : std::string();
}

std::string OrbStringUtil::imageToCSV(const core::ClassInfo& imageClass, bool invert, int32_t scale) {
    // The class must be one that create can instantiate, since the object is dereferenced straight
    // away. A missing picture is traced and gives an empty text.
    core::Ref<core::Object> image = imageClass.create();
    auto picture = core::getProperty(*image, "bitmapData").as<platform::display::BitmapData>();
    if (!picture) {
        core::trace("imageToCSV: " + imageClass.name() + " has no bitmapData");
        return std::string();
    }
    return bitmapToCSV(*picture, invert, scale);
}

int32_t OrbStringUtil::csvValue(int32_t rgb, bool invert, const std::vector<int32_t>* colorMap) {
    // With a map the cell is the index of the first matching colour, or -1 when it isn't listed,
    // and invert has no effect. For a map of 0x000000 and 0xFF0000, red gives 1.
    if (colorMap) {
        auto found = std::find(colorMap->begin(), colorMap->end(), rgb);
        return found == colorMap->end() ? -1 : static_cast<int32_t>(found - colorMap->begin());
    }
    bool black = rgb == 0;
    // Black is 1 and other colours 0; comparing with invert flips both.
    return black != invert ? 1 : 0;
}

std::string OrbStringUtil::getDebugString(const std::vector<core::Ref<LabelValuePair>>& pairs) {
    int32_t precision = OrbG::debugger ? OrbG::debugger->precision : 3;
    std::string text = "(";
    for (const auto& pair : pairs) {
        text += pair->label + ": ";
        text += pair->value.isNumber() ? core::formatFloat(OrbMath::roundDecimal(pair->value.asFloat(), precision))
                                       : pair->value.toString();
        text += " | ";
        // The pair goes back to the pool once its label and value have been copied into the text,
        // so callers must not use the pairs after this call.
        LabelValuePair::_pool.put(pair.get());
    }
    // Has to come before the resize: the text is then just "(", and subtracting 2 from its size of
    // 1 would wrap to a huge length.
    if (pairs.empty()) return "()";
    // Cuts the last bar and the space after it; the loop then trims the space before it. Pairs x =
    // 1.5 and y = 2 end as "(x: 1.5 | y: 2)".
    text.resize(text.size() - 2);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text + ")";
}

}  // namespace orb::util
