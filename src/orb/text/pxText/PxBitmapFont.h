#pragma once
// A bitmap font: glyphs cut from one picture, each a tile of the picture's
// tile sheet with its offsets and advance. It loads from a glyph sheet laid
// out in bands (glyph rectangles found by their colour against the
// background, characters given in sheet order) or from a picture with an
// XML description of its glyphs; it measures a line of text and turns one
// into tile draw records.
//
// The picture belongs to the graphics cache; the font counts itself in the
// entry's use count. Fonts can be kept by key in a static store, which the
// engine empties (disposing each font) at every reset and state switch.
//
// Descriptions are outside data: a description that is not well-formed XML
// gives one trace line and an empty font, and glyph rectangles are held to
// the picture.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/text/pxText/PxFontSymbol.h"
#include "orb/text/pxText/_PxBitmapFont/HelperSymbol.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {
class BitmapData;
}
namespace platform::format {
class XmlNode;
}
namespace orb::system::layer {
class Region;
class TileSheetData;
}  // namespace orb::system::layer
namespace orb::util::loaders {
class CachedGraphics;
}

namespace orb::text::pxText {

class PxBitmapFont : public core::Object {
    CORE_CLASS(PxBitmapFont)
public:
    using HelperSymbol = _PxBitmapFont::HelperSymbol;

    // Out of line: this header only declares the types its members hold.
    PxBitmapFont();
    ~PxBitmapFont() override;

    // Glyphs by character code.
    std::map<int32_t, core::Ref<PxFontSymbol>> _glyphs;
    // Glyphs set since the last reset (a replaced glyph counts twice).
    int32_t _num_letters = 0;
    int32_t _bgTileID = -1;
    std::optional<std::string> _glyphString;
    // The font's height: the largest glyph height plus its y offset.
    int32_t _maxHeight = 0;
    // The pen of render.
    platform::geom::Point _point;
    std::optional<std::vector<platform::geom::Rectangle>> _tileRects;
    std::optional<std::vector<core::Ref<HelperSymbol>>> _symbols;
    core::Ref<system::layer::Region> _region;
    // Written through setCachedGraphics.
    core::Ref<util::loaders::CachedGraphics> cachedGraphics;

    static std::map<std::string, core::Ref<PxBitmapFont>> _storedFonts;
    // The centre of every glyph tile.
    static const platform::geom::Point ZERO_POINT;

    static void store(const std::string& key, const core::Ref<PxBitmapFont>& font);
    static core::Ref<PxBitmapFont> fetch(const std::string& key);
    // Disposes every stored font and starts an empty store.
    static void clearStorage();

    // The glyphs of a sheet in bands, named in reading order by the glyph
    // string; without a sheet the font stays empty.
    virtual PxBitmapFont* loadPixelizer(const core::Ref<platform::display::BitmapData>& glyphSheet,
                                        const std::string& glyphString);
    // The glyphs a description lists; without picture or description the
    // font stays empty.
    virtual PxBitmapFont* loadAngelCode(const core::Ref<platform::display::BitmapData>& picture,
                                        const core::Ref<platform::format::XmlNode>& description);
    // The same from the description's text.
    virtual PxBitmapFont* loadAngelCode(const core::Ref<platform::display::BitmapData>& picture,
                                        const std::string& descriptionText);
    virtual void updateGlyphData(system::layer::TileSheetData* tileSheet);
    virtual void reset();
    // Finds the glyph rectangles and makes the background connected to the
    // top-left corner transparent; answers the same bitmap.
    virtual platform::display::BitmapData* preparePixelizerBitmapData(platform::display::BitmapData& bitmapData,
                                                                      std::vector<platform::geom::Rectangle>& rects);
    virtual platform::display::BitmapData* prepareAngelCodeBitmapData(platform::display::BitmapData& bitmapData,
                                                                      const platform::format::XmlNode& description,
                                                                      std::vector<core::Ref<HelperSymbol>>& symbols);
    virtual void dispose();
    virtual void setGlyph(system::layer::TileSheetData* tileSheet, int32_t charCode,
                          const platform::geom::Rectangle& rect, int32_t xoffset = 0, int32_t yoffset = 0,
                          int32_t xadvance = 0);
    // Appends six values per drawn character (tile id, x, y, red, green,
    // blue) for one line of text at (x, y).
    virtual void render(std::vector<double>& drawData, const std::string& text, int32_t color, int32_t color2,
                        double alpha, double x, double y, int32_t letterSpacing, double fontScale,
                        bool useColorTransform = true);
    // Whole pixels, rounded half up, spacing counted between every two
    // characters.
    virtual int32_t getTextWidth(const std::string& text, int32_t letterSpacing = 0, double fontScale = 1);
    virtual int32_t getFontHeight() const { return _maxHeight; }
    // Null while there is no picture, or its pixels were released.
    virtual platform::display::BitmapData* get_pixels() const;
    virtual int32_t get_bgTileID() const { return _bgTileID; }
    virtual int32_t get_numLetters() const { return _num_letters; }
    virtual util::loaders::CachedGraphics* setCachedGraphics(const core::Ref<util::loaders::CachedGraphics>& value);

private:
    // Puts the picture into the graphics cache under a key of its own.
    void cachePicture(const core::Ref<platform::display::BitmapData>& picture);
};

}  // namespace orb::text::pxText
