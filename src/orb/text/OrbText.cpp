/*
 * Shows text by drawing a platform text field into the sprite's own cached picture. Setters change
 * the field or the default format and set dirty; calcFrame then sizes the picture through
 * regenGraphics, draws the border passes and the text over them, and copies the result into
 * framePixels. The default format styles the whole text, and the range records in _formats are
 * laid over it at drawing time. destroy drops the field and the default format, which is what many
 * of the early returns here test for.
 */
#include "orb/text/OrbText.h"

#include <algorithm>
#include <cmath>

#include "core/Number.h"
#include "orb/OrbG.h"
#include "orb/system/OrbAssets.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/layer/Region.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "orb/util/OrbDestroyUtil.h"
#include "orb/util/ReflectedProperty.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"

namespace orb::text {

using platform::text::TextFieldAutoSize;
using platform::text::TextFormat;

OrbText::OrbText(double x, double y, double fieldWidth, const std::string& text, int32_t size, bool embedded)
    : OrbText(TextDeferred{}) {
    // The delegated constructor has built nothing yet; the field, the formats and the picture all
    // come from this call.
    constructText(x, y, fieldWidth, text, size, embedded);
}

// Leaves the text unbuilt, and constructText must follow. A derived class that starts here can
// call it from its own constructor body, where its own overrides of virtual methods are already in
// force.
OrbText::OrbText(TextDeferred) : OrbSprite(Deferred{}) {}

// Builds the field first and the picture second, because calcFrame at the end needs both. The
// border values are written straight to the fields, as there is nothing yet to redraw.
void OrbText::constructText(double x, double y, double fieldWidth, const std::string& text, int32_t size,
                            bool embedded) {
    _heightInc = 0;
    _widthInc = 0;
    borderQuality = 1.0;
    borderSize = 1.0;
    borderColor = 0;
    borderStyle = BORDER_NONE;
    construct(x, y, 0, 0);
    _filters.clear();

    _textField = core::make<platform::text::TextField>();
    _textField->set_selectable(false);
    _textField->set_multiline(true);
    // Only the starting state: set_fieldWidth below switches wrapping off again when the width is
    // 0 or less.
    _textField->set_wordWrap(true);
    _defaultFormat = core::make<TextFormat>(system::OrbAssets::FONT_DEFAULT, static_cast<double>(size), 0xFFFFFF);
    _formatAdjusted = core::make<TextFormat>();
    // Set before the text goes in, since a field gives its default format to text set afterwards.
    _textField->set_defaultTextFormat(_defaultFormat);
    _textField->set_text(text);
    set_fieldWidth(fieldWidth);
    _textField->set_embedFonts(embedded);
    _formats.clear();
    _textField->set_height(text.empty() ? 1 : 10);
    allowCollisions = NONE;
    set_moves(false);

    // Each text needs a picture of its own: under a shared key, drawing one text would overwrite
    // another.
    const std::string key = OrbG::bitmap->getUniqueKey(std::string("text"));
    // A placeholder one pixel high, and one pixel wide when no width is given. calcFrame brings it
    // to its real size; an empty text keeps the placeholder for now.
    makeGraphic(fieldWidth <= 0 ? 1 : core::floatToInt(fieldWidth), 1, 0x00000000, false, key);
    if (!text.empty()) calcFrame();
    shadowOffset = util::OrbPoint::get(1, 1);
}

void OrbText::destroy() {
    _textField = nullptr;
    _defaultFormat = nullptr;
    _formatAdjusted = nullptr;
    _filters.clear();
    // The records go with the text, so a record that was also added to another text loses its
    // format there too.
    for (const auto& format : _formats)
        if (format) format->destroy();
    _formats.clear();
    shadowOffset = util::OrbDestroyUtil::put(shadowOffset);
    // replacePicture told the cache not to drop this picture when it falls out of use, so it has
    // to be removed by key here.
    if (_lastPicture && OrbG::bitmap) OrbG::bitmap->remove(_lastPicture->key);
    _lastPicture = nullptr;
    OrbSprite::destroy();
}

// Both steps are needed: the default format covers text set later, and updateFormat restyles the
// characters already in the field. That also covers the ranges of _formats, which show again once
// calcFrame applies them.
void OrbText::reapplyDefaultFormat() {
    if (!_textField) return;
    _textField->set_defaultTextFormat(_defaultFormat);
    updateFormat(*_defaultFormat);
    dirty = true;
}

void OrbText::updateFormat(const TextFormat& format) {
    if (!_textField) return;
    // The field copies what the format sets: the caller's format serves as
    // it is, unshared and uncopied.
    _textField->setTextFormat(format, 0, static_cast<int32_t>(_textField->get_text().size()));
}

// --- accessors ---

std::string OrbText::get_text() const { return _textField ? _textField->get_text() : std::string(); }

const std::string& OrbText::set_text(const std::string& value) {
    // The return type is a reference, so the empty answer must be a string that outlives the call.
    static const std::string none;
    if (!_textField) return none;
    if (_textField->set_text(value)) dirty = true;
    return _textField->get_text();
}

double OrbText::get_size() const { return _defaultFormat ? _defaultFormat->size.value_or(0) : 0; }

double OrbText::set_size(double value) {
    if (!_defaultFormat) return value;
    _defaultFormat->size = value;
    reapplyDefaultFormat();
    return value;
}

int32_t OrbText::set_color(int32_t value) {
    // Only the low 24 bits count: 0xFF112233 is stored as 0x112233. The comparison below uses the
    // cut value, so a colour that differs only in its top byte causes no redraw.
    const int32_t rgb = value & 0xFFFFFF;
    if (!_defaultFormat || (_defaultFormat->color && *_defaultFormat->color == rgb)) return rgb;
    _defaultFormat->color = rgb;
    color = rgb;
    reapplyDefaultFormat();
    return rgb;
}

std::string OrbText::get_font() const { return _defaultFormat ? _defaultFormat->font.value_or("") : std::string(); }

std::string OrbText::set_font(const std::string& value) {
    if (!_textField) return value;
    _textField->set_embedFonts(true);
    // An id the asset library does not hold keeps the font there is (the
    // library reports the id on the trace).
    if (core::Ref<platform::text::Font> font = platform::assets::Assets::getFont(value))
        _defaultFormat->font = font->get_fontName();
    reapplyDefaultFormat();
    return value;
}

bool OrbText::get_embedded() {
    if (_textField) _textField->set_embedFonts(true);
    return true;
}

std::string OrbText::get_systemFont() const { return get_font(); }

// Unlike set_font, this takes the name as it stands, without a lookup in the asset library, and
// turns embedded fonts off.
std::string OrbText::set_systemFont(const std::string& value) {
    if (!_textField) return value;
    _textField->set_embedFonts(false);
    _defaultFormat->font = value;
    reapplyDefaultFormat();
    return value;
}

bool OrbText::get_bold() const { return _defaultFormat && _defaultFormat->bold.value_or(false); }

bool OrbText::set_bold(bool value) {
    // An unset value counts as different from both true and false, so a first set_bold(false) is
    // still written and redrawn.
    if (!_defaultFormat || (_defaultFormat->bold && *_defaultFormat->bold == value)) return value;
    _defaultFormat->bold = value;
    reapplyDefaultFormat();
    return value;
}

bool OrbText::get_italic() const { return _defaultFormat && _defaultFormat->italic.value_or(false); }

// Unset, true and false are three states here as well, handled as in set_bold.
bool OrbText::set_italic(bool value) {
    if (!_defaultFormat || (_defaultFormat->italic && *_defaultFormat->italic == value)) return value;
    _defaultFormat->italic = value;
    reapplyDefaultFormat();
    return value;
}

bool OrbText::get_wordWrap() const { return _textField && _textField->get_wordWrap(); }

bool OrbText::set_wordWrap(bool value) {
    if (_textField && value != _textField->get_wordWrap()) {
        _textField->set_wordWrap(value);
        dirty = true;
    }
    return value;
}

std::string OrbText::get_alignment() const {
    // A format without an alignment reads as left, the same value the conversion below falls back
    // to.
    return _defaultFormat ? _defaultFormat->align.value_or(platform::text::TextFormatAlign::LEFT) : std::string();
}

std::string OrbText::set_alignment(const std::optional<std::string>& value) {
    if (!_defaultFormat) return value.value_or("");
    _defaultFormat->align = convertTextAlignmentFromString(value);
    reapplyDefaultFormat();
    return value.value_or("");
}

// A missing value equals none of the names, so it falls through to left, as does a name that is
// not known.
std::string OrbText::convertTextAlignmentFromString(const std::optional<std::string>& alignment) const {
    using Align = platform::text::TextFormatAlign;
    if (alignment == Align::RIGHT) return Align::RIGHT;
    if (alignment == Align::CENTER) return Align::CENTER;
    if (alignment == Align::JUSTIFY) return Align::JUSTIFY;
    return Align::LEFT;
}

double OrbText::get_fieldWidth() const { return _textField ? _textField->get_width() : 0; }

// A width of 0 or less means that the field follows its text: wrapping goes off and autosize on. A
// positive width sets the width alone and leaves those two as they are.
double OrbText::set_fieldWidth(double value) {
    if (!_textField) return value;
    if (value <= 0) {
        set_wordWrap(false);
        set_autoSize(true);
    } else {
        _textField->set_width(value);
    }
    dirty = true;
    return value;
}

bool OrbText::get_autoSize() const { return _textField && _textField->get_autoSize() != TextFieldAutoSize::NONE; }

bool OrbText::set_autoSize(bool value) {
    if (!_textField) return value;
    _textField->set_autoSize(value ? TextFieldAutoSize::LEFT : TextFieldAutoSize::NONE);
    dirty = true;
    return value;
}

int32_t OrbText::set_borderStyle(int32_t style) {
    if (style != borderStyle) {
        borderStyle = style;
        dirty = true;
    }
    return style;
}

// With no border showing, a new colour is stored without a redraw. Nothing is lost, because
// set_borderStyle sets dirty itself when a border is switched on. Border size and quality follow
// the same rule.
int32_t OrbText::set_borderColor(int32_t value) {
    const int32_t rgb = value & 0xFFFFFF;
    if (rgb != borderColor && borderStyle != BORDER_NONE) dirty = true;
    borderColor = rgb;
    return rgb;
}

double OrbText::set_borderSize(double value) {
    if (value != borderSize && borderStyle != BORDER_NONE) dirty = true;
    borderSize = value;
    return value;
}

double OrbText::set_borderQuality(double value) {
    // Quality is a share from 0 to 1 that calcFrame multiplies by the border size to get the
    // number of passes. It is clamped before the comparison, so going from 1 to 5 changes nothing.
    value = value < 0 ? 0 : (value > 1 ? 1 : value);
    if (value != borderQuality && borderStyle != BORDER_NONE) dirty = true;
    borderQuality = value;
    return value;
}

// --- formats and filters ---

OrbText* OrbText::setFormat(const std::optional<std::string>& font, double size, int32_t newColor,
                            const std::optional<std::string>& alignment, int32_t style, int32_t newBorderColor,
                            bool embedded) {
    if (!_textField) return this;
    newColor &= 0xFFFFFF;
    // With embedded fonts, no font means the default one, and an id the library does not hold
    // keeps the current font. Without them the name is used as given, and no font keeps the
    // current one.
    if (embedded) {
        if (!font) {
            _defaultFormat->font = system::OrbAssets::FONT_DEFAULT;
        } else if (core::Ref<platform::text::Font> found = platform::assets::Assets::getFont(*font)) {
            _defaultFormat->font = found->get_fontName();
        }
    } else if (font) {
        _defaultFormat->font = *font;
    }
    _textField->set_embedFonts(embedded);
    _defaultFormat->size = size;
    _defaultFormat->color = newColor;
    _defaultFormat->align = convertTextAlignmentFromString(alignment);
    // The format is changed as a whole above and handed to the field once, where the single
    // setters would each restyle the text.
    _textField->set_defaultTextFormat(_defaultFormat);
    set_borderStyle(style);
    set_borderColor(newBorderColor);
    updateFormat(*_defaultFormat);
    dirty = true;
    return this;
}

void OrbText::setBorderStyle(int32_t style, int32_t newColor, double size, double quality) {
    set_borderStyle(style);
    set_borderColor(newColor);
    set_borderSize(size);
    set_borderQuality(quality);
}

// A negative start or end keeps the value the record already has; other values are written into
// the caller's record, which is shared and not copied.
void OrbText::addFormat(const core::Ref<OrbTextFormat>& format, int32_t start, int32_t end) {
    if (!format) return;
    if (start >= 0) format->start = start;
    if (end >= 0) format->end = end;
    _formats.push_back(format);
    // Sorted by start because applyFormats stops at the first record that begins past the end of
    // the text. The sort is stable: records with equal starts keep their order, so the one added
    // later is applied later and wins where they overlap.
    std::stable_sort(
        _formats.begin(), _formats.end(),
        [](const core::Ref<OrbTextFormat>& a, const core::Ref<OrbTextFormat>& b) { return a->start < b->start; });
    dirty = true;
}

void OrbText::removeFormat(const core::Ref<OrbTextFormat>& format) {
    auto found = std::find(_formats.begin(), _formats.end(), format);
    if (found != _formats.end()) {
        *found = std::move(_formats.back());
        _formats.pop_back();
    }
    dirty = true;
}

void OrbText::clearFormats() {
    for (const auto& format : _formats)
        if (format) format->destroy();
    _formats.clear();
    // The field still holds the styles of the ranges, so the whole text is set back to the default
    // format.
    if (_defaultFormat) updateFormat(*_defaultFormat);
    dirty = true;
}

// Styles the field for one kind of pass: in the border colours for the copies underneath, or in
// the text's own colours for the copy on top. Ranges are applied after the whole text, so they
// override it on their stretch. The working format is the caller's object and is changed along the
// way.
void OrbText::applyFormats(TextFormat& working, bool withBorderColor) {
    if (!_textField || !_defaultFormat) return;
    working.color = withBorderColor ? std::optional<int32_t>(borderColor) : _defaultFormat->color;
    updateFormat(working);
    const int32_t length = static_cast<int32_t>(_textField->get_text().size());
    for (const auto& range : _formats) {
        // With the records in order of start, none after this one can touch the text either.
        if (!range || range->start >= length) break;
        // A destroyed record has no format: it adds nothing.
        if (!range->format) continue;
        const TextFormat& own = *range->format;
        working.font = own.font;
        working.bold = own.bold;
        working.italic = own.italic;
        working.size = own.size;
        working.color = withBorderColor ? std::optional<int32_t>(range->borderColor) : own.color;
        // The end is cut to the text: a range from 5 to 20 on a text of length 12 covers 5 to 12.
        _textField->setTextFormat(working, range->start, std::min(range->end, length));
    }
}

// The increments enlarge the picture so that the filter's effect has room around the text. They
// replace those given with an earlier filter and are not added up, so the last call must allow for
// all filters together.
void OrbText::addFilter(const core::Ref<platform::filters::BitmapFilter>& filter, int32_t widthInc, int32_t heightInc) {
    _filters.push_back(filter);
    _widthInc = widthInc;
    _heightInc = heightInc;
    dirty = true;
}

void OrbText::removeFilter(const core::Ref<platform::filters::BitmapFilter>& filter) {
    auto found = std::find(_filters.begin(), _filters.end(), filter);
    if (found == _filters.end()) return;
    _filters.erase(found);
    dirty = true;
}

void OrbText::clearFilters() {
    // Tested before the list is emptied; afterwards there would be no telling whether a redraw is
    // needed.
    if (!_filters.empty()) dirty = true;
    _filters.clear();
}

core::Ref<TextFormat> OrbText::dtfCopy() const {
    if (!_textField) return core::make<TextFormat>();
    const core::Ref<TextFormat> current = _textField->get_defaultTextFormat();
    // A new object, so the caller may change it without altering the format the field uses.
    return core::make<TextFormat>(current->font, current->size, current->color, current->bold, current->italic,
                                  current->underline, current->url, current->target, current->align);
}

// --- rendering ---

void OrbText::drawField() { cachedGraphics->bitmap->draw(*_textField, &_matrix); }

// Renders the text in a fixed order: filters, picture size, border passes, the text itself, then
// the copy into framePixels. The picture must be sized and wiped before drawing, as every
// drawField adds to what is already there. With updatePixels false only the cached picture is
// brought up to date.
void OrbText::calcFrame(bool updatePixels) {
    if (!_textField) return;
    std::vector<core::Ref<core::Object>> filters(_filters.begin(), _filters.end());
    _textField->set_filters(std::move(filters));
    regenGraphics();
    // Without a picture to draw into (the cache was emptied under the text)
    // there is nothing to render until the next change.
    if (!cachedGraphics || !cachedGraphics->bitmap) {
        dirty = false;
        return;
    }

    if (!_textField->get_text().empty()) {
        // Drawing changes alignment, colour and range styles on this scratch format, so that
        // _defaultFormat keeps what the setters stored.
        TextFormat& working = *_formatAdjusted;
        working.font = _defaultFormat->font;
        working.size = _defaultFormat->size;
        working.bold = _defaultFormat->bold;
        working.italic = _defaultFormat->italic;
        working.color = _defaultFormat->color;
        working.align = _defaultFormat->align;

        _matrix.identity();
        // Half of the filter room goes before the text: an increment of 10 moves it by 5 and
        // leaves 5 on the far side.
        _matrix.translate(core::floatToInt(0.5 * _widthInc), core::floatToInt(0.5 * _heightInc));

        // One centred line is laid out from the left and moved by whole
        // pixels, so that it stays sharp; longer texts the field centres.
        if (_defaultFormat->align == platform::text::TextFormatAlign::CENTER && _textField->get_numLines() == 1) {
            working.align = platform::text::TextFormatAlign::LEFT;
            updateFormat(working);
            _matrix.translate(std::floor((width - _textField->get_textWidth()) * 0.5), 0);
        }

        if (borderStyle != BORDER_NONE) {
            // Size 4 at quality 0.5 gives 2 passes, 2 pixels apart. Quality 0 still gives one
            // pass, at the full border size, and the minimum of 1 also keeps the division below
            // from dividing by zero.
            int32_t iterations = core::floatToInt(borderSize * borderQuality);
            if (iterations < 1) iterations = 1;
            const double delta = borderSize / iterations;
            switch (borderStyle) {
                // Four copies per pass, at the corners (-d,-d), (d,-d), (d,d) and (-d,d). The last
                // move returns to the starting point, which the next pass and the final text rely
                // on.
                case BORDER_OUTLINE_FAST: {
                    applyFormats(working, true);
                    double d = delta;
                    for (int32_t pass = 0; pass < iterations; ++pass, d += delta) {
                        _matrix.translate(-d, -d);
                        drawField();
                        _matrix.translate(2 * d, 0);
                        drawField();
                        _matrix.translate(0, 2 * d);
                        drawField();
                        _matrix.translate(-2 * d, 0);
                        drawField();
                        _matrix.translate(d, -d);
                    }
                    applyFormats(working, false);
                    break;
                }
                // Eight copies per pass, going round the square from (-d,-d) through corners and
                // edge middles to (-d,0), then back to the start. Twice the drawing of the fast
                // outline, but the sides are filled as well as the corners.
                case BORDER_OUTLINE: {
                    applyFormats(working, true);
                    double d = delta;
                    for (int32_t pass = 0; pass < iterations; ++pass, d += delta) {
                        _matrix.translate(-d, -d);
                        drawField();
                        _matrix.translate(d, 0);
                        drawField();
                        _matrix.translate(d, 0);
                        drawField();
                        _matrix.translate(0, d);
                        drawField();
                        _matrix.translate(0, d);
                        drawField();
                        _matrix.translate(-d, 0);
                        drawField();
                        _matrix.translate(-d, 0);
                        drawField();
                        _matrix.translate(0, -d);
                        drawField();
                        _matrix.translate(d, 0);
                    }
                    applyFormats(working, false);
                    break;
                }
                case BORDER_SHADOW: {
                    applyFormats(working, true);
                    // The moves add up, so the copies form a trail: size 3 in 3 passes draws at 1,
                    // 2 and 3 pixels down and right.
                    for (int32_t pass = 0; pass < iterations; ++pass) {
                        _matrix.translate(delta, delta);
                        drawField();
                    }
                    const double ox = shadowOffset ? shadowOffset->x : 1;
                    const double oy = shadowOffset ? shadowOffset->y : 1;
                    // The passes have moved the matrix by borderSize on both axes. With the
                    // default offset of (1, 1) this takes it back to where it began, so the text
                    // lands at the trail's upper left end.
                    _matrix.translate(-ox * borderSize, -oy * borderSize);
                    applyFormats(working, false);
                    break;
                }
                default:
                    // An unknown style draws the text alone, as the field
                    // holds its formats.
                    break;
            }
        } else {
            applyFormats(working, false);
        }
        // Drawn last, in the text's own colours, so that it covers the middle of the border
        // copies.
        drawField();
    }
    dirty = false;

    if (updatePixels) {
        platform::display::BitmapData& picture = *cachedGraphics->bitmap;
        // The buffer is kept while its size still matches the picture; otherwise the old one is
        // disposed of before a new one is made.
        if (!framePixels || framePixels->get_width() != picture.get_width() ||
            framePixels->get_height() != picture.get_height()) {
            framePixels = util::OrbDestroyUtil::dispose(framePixels.get());
            framePixels =
                core::make<platform::display::BitmapData>(picture.get_width(), picture.get_height(), true, 0x00000000);
        }
        framePixels->copyPixels(picture, _flashRect, _flashPointZero);
        // Applied to the copy alone: the cached picture keeps the text at full strength, so a
        // later alpha does not build on an earlier one.
        if (useColorTransform && colorTransform) framePixels->colorTransform(_flashRect, *colorTransform);
    }
}

// Fits the picture to the field and leaves it blank for drawing. The width comes from the field
// and the height from the laid-out text, each with its filter increment: a text height of 20 and
// an increment of 6 give 30. A text height of 0 keeps the old height.
void OrbText::regenGraphics() {
    if (!cachedGraphics || !cachedGraphics->bitmap) return;
    const int32_t oldWidth = cachedGraphics->bitmap->get_width();
    const int32_t oldHeight = cachedGraphics->bitmap->get_height();
    const double newWidth = _textField->get_width() + _widthInc;
    const double textHeight = _textField->get_textHeight();
    const double newHeight = textHeight == 0 ? oldHeight : textHeight + _heightInc + 4;

    if (newWidth == oldWidth && newHeight == oldHeight) {
        // The picture is reused at the same size, so the previous text has to be wiped or it would
        // show through.
        cachedGraphics->bitmap->fillRect(_flashRect, 0);
        return;
    }
    replacePicture(newWidth, newHeight);
    // The field is made a fifth taller than the sprite: a height of 50 gives 60.
    _textField->set_height(height * 1.2);
}

// Swaps in a blank picture of the new size. Normally the old one is removed and its key used
// again; with keepLastPicture the old one stays alive as _lastPicture, and two pictures can take
// turns. The local width and height hide the sprite's members of the same name.
void OrbText::replacePicture(double newWidth, double newHeight) {
    const int32_t width = core::floatToInt(newWidth);
    const int32_t height = core::floatToInt(newHeight);
    _flashRect = platform::geom::Rectangle(0, 0, newWidth, newHeight);
    if (!keepLastPicture) {
        // Copied first, because the key is still needed after the cache has removed the picture it
        // belongs to.
        const std::optional<std::string> key = cachedGraphics->key;
        OrbG::bitmap->remove(key);
        makeGraphic(width, height, 0x00000000, false, key);
        return;
    }
    core::Ref<util::loaders::CachedGraphics> last = cachedGraphics;
    const platform::display::BitmapData* kept = _lastPicture ? _lastPicture->bitmap.get() : nullptr;
    // Stays in the cache when the text lets go of it.
    last->set_destroyOnNoUse(false);
    // The picture kept from the time before already has this size, so it is taken up again through
    // its key and wiped of its old text.
    if (kept && kept->get_width() == width && kept->get_height() == height) {
        makeGraphic(width, height, 0x00000000, false, _lastPicture->key);
        cachedGraphics->set_destroyOnNoUse(true);
        cachedGraphics->bitmap->fillRect(_flashRect, 0);
    } else {
        // The kept picture does not fit. It was marked to stay in the cache when unused, so it is
        // removed here before the reference to it is overwritten.
        if (_lastPicture) OrbG::bitmap->remove(_lastPicture->key);
        makeGraphic(width, height, 0x00000000, false, OrbG::bitmap->getUniqueKey(std::string("text")));
    }
    // Assigned last, as both branches above still need the picture kept before.
    _lastPicture = last;
}

// The whole picture counts as a single frame. If the sheet yields no frames, the current frame
// becomes null.
void OrbText::updateFrameData() {
    if (!cachedGraphics || !region) return;
    core::Ref<system::layer::TileSheetData> sheet = cachedGraphics->get_tilesheet();
    if (!sheet) return;
    framesData = sheet->getSpriteSheetFrames(*region);
    set_frame(framesData && !framesData->frames.empty() ? framesData->frames[0] : nullptr);
    frames = 1;
}

// Carries only the alpha: the text colour is already in the drawn pixels through the format. At
// alpha 1 the transform is switched off but kept, its multiplier set back to 1. The redraw is
// needed because calcFrame is where the transform reaches framePixels.
void OrbText::updateColorTransform() {
    if (alpha != 1) {
        if (colorTransform) {
            colorTransform->alphaMultiplier = alpha;
        } else {
            colorTransform = platform::geom::ColorTransform(1, 1, 1, alpha);
        }
        useColorTransform = true;
    } else {
        if (colorTransform) colorTransform->alphaMultiplier = 1;
        useColorTransform = false;
    }
    dirty = true;
}

util::loaders::CachedGraphics* OrbText::set_cachedGraphics(const core::Ref<util::loaders::CachedGraphics>& value) {
    OrbSprite::set_cachedGraphics(value);
    // A picture serves one text, so it may go once that text lets go of it. replacePicture turns
    // this off again for a picture it wants to keep.
    if (value) value->set_destroyOnNoUse(true);
    return cachedGraphics.get();
}

namespace {

// Wraps a getter and setter pair as a reflected property, with T choosing the conversion to and
// from core::Value. The casts are unchecked, so these properties may be read or written only on an
// OrbText.
template <class T, class Get, class Set>
void textProperty(core::ClassInfo& c, const char* name, Get get, Set set) {
    c.property(
        name, [get](core::Object& o) { return core::ValueConv<T>::to((static_cast<OrbText&>(o).*get)()); },
        [set](core::Object& o, const core::Value& v) { (static_cast<OrbText&>(o).*set)(core::ValueConv<T>::from(v)); });
}

// Properties are written through the setters and not as plain fields, so that a change made by
// name also marks the text for redrawing.
void describeText(core::ClassInfo& c) {
    textProperty<std::string>(c, "text", &OrbText::get_text, &OrbText::set_text);
    textProperty<double>(c, "size", &OrbText::get_size, &OrbText::set_size);
    textProperty<std::string>(c, "font", &OrbText::get_font, &OrbText::set_font);
    textProperty<std::string>(c, "systemFont", &OrbText::get_systemFont, &OrbText::set_systemFont);
    textProperty<bool>(c, "bold", &OrbText::get_bold, &OrbText::set_bold);
    textProperty<bool>(c, "italic", &OrbText::get_italic, &OrbText::set_italic);
    textProperty<bool>(c, "wordWrap", &OrbText::get_wordWrap, &OrbText::set_wordWrap);
    textProperty<double>(c, "fieldWidth", &OrbText::get_fieldWidth, &OrbText::set_fieldWidth);
    textProperty<bool>(c, "autoSize", &OrbText::get_autoSize, &OrbText::set_autoSize);
    // Written out by hand because the setter takes an optional: a null value becomes no alignment,
    // which means left, and not a string made from null.
    c.property(
        "alignment", [](core::Object& o) { return core::Value(static_cast<OrbText&>(o).get_alignment()); },
        [](core::Object& o, const core::Value& v) {
            static_cast<OrbText&>(o).set_alignment(v.isNull() ? std::nullopt
                                                              : std::optional<std::string>(v.toString()));
        });
    // Registered with a getter alone, as is textField below, so no setter is offered by name.
    c.property("embedded", [](core::Object& o) { return core::Value(static_cast<OrbText&>(o).get_embedded()); });
    c.property("textField", [](core::Object& o) {
        return core::Value(static_cast<core::Object*>(static_cast<OrbText&>(o).get_textField()));
    });
    util::fieldWithSetter(c, "borderStyle", &OrbText::borderStyle, &OrbText::set_borderStyle);
    util::fieldWithSetter(c, "borderColor", &OrbText::borderColor, &OrbText::set_borderColor);
    util::fieldWithSetter(c, "borderSize", &OrbText::borderSize, &OrbText::set_borderSize);
    util::fieldWithSetter(c, "borderQuality", &OrbText::borderQuality, &OrbText::set_borderQuality);
    c.field("shadowOffset", &OrbText::shadowOffset);
    c.function("setBorderStyle", &OrbText::setBorderStyle);
    c.function("clearFormats", &OrbText::clearFormats);
    c.function("clearFilters", &OrbText::clearFilters);
    c.function("regenGraphics", &OrbText::regenGraphics);
}

}  // namespace

CORE_DEFINE_CLASS(OrbText, "orb.text.OrbText", OrbSprite, describeText)

}  // namespace orb::text
