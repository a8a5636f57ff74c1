#pragma once
// A range format of a text sprite: a font colour, bold and italic flags and a
// border colour for the characters from `start` up to, not including, `end`.
// Font and size are left unset, so a range keeps the text's own. Whoever
// makes a record owns it; a text sprite that is given one destroys it in its
// clearFormats and destroy, after which the record must not be used again.

#include <cstdint>
#include <optional>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "platform/text/TextFormat.h"

namespace orb::text {

class OrbTextFormat : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbTextFormat)
public:
    // Colours keep their low 24 bits; a start or end of -1 or below stays -1
    // (unset).
    explicit OrbTextFormat(std::optional<int32_t> fontColor = std::nullopt, std::optional<bool> bold = std::nullopt,
                           std::optional<bool> italic = std::nullopt, std::optional<int32_t> borderColor = std::nullopt,
                           int32_t start = -1, int32_t end = -1);

    // 0xRRGGBB of the range in the border passes.
    int32_t borderColor = 0;
    int32_t start = -1;
    int32_t end = -1;
    // What the range takes in the text passes; null after destroy.
    core::Ref<platform::text::TextFormat> format;

    void destroy() override { format = nullptr; }
};

}  // namespace orb::text
