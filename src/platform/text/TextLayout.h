#pragma once
// Line layout of a text field: breaks the text into lines (at paragraph
// breaks, and at spaces or, for a word wider than the line, between
// characters when wrapping), measures them with the fonts' metrics and
// places them with the field's 2-pixel gutter, margins, indent and
// alignment. Used by TextField; kept apart so the rules read in one place.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Font.h"
#include "platform/text/TextFormat.h"

namespace platform::text {

// Every attribute of one character, resolved (nothing unset).
struct CharFormat {
    std::string font;
    double size = 12;
    int32_t color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string url;
    std::string target;
    std::string align = TextFormatAlign::LEFT;
    double leftMargin = 0;
    double rightMargin = 0;
    double indent = 0;
    double leading = 0;

    bool operator==(const CharFormat&) const = default;
    // Takes every attribute that `format` sets; sizes that are no number or
    // below one pixel are ignored.
    void apply(const TextFormat& format);
    core::Ref<TextFormat> toTextFormat() const;
    GlyphStyle style() const { return {bold, italic}; }
};

// One glyph on a line, at `x` from the line's left edge.
struct PlacedGlyph {
    const Font* font;
    uint32_t glyph;
    uint32_t format;  // index into the layout's formats
    double x;
    double advance;
};

struct TextLine {
    size_t begin = 0, end = 0;  // characters [begin, end), the paragraph break excluded
    double x = 0;               // left edge in the field, gutter, margins, indent and alignment included
    double y = 0;               // top edge in the field
    double width = 0;           // advance of the line's text (spaces at a wrap not counted)
    double ascent = 0, descent = 0, leading = 0;
    uint32_t paragraphFormat = 0;  // the format of the paragraph's first character
    bool firstOfParagraph = true;
    bool wrapped = false;  // ended by wrapping rather than by a paragraph break
    std::vector<PlacedGlyph> glyphs;
};

class TextLayout {
public:
    // The gutter between a field's edges and its text, on every side.
    static constexpr double kGutter = 2;

    struct Input {
        std::u32string_view chars;              // '\r' separates paragraphs
        std::span<const uint32_t> charFormats;  // one index into `formats` per character
        std::span<const CharFormat> formats;
        const CharFormat* defaultFormat;  // for a text without characters
        double width;                     // the field's width
        bool wordWrap;
        bool autoWidth;  // the width follows the text (no wrapping)
    };

    void run(const Input& input);

    const std::vector<TextLine>& lines() const noexcept { return _lines; }
    double textWidth() const noexcept { return _textWidth; }
    double textHeight() const noexcept { return _textHeight; }
    // The field width the text asks for: widest line with its margins and
    // indent, plus the gutters.
    double neededWidth() const noexcept { return _neededWidth; }
    // The font each format resolved to (kept alive while the layout is).
    const Font* fontOf(uint32_t format) const { return format < _fonts.size() ? _fonts[format].get() : nullptr; }

private:
    struct CharInfo {
        const Font* font = nullptr;
        uint32_t glyph = 0;
        double advance = 0;
        double kern = 0;  // to the previous character, when both share font and size
        bool space = false;
    };

    void measureCharacters(const Input& input);
    void breakParagraph(const Input& input, size_t begin, size_t end, uint32_t paragraphFormat);
    void addLine(const Input& input, size_t begin, size_t end, uint32_t paragraphFormat, bool first, bool wrapped);
    void place(const Input& input);

    std::vector<core::Ref<Font>> _fonts;
    std::vector<CharInfo> _info;
    std::vector<TextLine> _lines;
    // The glyph lists of the previous layout's lines, emptied, for the next
    // layout's lines to fill: a text laid out again every frame (a fading
    // message re-renders each time) reuses its lines' memory.
    std::vector<std::vector<PlacedGlyph>> _spareGlyphLists;
    double _textWidth = 0, _textHeight = 0, _neededWidth = 0;
};

}  // namespace platform::text
