#pragma once
// A record of optional text attributes. Each attribute is unset until given;
// applying a format to text changes only the attributes it sets. Formats are
// shared objects (a text field's owner keeps and edits its own), so they are
// handed around as core::Ref.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ClassInfo.h"

namespace platform::text {

// Values of TextFormat::align.
struct TextFormatAlign {
    static constexpr const char* LEFT = "left";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* CENTER = "center";
    static constexpr const char* JUSTIFY = "justify";
};

class TextFormat : public core::Object {
    CORE_CLASS(TextFormat)
public:
    TextFormat() = default;
    TextFormat(std::optional<std::string> font, std::optional<double> size = {}, std::optional<int32_t> color = {},
               std::optional<bool> bold = {}, std::optional<bool> italic = {}, std::optional<bool> underline = {},
               std::optional<std::string> url = {}, std::optional<std::string> target = {},
               std::optional<std::string> align = {}, std::optional<double> leftMargin = {},
               std::optional<double> rightMargin = {}, std::optional<double> indent = {},
               std::optional<double> leading = {});

    core::Ref<TextFormat> clone() const;
    // Sets here every attribute that `other` sets.
    void mergeFrom(const TextFormat& other);

    std::optional<std::string> font;  // family name
    std::optional<double> size;       // pixels
    std::optional<int32_t> color;     // 0xRRGGBB; higher bits are ignored
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;  // kept, not acted on: nothing here follows links
    std::optional<std::string> target;
    std::optional<std::string> align;  // one of TextFormatAlign; anything else lays out as "left"
    std::optional<double> leftMargin;  // pixels
    std::optional<double> rightMargin;
    std::optional<double> indent;   // first line of each paragraph
    std::optional<double> leading;  // extra space between lines
};

}  // namespace platform::text
