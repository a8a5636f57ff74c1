#pragma once
// A display object that lays out and draws text.
//
// Text is kept as UTF-8. Setting `text` normalises line breaks: "\r\n" and
// "\n" become "\r", the paragraph separator that reading `text` gives back;
// bytes that are not UTF-8 become U+FFFD. Character indices (setTextFormat)
// count bytes of the stored UTF-8 text, as the strings of the code above do;
// a character takes a format when its first byte lies in the range.
//
// Layout: a 2-pixel gutter on every side of the text (so an auto-sized
// field is textWidth + 4 wide and textHeight + 4 high); lines break at "\r"
// and, with wordWrap, at spaces (a word wider than the line breaks between
// characters); line height is ascent + descent + leading, with textHeight
// counting the leading between lines only. Alignment, margins and the first
// line's indent come from the format of each paragraph's first character.
// `multiline` is kept but changes nothing: it governs typing into a field,
// and nothing types into these.
//
// Drawing: renderInto rasterises the glyphs (grey coverage tinted with each
// character's colour) through a matrix, clipped to the field's rectangle.
// `filters` are kept for the owner but not drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Raster.h"
#include "platform/text/TextFormat.h"
#include "platform/text/TextLayout.h"

namespace platform::text {

enum class TextFieldAutoSize {
    NONE,  // the field keeps the width and height it is given
    LEFT,  // the field's size follows its text, growing to the right and down
};

// Measures of one laid-out line.
struct TextLineMetrics {
    double x = 0;  // left edge of the line's text in the field
    double width = 0;
    double height = 0;  // ascent + descent + leading
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

class TextField : public display::DisplayObject {
    CORE_CLASS(TextField)
public:
    TextField();

    const std::string& get_text() const noexcept { return _text; }
    // Replaces the text, every character taking the default format; answers
    // whether the text stored differs from the one before.
    bool set_text(const std::string& text);

    // A copy of the format that text set afterwards takes (every attribute set).
    core::Ref<TextFormat> get_defaultTextFormat() const;
    // Takes the attributes that `format` sets into the default format; the
    // text already there keeps its formats.
    void set_defaultTextFormat(const core::Ref<TextFormat>& format);
    // Applies the attributes that `format` sets to the characters from
    // beginIndex up to, not including, endIndex. beginIndex -1 means the whole
    // text; endIndex -1 means the one character at beginIndex. Indices are
    // held to the text; an empty range changes nothing.
    void setTextFormat(const core::Ref<TextFormat>& format, int32_t beginIndex = -1, int32_t endIndex = -1);
    // The same for a format the caller keeps: the field reads it and keeps
    // nothing of it, so no shared copy is needed.
    void setTextFormat(const TextFormat& format, int32_t beginIndex = -1, int32_t endIndex = -1);

    bool get_selectable() const noexcept { return _selectable; }
    bool set_selectable(bool v) { return _selectable = v; }
    bool get_multiline() const noexcept { return _multiline; }
    bool set_multiline(bool v) { return _multiline = v; }
    bool get_wordWrap() const noexcept { return _wordWrap; }
    bool set_wordWrap(bool v);
    // Kept for the owner: fonts are looked up the same way either way (see
    // FontRegistry).
    bool get_embedFonts() const noexcept { return _embedFonts; }
    bool set_embedFonts(bool v) { return _embedFonts = v; }
    TextFieldAutoSize get_autoSize() const noexcept { return _autoSize; }
    // Turning autoSize off keeps the size the text last gave the field.
    TextFieldAutoSize set_autoSize(TextFieldAutoSize v);

    // The field's own size, before its scale (get_width and get_height
    // answer the bounds in the parent, scale included). Negative or
    // non-numbers count as 0. Under autoSize the text decides the height,
    // and the width too when it does not wrap.
    double set_width(double v);
    double set_height(double v);

    double get_textWidth() const;
    double get_textHeight() const;
    int32_t get_numLines() const;
    // Metrics of a line; zeros for a line that does not exist.
    TextLineMetrics getLineMetrics(int32_t lineIndex) const;

    const std::vector<core::Ref<core::Object>>& get_filters() const noexcept { return _filters; }
    void set_filters(std::vector<core::Ref<core::Object>> filters) { _filters = std::move(filters); }

    geom::Rectangle getBounds(const DisplayObject* targetCoordinateSpace) const override;

    // Draws the text into `target`, `matrix` mapping the field's space to the
    // target's pixels, within `clip` and the field's own rectangle. A uniform
    // scale renders the glyphs at the scaled size (sharp); any other matrix
    // draws the glyph pictures through it. `colorTransform` (null for none)
    // acts after each character's colour. The renderer calls this for a
    // TextField in the display list and for BitmapData::draw of one.
    void renderInto(display::BitmapData& target, const geom::Matrix& matrix, const geom::ColorTransform* colorTransform,
                    display::BlendMode blend, const display::raster::Clip& clip) const;
    void renderContent(display::BitmapData& target, const geom::Matrix& world, const geom::ColorTransform& color,
                       display::BlendMode blend, const display::raster::Clip& clip) const override {
        renderInto(target, world, &color, blend, clip);
    }

private:
    uint32_t intern(const CharFormat& format);
    void dropUnusedFormats();
    const TextLayout& layout() const;
    void invalidate() { _layoutDirty = true; }

    std::string _text;
    std::u32string _chars;
    std::vector<uint32_t> _byteOffsets;  // of each character in _text
    std::vector<uint32_t> _charFormats;  // index into _formats per character
    std::vector<CharFormat> _formats;    // distinct formats in use (and some no longer)
    CharFormat _defaultFormat;

    bool _selectable = true;
    bool _multiline = false;
    bool _wordWrap = false;
    bool _embedFonts = false;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::NONE;
    std::vector<core::Ref<core::Object>> _filters;

    // Width and height as set; under autoSize the layout replaces them.
    double _width = 100;
    double _height = 100;
    mutable double _layoutWidth = 100;
    mutable double _layoutHeight = 100;
    mutable bool _layoutDirty = true;
    mutable TextLayout _layout;
};

}  // namespace platform::text
