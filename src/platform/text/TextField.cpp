/*
 * Holds a run of text with a format for each character and measures it on demand. set_text decodes
 * the input into _chars, then rebuilds _text, the byte offsets and the format indices from it, so
 * these stay parallel; setTextFormat afterwards changes only indices and the format list. Changes
 * that affect measuring just mark the layout dirty. The measuring getters and getBounds go through
 * layout(), which runs the pending work once and also settles the field's effective size.
 */
#include "platform/text/TextField.h"

#include <algorithm>
#include <cmath>

#include "core/Utf8.h"
#include "platform/display/DisplaySpace.h"
#include "platform/text/FontRegistry.h"

namespace platform::text {

CORE_DEFINE_CLASS(TextField, "platform.text.TextField", display::DisplayObject, [](core::ClassInfo& c) {
    c.property(
        "text", [](core::Object& o) { return core::Value(static_cast<TextField&>(o).get_text()); },
        [](core::Object& o, const core::Value& v) {
            static_cast<TextField&>(o).set_text(v.isNull() ? "" : v.toString());
        });
    c.accessor("selectable", &TextField::get_selectable, &TextField::set_selectable);
    c.accessor("multiline", &TextField::get_multiline, &TextField::set_multiline);
    c.accessor("wordWrap", &TextField::get_wordWrap, &TextField::set_wordWrap);
    c.accessor("embedFonts", &TextField::get_embedFonts, &TextField::set_embedFonts);
    c.accessor("textWidth", &TextField::get_textWidth);
    c.accessor("textHeight", &TextField::get_textHeight);
    c.accessor("numLines", &TextField::get_numLines);
    // Reading and writing differ under a scale: the getter answers the bounds in the parent, the
    // setter takes the unscaled size. With autoSize off and a plain scale of 2, writing 50 reads
    // back as 100.
    c.property(
        "width", [](core::Object& o) { return core::Value(static_cast<TextField&>(o).get_width()); },
        [](core::Object& o, const core::Value& v) { static_cast<TextField&>(o).set_width(v.asFloat()); });
    c.property(
        "height", [](core::Object& o) { return core::Value(static_cast<TextField&>(o).get_height()); },
        [](core::Object& o, const core::Value& v) { static_cast<TextField&>(o).set_height(v.asFloat()); });
})

namespace {

double sizeValue(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

// Formats are shared by index within a field; a field whose colour changes
// every frame would otherwise pile up entries, so past this many the unused
// ones are dropped.
constexpr size_t kMaxFormats = 64;

}  // namespace

TextField::TextField() {
    _defaultFormat.font = FontRegistry::DEFAULT_FONT_NAME;
    // _formats is never left empty, so index 0 is valid from the start.
    _formats.push_back(_defaultFormat);
}

bool TextField::set_text(const std::string& text) {
    // The characters are decoded over the old ones, which tells whether the
    // text changed without keeping a copy of it.
    bool changed = false;
    size_t count = 0;
    // decodeUtf8 moves i past the bytes it reads, while count numbers the characters stored.
    // "a\r\nb" is four bytes but ends as three characters.
    for (size_t i = 0; i < text.size(); ++count) {
        char32_t c = core::decodeUtf8(text, i);
        if (c == U'\n') {
            c = U'\r';
        } else if (c == U'\r' && i < text.size() && text[i] == '\n') {
            ++i;  // "\r\n" is one break
        }
        if (count == _chars.size()) {
            _chars.push_back(c);
            changed = true;
        } else if (_chars[count] != c) {
            _chars[count] = c;
            changed = true;
        }
    }
    // Catches a new text that is a prefix of the old one: going from "abc" to "ab", the loop meets
    // no differing character.
    if (count != _chars.size()) changed = true;
    _chars.resize(count);
    _text.clear();
    _byteOffsets.clear();
    _text.reserve(text.size());
    // Offsets are taken from the re-encoded text, not the input, since line breaks and bad bytes
    // may change length on the way. "aéb" gives offsets 0, 1 and 3.
    for (const char32_t c : _chars) {
        _byteOffsets.push_back(static_cast<uint32_t>(_text.size()));
        core::appendUtf8(_text, c);
    }
    // New text takes the default format alone, which also lets go of the
    // formats the old text used.
    _formats.assign(1, _defaultFormat);
    _charFormats.assign(_chars.size(), 0);
    // Needed even when the characters are unchanged, because their formats have just been reset.
    invalidate();
    return changed;
}

core::Ref<TextFormat> TextField::get_defaultTextFormat() const { return _defaultFormat.toTextFormat(); }

void TextField::set_defaultTextFormat(const core::Ref<TextFormat>& format) {
    if (format) _defaultFormat.apply(*format);
    // The empty text is measured with the default format.
    if (_chars.empty()) {
        _formats.assign(1, _defaultFormat);
        invalidate();
    }
}

// Returns the index of an equal format or appends a new one, so equal formats share an index.
// Appending can move the list's storage, so references into _formats don't survive this call.
uint32_t TextField::intern(const CharFormat& format) {
    for (size_t i = 0; i < _formats.size(); ++i)
        if (_formats[i] == format) return static_cast<uint32_t>(i);
    _formats.push_back(format);
    return static_cast<uint32_t>(_formats.size() - 1);
}

// Renumbers formats in the order the characters first use them. With character indices 3, 3, 1 the
// list shrinks to old entries 3 and 1, and the indices become 0, 0, 1. Any index read before the
// call is stale afterwards.
void TextField::dropUnusedFormats() {
    std::vector<CharFormat> used;
    std::vector<uint32_t> renumbered(_formats.size(), UINT32_MAX);
    for (uint32_t& index : _charFormats) {
        if (renumbered[index] == UINT32_MAX) {
            renumbered[index] = static_cast<uint32_t>(used.size());
            used.push_back(_formats[index]);
        }
        index = renumbered[index];
    }
    if (used.empty()) used.push_back(_defaultFormat);
    _formats = std::move(used);
}

void TextField::setTextFormat(const core::Ref<TextFormat>& format, int32_t beginIndex, int32_t endIndex) {
    if (format) setTextFormat(*format, beginIndex, endIndex);
}

void TextField::setTextFormat(const TextFormat& format, int32_t beginIndex, int32_t endIndex) {
    if (_chars.empty()) return;
    const auto length = static_cast<int64_t>(_text.size());
    // Widened to 64 bits so that begin + 1 below cannot overflow at the largest int32_t.
    int64_t begin = beginIndex, end = endIndex;
    if (begin == -1) {
        begin = 0;
        end = length;
    } else if (end == -1) {
        // The one character whose first byte is at beginIndex.
        end = begin + 1;
    }
    begin = std::clamp<int64_t>(begin, 0, length);
    end = std::clamp<int64_t>(end, 0, length);
    if (begin >= end) return;
    // Has to come before the loop, which remembers indices that renumbering would invalidate. The
    // limit only triggers a cleanup: formats still in use are kept, however many there are.
    if (_formats.size() >= kMaxFormats) dropUnusedFormats();

    // Each character of the range keeps its own attributes except those the
    // format sets; runs of characters that share a format share one lookup.
    uint32_t lastFrom = UINT32_MAX, lastTo = 0;
    // Finds the first character that starts at or after begin. In "aéb" the range 2 to 4 begins
    // inside "é", so only "b" at offset 3 is changed.
    const auto first = std::lower_bound(_byteOffsets.begin(), _byteOffsets.end(), static_cast<uint32_t>(begin));
    for (auto it = first; it != _byteOffsets.end() && int64_t(*it) < end; ++it) {
        uint32_t& index = _charFormats[static_cast<size_t>(it - _byteOffsets.begin())];
        if (index != lastFrom) {
            // A copy, because other characters may still use the shared entry and intern may move
            // the list.
            CharFormat changed = _formats[index];
            changed.apply(format);
            lastFrom = index;
            lastTo = intern(changed);
        }
        index = lastTo;
    }
    invalidate();
}

bool TextField::set_wordWrap(bool v) {
    if (v != _wordWrap) invalidate();
    return _wordWrap = v;
}

TextFieldAutoSize TextField::set_autoSize(TextFieldAutoSize v) {
    if (v == _autoSize) return v;
    if (v == TextFieldAutoSize::NONE) {
        // Must run while _autoSize still has its old value, since layout() picks the size by the
        // current mode. After the switch it would answer the old _width and _height instead of the
        // size the text gave.
        layout();
        _width = _layoutWidth;
        _height = _layoutHeight;
    }
    invalidate();
    return _autoSize = v;
}

double TextField::set_width(double v) {
    // Under autoSize without wrapping the value is stored but has no effect on the layout's width,
    // and turning autoSize off overwrites it.
    _width = sizeValue(v);
    invalidate();
    return _width;
}

double TextField::set_height(double v) {
    _height = sizeValue(v);
    invalidate();
    return _height;
}

// Recomputes only when dirty, which is why const getters can call it and the results are mutable.
// The reference is to the field's own layout, whose contents the next run replaces.
const TextLayout& TextField::layout() const {
    if (_layoutDirty) {
        _layoutDirty = false;
        // Wrapping needs a given width to break lines at, so a wrapping field follows its text in
        // height only. A text height of 20 then gives a field height of 24, with a gutter of 2
        // above and below.
        const bool autoWidth = _autoSize != TextFieldAutoSize::NONE && !_wordWrap;
        _layout.run({_chars, _charFormats, _formats, &_defaultFormat, _width, _wordWrap, autoWidth});
        _layoutWidth = autoWidth ? _layout.neededWidth() : _width;
        _layoutHeight = _autoSize != TextFieldAutoSize::NONE ? _layout.textHeight() + 2 * TextLayout::kGutter : _height;
    }
    return _layout;
}

double TextField::get_textWidth() const { return layout().textWidth(); }

double TextField::get_textHeight() const { return layout().textHeight(); }

int32_t TextField::get_numLines() const { return static_cast<int32_t>(layout().lines().size()); }

TextLineMetrics TextField::getLineMetrics(int32_t lineIndex) const {
    const auto& lines = layout().lines();
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (lineIndex < 0 || static_cast<size_t>(lineIndex) >= lines.size()) return {};
    const TextLine& line = lines[static_cast<size_t>(lineIndex)];
    return {line.x, line.width, line.ascent + line.descent + line.leading, line.ascent, line.descent, line.leading};
}

geom::Rectangle TextField::getBounds(const DisplayObject* targetCoordinateSpace) const {
    // Called for its side effect: _layoutWidth and _layoutHeight may be out of date until it has
    // run.
    layout();
    return display::space::subtreeBounds(*this, targetCoordinateSpace, {0, 0, _layoutWidth, _layoutHeight});
}

}  // namespace platform::text
