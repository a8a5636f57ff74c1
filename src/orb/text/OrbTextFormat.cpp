/*
 * Packs the optional colours, styles and character range of a range format into one record,
 * leaving font and size unset in the platform format.
 */
#include "orb/text/OrbTextFormat.h"

namespace orb::text {

OrbTextFormat::OrbTextFormat(std::optional<int32_t> fontColor, std::optional<bool> bold, std::optional<bool> italic,
                             std::optional<int32_t> border, int32_t startIndex, int32_t endIndex) {
    // Drops an alpha byte: 0xFF112233 becomes 0x112233, while an unset colour stays unset.
    if (fontColor) *fontColor &= 0xFFFFFF;
    if (border) *border &= 0xFFFFFF;
    format = core::make<platform::text::TextFormat>(std::nullopt, std::nullopt, fontColor, bold, italic);
    if (startIndex > -1) start = startIndex;
    if (endIndex > -1) end = endIndex;
    // An unset border colour becomes black.
    borderColor = border.value_or(0);
}

CORE_DEFINE_CLASS(OrbTextFormat, "orb.text.OrbTextFormat", core::Object, [](core::ClassInfo& c) {
    c.field("borderColor", &OrbTextFormat::borderColor);
    c.field("start", &OrbTextFormat::start);
    c.field("end", &OrbTextFormat::end);
    c.field("format", &OrbTextFormat::format);
    c.function("destroy", &OrbTextFormat::destroy);
})

}  // namespace orb::text
