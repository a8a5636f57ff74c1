#pragma once
// A scalable font (TrueType or OpenType outlines) and what text layout and
// rendering ask of it: vertical metrics, glyph advances and kerning at a
// size, and glyph pictures rasterised and cached per size and style.
//
// Sizes are in pixels per em. Advances, kerning, ascent and descent come out
// in whole pixels so that glyphs sit on the pixel grid: a pixel font drawn at
// a multiple of its design size stays sharp. Fonts are shared (core::Ref);
// the font registry (FontRegistry) and the asset system hand them out.
// FreeType stays behind this header.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ClassInfo.h"
#include "platform/display/BitmapData.h"

namespace platform::text {

// Styles made from the regular outlines when a format asks for them.
struct GlyphStyle {
    bool bold = false;
    bool italic = false;
};

// Vertical metrics at one size, in whole pixels, both measured away from the
// baseline (descent is positive).
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
};

// A glyph rasterised at one size: white pixels whose alpha is the glyph's
// coverage, with a transparent border of one pixel, to be drawn with the text
// colour as a tint.
struct GlyphImage {
    core::Ref<display::BitmapData> image;  // null for a glyph without ink (a space)
    int32_t left = 0;                      // pen position to the image's left edge (border included)
    int32_t top = 0;                       // baseline up to the image's top edge (border included)
};

class Font : public core::Object {
    CORE_CLASS(Font)
public:
    struct Face;

    // A font from the bytes of a font file, which the font copies. `origin`
    // names the data in trace lines. An empty `name` takes the font's own
    // full name. Bad data (not a font, or a font without outlines) gives null
    // and one trace line.
    static core::Ref<Font> fromBytes(std::span<const uint8_t> bytes, const std::string& origin,
                                     const std::string& name = {});
    // A font over bytes that live as long as the program (an embedded
    // resource): nothing is copied.
    static core::Ref<Font> fromStaticBytes(std::span<const uint8_t> bytes, const std::string& origin,
                                           const std::string& name = {});
    static core::Ref<Font> fromFile(const std::string& path, const std::string& name = {});

    Font(std::unique_ptr<Face> face, std::string fontName);
    ~Font() override;

    // The family name that text formats use to ask for this font (empty for
    // a font without data).
    const std::string& get_fontName() const noexcept { return _fontName; }
    // Whether the font has outlines to draw with. Only a font class whose
    // data could not be read makes one without; it measures and draws
    // nothing, and the font registry does not take it.
    bool isUsable() const noexcept;

    FontMetrics metrics(double size) const;
    // 0 (the font's "missing glyph" box) when the font has no glyph for it.
    uint32_t glyphIndex(char32_t code) const;
    bool hasGlyph(char32_t code) const { return glyphIndex(code) != 0; }
    double advance(uint32_t glyph, double size, GlyphStyle style) const;
    // The adjustment between two glyphs from the font's kerning table (0 when
    // it has none).
    double kerning(uint32_t left, uint32_t right, double size) const;
    // Offset of an underline's top edge below the baseline, and its thickness.
    double underlineOffset(double size) const;
    double underlineThickness(double size) const;
    // The cached picture of a glyph. The reference stays valid until the next
    // call that renders a glyph of this font.
    const GlyphImage& glyphImage(uint32_t glyph, double size, GlyphStyle style) const;

    // Glyph pictures are kept per (size, glyph, style) up to this many; past
    // it the cache starts afresh.
    static constexpr size_t kMaxCachedGlyphs = 4096;
    size_t cachedGlyphCount() const;

protected:
    // For a font class of the program's own, made with no arguments and
    // carrying its data: the font file `fileName`, or, when that is empty,
    // the resource compiled into the program under `resourceName`. The font
    // takes its full name. Data that cannot be read gives a font that is not
    // usable, and one trace line.
    Font(const std::string& fileName, std::string_view resourceName);

private:
    std::unique_ptr<Face> _face;
    std::string _fontName;
};

}  // namespace platform::text
