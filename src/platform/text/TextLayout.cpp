/*
 * Turns characters and their formats into positioned lines of glyphs. A run first resolves one
 * font per format and measures each character, then cuts the text at paragraph breaks and wraps
 * each paragraph into lines, and at last places the lines. The order matters: wrapping reads the
 * measured advances, and placing needs the finished widths, since with automatic width the widest
 * line decides the field's width. Placed glyphs hold raw font pointers, which the font references
 * kept by the layout, or the registry's default font, stand behind.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/text/FontRegistry.h"

namespace platform::text {

void CharFormat::apply(const TextFormat& f) {
    if (f.font) font = *f.font;
    // A comparison with NaN is false, so this one test turns away both NaN and sizes below 1.
    if (f.size && *f.size >= 1) size = *f.size;
    // 0xFF112233 is stored as 0x112233, so formats that differ only in the high bits compare
    // equal. The mask also keeps the colour from being -1, which the renderer uses for "no tint
    // yet".
    if (f.color) color = *f.color & 0xFFFFFF;
    if (f.bold) bold = *f.bold;
    if (f.italic) italic = *f.italic;
    if (f.underline) underline = *f.underline;
    if (f.url) url = *f.url;
    if (f.target) target = *f.target;
    if (f.align) align = *f.align;
    // A NaN or infinite margin would spread into the positions of the lines, so only finite values
    // are taken; negative ones pass.
    if (f.leftMargin && std::isfinite(*f.leftMargin)) leftMargin = *f.leftMargin;
    if (f.rightMargin && std::isfinite(*f.rightMargin)) rightMargin = *f.rightMargin;
    if (f.indent && std::isfinite(*f.indent)) indent = *f.indent;
    if (f.leading && std::isfinite(*f.leading)) leading = *f.leading;
}

// The result has every attribute set, so merging it into another format overwrites all of that
// format.
core::Ref<TextFormat> CharFormat::toTextFormat() const {
    return core::make<TextFormat>(font, size, color, bold, italic, underline, url, target, align, leftMargin,
                                  rightMargin, indent, leading);
}

namespace {

constexpr char32_t kParagraphBreak = U'\r';

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

}  // namespace

void TextLayout::run(const Input& input) {
    // Clearing a list keeps its capacity, which is what makes the spare lists worth handing on.
    // This must come before the lines themselves are cleared.
    for (TextLine& line : _lines) {
        line.glyphs.clear();
        _spareGlyphLists.push_back(std::move(line.glyphs));
    }
    _lines.clear();
    _fonts.clear();
    for (const CharFormat& format : input.formats) _fonts.push_back(FontRegistry::resolve(format.font));
    measureCharacters(input);

    const size_t n = input.chars.size();
    size_t begin = 0;
    // The body runs at least once, so an empty text still gets one line. A break at the very end
    // gives an empty last line: for "a\r" the paragraphs are [0, 1) and [2, 2).
    while (true) {
        size_t end = begin;
        while (end < n && input.chars[end] != kParagraphBreak) ++end;
        // An empty paragraph (or an empty text) takes the format of the
        // break that ends it, or of the last character before it.
        uint32_t format = 0;
        if (begin < n)
            format = input.charFormats[begin];
        else if (n > 0)
            format = input.charFormats[n - 1];
        breakParagraph(input, begin, end, format);
        if (end >= n) break;
        begin = end + 1;
    }
    place(input);
}

void TextLayout::measureCharacters(const Input& input) {
    const size_t n = input.chars.size();
    _info.assign(n, CharInfo{});
    const core::Ref<Font> fallback = FontRegistry::defaultFont();
    for (size_t k = 0; k < n; ++k) {
        const char32_t c = input.chars[k];
        CharInfo& info = _info[k];
        info.space = isSpace(c);
        // Breaks and other control characters take no room and show nothing.
        if (c < 0x20 && c != U'\t') continue;
        const uint32_t formatIndex = input.charFormats[k];
        const CharFormat& format = input.formats[formatIndex];
        const Font* font = _fonts[formatIndex].get();
        // A tab is drawn and measured as a single space; there are no tab stops.
        const char32_t shown = c == U'\t' ? U' ' : c;
        uint32_t glyph = font ? font->glyphIndex(shown) : 0;
        // A character the font lacks comes from the default font when that
        // has it; otherwise the font's own missing-glyph box shows.
        if (glyph == 0 && fallback && fallback.get() != font) {
            if (const uint32_t other = fallback->glyphIndex(shown)) {
                font = fallback.get();
                glyph = other;
            }
        }
        if (!font) continue;
        info.font = font;
        info.glyph = glyph;
        info.advance = font->advance(glyph, format.size, format.style());
        // Kerning is defined within one font at one size. A character skipped above has a null
        // font, so nothing kerns across it.
        if (k > 0 && _info[k - 1].font == font && input.formats[input.charFormats[k - 1]].size == format.size)
            info.kern = font->kerning(_info[k - 1].glyph, glyph, format.size);
    }
}

void TextLayout::breakParagraph(const Input& input, size_t begin, size_t end, uint32_t paragraphFormat) {
    const CharFormat& format = input.formats.empty() ? *input.defaultFormat : input.formats[paragraphFormat];
    const bool wrap = input.wordWrap && !input.autoWidth;
    size_t lineBegin = begin;
    bool first = true;
    while (true) {
        // With a width of 100, no margins and an indent of 10, the first line has 100 - 4 - 10 =
        // 86 pixels and the following ones 96.
        const double available =
            input.width - 2 * kGutter - format.leftMargin - format.rightMargin - (first ? format.indent : 0);
        double x = 0;
        size_t breakAt = 0;  // where the next line starts after the last run of spaces, 0 for none yet
        size_t k = lineBegin;
        size_t lineEnd = end, nextBegin = end;
        bool wrapped = false;
        for (; k < end; ++k) {
            const CharInfo& info = _info[k];
            const double w = info.advance + (k > lineBegin ? info.kern : 0);
            // Spaces never wrap: they hang past the edge and are dropped at the break.
            if (wrap && !info.space && k > lineBegin && x + w > available) {
                // With advances of 10 and 35 pixels available, "ab cd" reaches 30 after the space,
                // and "c" would make 40. The line ends at breakAt = 3 and "cd" starts the next.
                // Without an earlier space the word is cut before k.
                lineEnd = nextBegin = breakAt > lineBegin ? breakAt : k;
                wrapped = true;
                break;
            }
            x += w;
            // Only the last space of a run marks a break, so the whole run stays on the upper line
            // and the next line starts with a word.
            if (info.space && (k + 1 >= end || !_info[k + 1].space)) breakAt = k + 1;
        }
        addLine(input, lineBegin, lineEnd, paragraphFormat, first, wrapped);
        if (!wrapped) return;
        lineBegin = nextBegin;
        first = false;
    }
}

void TextLayout::addLine(const Input& input, size_t begin, size_t end, uint32_t paragraphFormat, bool first,
                         bool wrapped) {
    TextLine line;
    if (!_spareGlyphLists.empty()) {
        line.glyphs = std::move(_spareGlyphLists.back());
        _spareGlyphLists.pop_back();
    }
    line.begin = begin;
    line.end = end;
    line.paragraphFormat = paragraphFormat;
    line.firstOfParagraph = first;
    line.wrapped = wrapped;

    const CharFormat& paragraph = input.formats.empty() ? *input.defaultFormat : input.formats[paragraphFormat];
    line.leading = paragraph.leading;
    auto takeMetrics = [&line](const Font* font, double size) {
        if (!font) return;
        const FontMetrics m = font->metrics(size);
        line.ascent = std::max(line.ascent, m.ascent);
        line.descent = std::max(line.descent, m.descent);
    };
    // A line without characters still needs a height, so it takes the metrics of the paragraph's
    // font.
    if (begin == end) {
        takeMetrics(input.formats.empty() ? FontRegistry::resolve(paragraph.font).get() : _fonts[paragraphFormat].get(),
                    paragraph.size);
    }

    // A wrapped line does not count the spaces it ends with.
    size_t inkEnd = end;
    if (wrapped)
        while (inkEnd > begin && _info[inkEnd - 1].space) --inkEnd;
    double x = 0;
    for (size_t k = begin; k < end; ++k) {
        const CharInfo& info = _info[k];
        const uint32_t format = input.charFormats[k];
        // Height comes from the format's own font, even where the glyph was borrowed from the
        // default font.
        takeMetrics(_fonts[format].get(), input.formats[format].size);
        // The first character of a line ignores its kerning, as in breakParagraph, so both arrive
        // at the same widths.
        if (k > begin) x += info.kern;
        if (info.font) line.glyphs.push_back({info.font, info.glyph, format, x, info.advance});
        x += info.advance;
        // If a wrapped line holds only spaces, inkEnd equals begin, this never matches and the
        // width stays 0.
        if (k + 1 == inkEnd) line.width = x;
    }
    _lines.push_back(std::move(line));
}

void TextLayout::place(const Input& input) {
    _textWidth = 0;
    _neededWidth = 0;
    for (const TextLine& line : _lines) {
        const CharFormat& f = input.formats.empty() ? *input.defaultFormat : input.formats[line.paragraphFormat];
        _textWidth = std::max(_textWidth, line.width);
        _neededWidth =
            std::max(_neededWidth, line.width + f.leftMargin + f.rightMargin + (line.firstOfParagraph ? f.indent : 0));
    }
    _neededWidth += 2 * kGutter;
    const double fieldWidth = input.autoWidth ? _neededWidth : input.width;

    double y = kGutter;
    _textHeight = 0;
    for (size_t i = 0; i < _lines.size(); ++i) {
        TextLine& line = _lines[i];
        const CharFormat& f = input.formats.empty() ? *input.defaultFormat : input.formats[line.paragraphFormat];
        const double indent = line.firstOfParagraph ? f.indent : 0;
        // The room left beside the text. In a field 100 wide without margins or indent, a line of
        // 41 leaves 55; centred, it is offset by floor(27.5) = 27 and starts at x = 29. Text wider
        // than its room gives a negative value, which moves right-aligned and centred lines to the
        // left.
        const double extra = fieldWidth - 2 * kGutter - f.leftMargin - f.rightMargin - indent - line.width;
        double offset = 0;
        if (f.align == TextFormatAlign::RIGHT) {
            offset = extra;
        } else if (f.align == TextFormatAlign::CENTER) {
            // Whole pixels keep a pixel font sharp.
            offset = std::floor(extra / 2);
        } else if (f.align == TextFormatAlign::JUSTIFY && line.wrapped && extra > 0) {
            // The room left over goes into the spaces between words; the
            // last line of a paragraph stays left-aligned.
            size_t inkEnd = line.end;
            while (inkEnd > line.begin && _info[inkEnd - 1].space) --inkEnd;
            size_t gaps = 0;
            for (size_t k = line.begin; k < inkEnd; ++k) gaps += _info[k].space ? 1 : 0;
            if (gaps > 0) {
                // With 12 pixels over and three gaps each gap grows by 4, so the four words shift
                // by 0, 4, 8 and 12 and the last ends at the right edge.
                const double each = extra / double(gaps);
                double shift = 0;
                size_t g = 0;
                for (size_t k = line.begin; k < line.end; ++k) {
                    // addLine stored glyphs only for characters with a font, so g advances under
                    // the same condition to stay in step with k.
                    if (_info[k].font) line.glyphs[g++].x += shift;
                    if (_info[k].space && k < inkEnd) shift += each;
                }
                line.width += shift;
            }
        }
        line.x = kGutter + f.leftMargin + indent + offset;
        line.y = y;
        y += line.ascent + line.descent + line.leading;
        // Leading counts between lines only, so the last line adds none to the text height.
        _textHeight += line.ascent + line.descent + (i + 1 < _lines.size() ? line.leading : 0);
    }
    if (input.chars.empty()) {
        // Nothing laid out: an empty field measures nothing, although it has
        // its one (empty) line.
        _textHeight = 0;
        _textWidth = 0;
        _neededWidth = 2 * kGutter;
    }
}

}  // namespace platform::text
