#pragma once
// Text helpers: time, tick, money and byte-size formats, joining lists and
// map keys, digit filtering, rich-text markup, URL domains, class-name
// comparison, comma-separated numbers and grids, and the debug text that every
// engine object's toString returns.
//
// Numbers become text by the system's rule: Ints in decimal, Floats as C's
// "%.10g" (core::formatFloat), null as "null".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Number.h"
#include "core/Value.h"
#include "platform/display/BitmapData.h"

namespace orb::util {

class LabelValuePair;

// An object or a class, as the class-name operations take either.
struct ClassOrObject {
    ClassOrObject(std::nullptr_t) {}
    ClassOrObject(const core::ClassInfo* info) : info(info) {}
    ClassOrObject(const core::ClassInfo& info) : info(&info) {}
    ClassOrObject(const core::Object* object) : info(object ? &object->classInfo() : nullptr) {}
    template <class T>
    ClassOrObject(const core::Ref<T>& object) : ClassOrObject(static_cast<const core::Object*>(object.get())) {}
    const core::ClassInfo* info = nullptr;
};

class OrbStringUtil {
public:
    // |end - start| milliseconds as seconds followed by "s".
    static std::string formatTicks(int32_t startTicks, int32_t endTicks);
    // Minutes (not wrapped into hours), ":", two-digit seconds, and with
    // showMS "." and two-digit hundredths.
    static std::string formatTime(double seconds, bool showMS = false);
    // Items joined by ", "; empty for a null or empty list.
    static std::string formatArray(const std::vector<core::Value>* array);
    // The keys, in the map's order, joined by ", " (an empty key too).
    template <class Map>
    static std::string formatStringMap(const Map& map) {
        std::string text;
        for (const auto& entry : map) text += entry.first + ", ";
        if (!text.empty()) text.resize(text.size() - 2);
        return text;
    }
    // Groups of three digits; amounts below 1 have no integer digits.
    static std::string formatMoney(double amount, bool showDecimal = true, bool englishStyle = true);
    static std::string formatBytes(double bytes, int32_t precision = 2);
    static std::string filterDigits(const std::string& input);
    // A null colour is "FFFFFF".
    static std::string htmlFormat(const std::string& text, int32_t size = 12,
                                  const std::optional<std::string>& color = std::nullopt, bool bold = false,
                                  bool italic = false, bool underlined = false);
    // The last two labels of the host, without a port; "local" for an empty
    // host.
    static std::string getDomain(const std::string& url);
    // Compares the classes' dotted names, or with simple only the part after
    // the last "."; two missing names are equal.
    static bool sameClassName(ClassOrObject a, ClassOrObject b, bool simple = true);
    // The name sameClassName compares, or none for a missing class.
    static std::optional<std::string> className(ClassOrObject source, bool simple);
    // Pieces between commas: decimal or 0x hexadecimal Ints (0 where there
    // is no number), or C floating syntax (NaN where there is none); none
    // for empty text.
    static std::optional<std::vector<int32_t>> toIntArray(const std::string& data);
    static std::optional<std::vector<double>> toFloatArray(const std::string& data);
    // Rows of width values joined by ", ", rows joined by "\n"; only whole
    // rows are written. With invert, 0 and 1 swap.
    static std::string arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert = false);
    // One value per pixel, rows as arrayToCSV. Without a colour map a black
    // pixel is 1 and any other 0 (swapped with invert); with a map, the index
    // of the pixel's colour in it, or -1. A scale above 1 first draws the
    // picture enlarged, without smoothing, onto a new bitmap of the default
    // fill (opaque white).
    static std::string bitmapToCSV(const platform::display::BitmapData& bitmap, bool invert = false, int32_t scale = 1,
                                   const std::vector<int32_t>* colorMap = nullptr);
    // bitmapToCSV of a picture loaded by asset id (bypassing the asset cache),
    // or of the `bitmapData` of a new instance of a class; empty text when
    // there is no picture.
    static std::string imageToCSV(const std::string& assetId, bool invert = false, int32_t scale = 1);
    static std::string imageToCSV(const core::ClassInfo& imageClass, bool invert = false, int32_t scale = 1);
    // "(label: value | label: value)", numbers rounded to the debugger's
    // precision; every pair is given back to the pair pool.
    static std::string getDebugString(const std::vector<core::Ref<LabelValuePair>>& pairs);

private:
    static int32_t csvValue(int32_t rgb, bool invert, const std::vector<int32_t>* colorMap);
};

}  // namespace orb::util
