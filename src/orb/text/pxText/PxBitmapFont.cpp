/*
 * Turns a picture of glyphs into a table from code point to tile, and text into tile draw data.
 * Both loaders follow the same path: reset, collect glyph rectangles, cache the picture, then let
 * updateGlyphData register each rectangle with the cached picture's tile sheet. One loader finds
 * the rectangles by scanning the sheet, the other reads them from an XML description. render and
 * getTextWidth then need only the glyph table. The font holds its cached picture through a use
 * count, which dispose gives back.
 */
#include "orb/text/pxText/PxBitmapFont.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Error.h"
#include "core/Number.h"
#include "core/Trace.h"
#include "core/Utf8.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/layer/Region.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/system/layer/TileSheetExt.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"
#include "platform/format/XmlNode.h"
#include "platform/format/XmlReader.h"

namespace orb::text::pxText {

using platform::display::BitmapData;
using platform::geom::Rectangle;

// Shared by all fonts; an entry keeps its font alive until it is replaced or clearStorage runs.
// Replacing an entry does not dispose the former font.
std::map<std::string, core::Ref<PxBitmapFont>> PxBitmapFont::_storedFonts;
const platform::geom::Point PxBitmapFont::ZERO_POINT(0, 0);

namespace {

// The code points of a text, one by one.
template <class Visit>
void eachCharacter(const std::string& text, Visit visit) {
    // decodeUtf8 moves i past the character it reads, so the loop has no step of its own.
    for (size_t i = 0; i < text.size();) visit(static_cast<int32_t>(core::decodeUtf8(text, i)));
}

int32_t characterCount(const std::string& text) {
    int32_t count = 0;
    eachCharacter(text, [&](int32_t) { ++count; });
    return count;
}

// An attribute as an integer: 0 when missing or not starting with a number.
int32_t intAttribute(const platform::format::XmlNode& element, const char* name) {
    const std::optional<std::string> text = element.get(name);
    if (!text) return 0;
    bool ok = false;
    const int32_t value = core::parseInt(*text, &ok);
    return ok ? value : 0;
}

}  // namespace

PxBitmapFont::PxBitmapFont() = default;
PxBitmapFont::~PxBitmapFont() = default;

void PxBitmapFont::store(const std::string& key, const core::Ref<PxBitmapFont>& font) { _storedFonts[key] = font; }

core::Ref<PxBitmapFont> PxBitmapFont::fetch(const std::string& key) {
    // Uses find because indexing with an unknown key would insert an empty entry.
    auto found = _storedFonts.find(key);
    return found == _storedFonts.end() ? nullptr : found->second;
}

void PxBitmapFont::clearStorage() {
    // The fonts move to a local map first, so the shared one is already empty while they are
    // disposed. The clear is needed because a moved-from map has no guaranteed contents.
    const std::map<std::string, core::Ref<PxBitmapFont>> stored = std::move(_storedFonts);
    _storedFonts.clear();
    for (const auto& [key, font] : stored)
        if (font) font->dispose();
}

// Both loaders start here, so one font object can be loaded again. _maxHeight has to return to 0
// because loading only ever raises it; a taller former font would otherwise set the height of the
// new one.
void PxBitmapFont::reset() {
    dispose();
    _maxHeight = 0;
    _glyphs.clear();
    _num_letters = 0;
    _bgTileID = -1;
    _symbols = std::nullopt;
    _tileRects = std::nullopt;
    _glyphString = std::string();
}

// Leaves the font without glyphs, so a later render appends nothing and getTextWidth counts only
// letter spacing. The counters and _maxHeight keep their values until reset.
void PxBitmapFont::dispose() {
    _symbols = std::nullopt;
    _tileRects = std::nullopt;
    setCachedGraphics(nullptr);
    _region = nullptr;
    _glyphs.clear();
}

void PxBitmapFont::cachePicture(const core::Ref<BitmapData>& picture) {
    // A fresh key for each load keeps this picture from being mixed up with another font's cache
    // entry.
    const std::string key = OrbG::bitmap->getUniqueKey(std::string("font"));
    setCachedGraphics(
        OrbG::bitmap->addWithSpaces(system::frontEnds::BitmapFrontEnd::Graphic(picture), 0, 0, 1, 1, false, key));
}

// The sheet is changed in place: its background is cleared during the scan. Without a sheet the
// font stays empty.
PxBitmapFont* PxBitmapFont::loadPixelizer(const core::Ref<BitmapData>& glyphSheet, const std::string& glyphString) {
    reset();
    _glyphString = glyphString;
    if (!glyphSheet) return this;
    // Filling this optional, while reset left _symbols unset, is what selects the sheet branch in
    // updateGlyphData.
    _tileRects.emplace();
    // Must come before cachePicture, so that the cached picture is made from the sheet with its
    // background already cleared.
    preparePixelizerBitmapData(*glyphSheet, *_tileRects);
    cachePicture(glyphSheet);
    if (!cachedGraphics || !cachedGraphics->bitmap) return this;
    _region = core::make<system::layer::Region>();
    _region->width = cachedGraphics->bitmap->get_width();
    _region->height = cachedGraphics->bitmap->get_height();
    updateGlyphData(cachedGraphics->get_tilesheet().get());
    return this;
}

PxBitmapFont* PxBitmapFont::loadAngelCode(const core::Ref<BitmapData>& picture,
                                          const core::Ref<platform::format::XmlNode>& description) {
    reset();
    if (!picture || !description) return this;
    _symbols.emplace();
    prepareAngelCodeBitmapData(*picture, *description, *_symbols);
    cachePicture(picture);
    if (cachedGraphics) updateGlyphData(cachedGraphics->get_tilesheet().get());
    return this;
}

// A description that cannot be parsed leaves an empty font and a trace message; the core::Error
// does not reach the caller.
PxBitmapFont* PxBitmapFont::loadAngelCode(const core::Ref<BitmapData>& picture, const std::string& descriptionText) {
    core::Ref<platform::format::XmlNode> description;
    try {
        description = platform::format::XmlReader::parse(descriptionText);
    } catch (const core::Error& e) {
        core::trace(std::string("PxBitmapFont: the font description cannot be read (") + e.what() +
                    "); the font has no glyphs");
        reset();
        return this;
    }
    return loadAngelCode(picture, description);
}

// The top left pixel defines the background colour. The scan goes down in bands: the first other
// pixel on a row starts a glyph, whose width is measured along its top row and whose height down
// its left column. Both edges must therefore be free of background pixels, and glyphs of one band
// must share a top row. A 5 by 8 glyph at (1, 1) gives that rectangle, the search goes on at x 7,
// and the next band starts at y 1 + 8 + 1 = 10.
BitmapData* PxBitmapFont::preparePixelizerBitmapData(BitmapData& bitmapData, std::vector<Rectangle>& rects) {
    const int32_t width = bitmapData.get_width(), height = bitmapData.get_height();
    const uint32_t background = bitmapData.getPixel(0, 0);
    int32_t y = 0;
    while (y < height) {
        int32_t bandHeight = 0;
        int32_t x = 0;
        while (x < width) {
            if (bitmapData.getPixel(x, y) == background) {
                ++x;
                continue;
            }
            int32_t glyphWidth = 0;
            while (x + glyphWidth < width && bitmapData.getPixel(x + glyphWidth, y) != background) ++glyphWidth;
            int32_t glyphHeight = 0;
            while (y + glyphHeight < height && bitmapData.getPixel(x, y + glyphHeight) != background) ++glyphHeight;
            rects.emplace_back(x, y, glyphWidth, glyphHeight);
            bandHeight = std::max(bandHeight, glyphHeight);
            _maxHeight = std::max(_maxHeight, glyphHeight);
            // The pixel after a glyph is background by construction.
            x += glyphWidth + 1;
        }
        // The tallest glyph sets the step, so the lower part of a taller glyph is not scanned
        // again. A row without glyphs has band height 0 and moves down by one.
        y += bandHeight + 1;
    }
    // Runs after the scan, which needs the background colour to find the gaps. The fill spreads
    // from the corner, so background coloured areas enclosed by a glyph keep their colour.
    bitmapData.floodFill(0, 0, 0x00000000);
    return &bitmapData;
}

BitmapData* PxBitmapFont::prepareAngelCodeBitmapData(BitmapData& bitmapData,
                                                     const platform::format::XmlNode& description,
                                                     std::vector<core::Ref<HelperSymbol>>& symbols) {
    core::Ref<platform::format::XmlNode> chars;
    // When several font elements have a chars list, the last one is used; with none, no symbols
    // are added.
    for (const auto& font : description.elements("font"))
        if (core::Ref<platform::format::XmlNode> found = font->firstElement("chars")) chars = found;
    if (!chars) return &bitmapData;
    for (const auto& element : chars->elements("char")) {
        auto symbol = core::make<HelperSymbol>();
        symbol->x = intAttribute(*element, "x");
        symbol->y = intAttribute(*element, "y");
        symbol->width = intAttribute(*element, "width");
        symbol->height = intAttribute(*element, "height");
        symbol->xoffset = intAttribute(*element, "xoffset");
        symbol->yoffset = intAttribute(*element, "yoffset");
        symbol->xadvance = intAttribute(*element, "xadvance");
        symbol->charCode = intAttribute(*element, "id");
        symbols.push_back(symbol);
    }
    return &bitmapData;
}

void PxBitmapFont::updateGlyphData(system::layer::TileSheetData* tileSheet) {
    _glyphs.clear();
    if (!tileSheet) return;
    // Symbols from a description take precedence; otherwise the scanned rectangles are used.
    if (_symbols) {
        const Rectangle picture =
            cachedGraphics && cachedGraphics->bitmap ? cachedGraphics->bitmap->get_rect() : Rectangle();
        _glyphString = std::string();
        for (const auto& symbol : *_symbols) {
            // A rectangle the description puts (partly) outside the picture
            // is held to it.
            Rectangle rect = Rectangle(symbol->x, symbol->y, symbol->width, symbol->height).intersection(picture);
            // A symbol without a visible area, such as a space, still gets a glyph, because its
            // advance is needed to place the text after it.
            if (rect.isEmpty()) rect = Rectangle(0, 0, 0, 0);
            // Surrogates and values outside the Unicode range have no UTF-8 form. They add nothing
            // to _glyphString, but their glyph is still stored under the given code.
            const bool validCode = symbol->charCode >= 0 && symbol->charCode < 0x110000 &&
                                   !(symbol->charCode >= 0xD800 && symbol->charCode < 0xE000);
            std::string character;
            if (validCode) core::appendUtf8(character, static_cast<char32_t>(symbol->charCode));
            _glyphString->append(character);
            int32_t advance = symbol->xadvance;
            int32_t xoffset = symbol->xoffset;
            // A glyph wider than its advance would run into the next one: width 10 with advance 8
            // becomes advance 10 and offset 0. The test uses the described width, not the one cut
            // to the picture.
            if (symbol->width > symbol->xadvance) {
                advance = symbol->width;
                xoffset = 0;
            }
            // The fixed 1 keeps a space's described offset out of _maxHeight: an empty space with
            // offset 20 counts as 1.
            const int32_t yoffset = character == " " || character.empty() ? 1 : symbol->yoffset;
            setGlyph(tileSheet, symbol->charCode, rect, xoffset, yoffset, advance);
        }
    } else if (_tileRects) {
        // Decoding first makes the index count characters, not bytes, so the rectangle at i
        // matches the character at i even for multibyte text.
        std::vector<int32_t> codes;
        eachCharacter(_glyphString.value_or(""), [&](int32_t code) { codes.push_back(code); });
        for (size_t i = 0; i < _tileRects->size(); ++i) {
            const Rectangle& rect = (*_tileRects)[i];
            // Rectangles beyond the end of the string go under code 0, each replacing the one
            // before: three rectangles with "AB" leave the third there. Characters without a
            // rectangle get no glyph.
            setGlyph(tileSheet, i < codes.size() ? codes[i] : 0, rect, 0, 0, core::floatToInt(rect.width));
        }
    }
}

void PxBitmapFont::setGlyph(system::layer::TileSheetData* tileSheet, int32_t charCode, const Rectangle& rect,
                            int32_t xoffset, int32_t yoffset, int32_t xadvance) {
    // Without a tile sheet nothing is registered, so the character stays unknown to render.
    if (!tileSheet || !tileSheet->tileSheet) return;
    auto symbol = core::make<PxFontSymbol>();
    symbol->tileID = tileSheet->tileSheet->addTileRectID(rect, ZERO_POINT);
    symbol->xoffset = xoffset;
    symbol->yoffset = yoffset;
    symbol->xadvance = xadvance;
    _glyphs[charCode] = symbol;
    ++_num_letters;
    // A description may give any offset: the sum wraps like every engine int.
    _maxHeight = std::max(_maxHeight, core::wrapAdd(yoffset, core::floatToInt(std::floor(rect.height))));
}

// Appends six numbers for each glyph found: tile id, x, y, red, green and blue. What drawData
// already holds is kept, so several texts can share one list. The unnamed parameter is not used.
void PxBitmapFont::render(std::vector<double>& drawData, const std::string& text, int32_t color, int32_t color2, double,
                          double x, double y, int32_t letterSpacing, double fontScale, bool useColorTransform) {
    const auto channel = [](int32_t c, int32_t shift) { return static_cast<double>((c >> shift) & 0xFF); };
    const double redFactor = useColorTransform ? channel(color, 16) / 255 : 1.0 / 255;
    const double greenFactor = useColorTransform ? channel(color, 8) / 255 : 1.0 / 255;
    const double blueFactor = useColorTransform ? channel(color, 0) / 255 : 1.0 / 255;
    // The pen position is a member, so it is set anew here on each call, even for an empty text,
    // and ends up after the last glyph drawn.
    _point = platform::geom::Point(x, y);
    if (text.empty()) return;
    const double red = channel(color2, 16) * redFactor;
    const double green = channel(color2, 8) * greenFactor;
    const double blue = channel(color2, 0) * blueFactor;
    eachCharacter(text, [&](int32_t code) {
        auto found = _glyphs.find(code);
        // A character without a glyph draws nothing and does not move the pen.
        if (found == _glyphs.end()) return;
        const PxFontSymbol& glyph = *found->second;
        drawData.insert(drawData.end(), {static_cast<double>(glyph.tileID), glyph.xoffset * fontScale + _point.x,
                                         glyph.yoffset * fontScale + _point.y, red, green, blue});
        // Letter spacing is not scaled: advance 10 at scale 2 with spacing 3 moves the pen by 23.
        _point.x += glyph.xadvance * fontScale + letterSpacing;
    });
}

int32_t PxBitmapFont::getTextWidth(const std::string& text, int32_t letterSpacing, double fontScale) {
    double width = 0;
    eachCharacter(text, [&](int32_t code) {
        auto found = _glyphs.find(code);
        if (found != _glyphs.end()) width += found->second->xadvance;
    });
    int32_t result = core::roundToInt(width * fontScale);
    const int32_t characters = characterCount(text);
    // Spacing counts only between characters and is added after scaling and rounding: three glyphs
    // of advance 10 at scale 2 with spacing 3 give 60 + 6 = 66.
    if (characters >= 2) result = core::wrapAdd(result, core::wrapMul(characters - 1, letterSpacing));
    return result;
}

BitmapData* PxBitmapFont::get_pixels() const {
    // The pointer stays owned by the cache entry, and a dumped entry yields null.
    if (!cachedGraphics || cachedGraphics->isDumped) return nullptr;
    return cachedGraphics->bitmap.get();
}

util::loaders::CachedGraphics* PxBitmapFont::setCachedGraphics(const core::Ref<util::loaders::CachedGraphics>& value) {
    // Setting the same entry again must leave its count alone; a lone user would otherwise take it
    // to 0 and back. The local reference keeps the former entry alive until the swap is done.
    if (value != cachedGraphics) {
        core::Ref<util::loaders::CachedGraphics> old = cachedGraphics;
        if (old) old->set_useCount(old->useCount - 1);
        if (value) value->set_useCount(value->useCount + 1);
        cachedGraphics = value;
    }
    return cachedGraphics.get();
}

CORE_DEFINE_CLASS(PxBitmapFont, "orb.text.pxText.PxBitmapFont", core::Object, [](core::ClassInfo& c) {
    c.field("_num_letters", &PxBitmapFont::_num_letters);
    c.field("_maxHeight", &PxBitmapFont::_maxHeight);
    c.accessor("numLetters", &PxBitmapFont::get_numLetters);
    c.accessor("bgTileID", &PxBitmapFont::get_bgTileID);
    c.function("reset", &PxBitmapFont::reset);
    c.function("dispose", &PxBitmapFont::dispose);
    c.function("getFontHeight", &PxBitmapFont::getFontHeight);
})

}  // namespace orb::text::pxText
