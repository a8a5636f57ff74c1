#include "platform/text/Font.h"

#include <ft2build.h>

#include "core/Utf8.h"
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/Trace.h"
#include "platform/system/EmbeddedResources.h"
#include "platform/system/FileSystem.h"

namespace platform::text {

CORE_DEFINE_CLASS(Font, "platform.text.Font", core::Object,
                  [](core::ClassInfo& c) { c.accessor("fontName", &Font::get_fontName); })

// Named (not anonymous) because Font::Face, a class with linkage, holds one.
namespace fontengine {

// One FreeType library for all faces. Every face holds a reference, so the
// library outlives the last face whatever order statics die in at exit.
struct Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
};

}  // namespace fontengine

namespace {

using fontengine::Library;

std::shared_ptr<Library> sharedLibrary() {
    static std::weak_ptr<Library> current;
    std::shared_ptr<Library> library = current.lock();
    if (!library) {
        library = std::make_shared<Library>();
        current = library;
    }
    return library;
}

// Sizes are set in 26.6 fixed point; absurd or missing sizes are held to a
// range FreeType accepts.
int32_t sizeKey(double size) {
    if (!(size >= 1)) size = 1;
    if (size > 1000) size = 1000;
    return static_cast<int32_t>(std::lround(size * 64));
}

double wholePixels(double v) { return std::floor(v + 0.5); }

uint64_t glyphKey(int32_t size, uint32_t glyph, GlyphStyle style) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32) | (static_cast<uint64_t>(glyph) << 2) |
           (style.bold ? 1u : 0u) | (style.italic ? 2u : 0u);
}

// Synthetic bold widens stems by whole pixels, one for every 8 pixels of
// size, so a pixel font gains exactly one design pixel per stem.
int32_t emboldenPixels(int32_t size) { return std::max<int32_t>(1, (size + 256) / 512); }

std::string utf16BigEndianToUtf8(const FT_Byte* bytes, FT_UInt length) {
    std::string out;
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        const uint32_t unit = (uint32_t(bytes[i]) << 8) | bytes[i + 1];
        // Names are plain text; surrogate pairs are not worth decoding here.
        core::appendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? core::kReplacementCharacter : unit);
    }
    return out;
}

// The font's full name from its name table (Windows English first, then Mac
// Roman), else family and style.
std::string fullName(FT_Face face) {
    std::string mac;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FULL_NAME) continue;
        if (name.platform_id == TT_PLATFORM_MICROSOFT && name.encoding_id == TT_MS_ID_UNICODE_CS &&
            name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES)
            return utf16BigEndianToUtf8(name.string, name.string_len);
        if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN && mac.empty())
            mac.assign(reinterpret_cast<const char*>(name.string), name.string_len);
    }
    if (!mac.empty()) return mac;
    std::string family = face->family_name ? face->family_name : "";
    const std::string style = face->style_name ? face->style_name : "";
    if (!style.empty() && style != "Regular") family += (family.empty() ? "" : " ") + style;
    return family;
}

}  // namespace

struct Font::Face {
    std::shared_ptr<Library> library;
    std::vector<uint8_t> owned;
    FT_Face face = nullptr;
    int32_t currentSize = -1;
    std::unordered_map<int32_t, FontMetrics> metrics;
    std::unordered_map<uint64_t, double> advances;
    std::unordered_map<uint64_t, GlyphImage> images;

    ~Face() {
        if (face) FT_Done_Face(face);
    }

    bool setSize(int32_t size) {
        if (size == currentSize) return true;
        if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return false;
        currentSize = size;
        return true;
    }

    double scaled(FT_Short units, int32_t size) const {
        return double(units) * size / 64.0 / std::max<FT_UShort>(face->units_per_EM, 1);
    }
};

namespace {

// Opens the font in `bytes` into `face`; false (with one trace line, and
// `face` left without a font) when it cannot be drawn with.
bool openFace(Font::Face& face, std::span<const uint8_t> bytes, const std::string& origin) {
    face.library = sharedLibrary();
    if (!face.library->handle) {
        core::trace("Font " + origin + ": the font engine could not start");
        return false;
    }
    if (bytes.empty()) {
        core::trace("Font " + origin + ": no data");
        return false;
    }
    if (FT_New_Memory_Face(face.library->handle, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face.face) !=
        0) {
        face.face = nullptr;
        core::trace("Font " + origin + ": not a font file this program can read");
        return false;
    }
    if (!FT_IS_SCALABLE(face.face)) {
        FT_Done_Face(face.face);
        face.face = nullptr;
        core::trace("Font " + origin + ": has no outlines (only fixed-size bitmaps), so it cannot be scaled");
        return false;
    }
    return true;
}

core::Ref<Font> makeFont(std::unique_ptr<Font::Face> face, std::span<const uint8_t> bytes, const std::string& origin,
                         const std::string& name) {
    if (!openFace(*face, bytes, origin)) return nullptr;
    std::string fontName = name.empty() ? fullName(face->face) : name;
    return core::make<Font>(std::move(face), std::move(fontName));
}

}  // namespace

core::Ref<Font> Font::fromBytes(std::span<const uint8_t> bytes, const std::string& origin, const std::string& name) {
    auto face = std::make_unique<Face>();
    face->owned.assign(bytes.begin(), bytes.end());
    const std::span<const uint8_t> kept(face->owned);
    return makeFont(std::move(face), kept, origin, name);
}

core::Ref<Font> Font::fromStaticBytes(std::span<const uint8_t> bytes, const std::string& origin,
                                      const std::string& name) {
    return makeFont(std::make_unique<Face>(), bytes, origin, name);
}

core::Ref<Font> Font::fromFile(const std::string& path, const std::string& name) {
    auto bytes = system::FileSystem::readBytes(path);
    if (!bytes) return nullptr;  // FileSystem has traced why
    return fromBytes(*bytes, path, name);
}

Font::Font(std::unique_ptr<Face> face, std::string fontName) : _face(std::move(face)), _fontName(std::move(fontName)) {}

Font::Font(const std::string& fileName, std::string_view resourceName) : _face(std::make_unique<Face>()) {
    std::span<const uint8_t> bytes;
    std::string origin;
    if (fileName.empty()) {
        origin = "\"" + std::string(resourceName) + "\"";
        bytes = system::EmbeddedResources::get(resourceName);
        if (bytes.empty()) {
            core::trace("Font: no embedded resource named " + origin);
            return;
        }
    } else {
        origin = fileName;
        auto read = system::FileSystem::readBytes(fileName);
        if (!read) return;  // FileSystem has traced why
        _face->owned = std::move(*read);
        bytes = _face->owned;
    }
    if (openFace(*_face, bytes, origin)) _fontName = fullName(_face->face);
}

Font::~Font() = default;

bool Font::isUsable() const noexcept { return _face->face != nullptr; }

// A font that is not usable answers zeros and draws nothing: each operation
// below looks at the face first.

FontMetrics Font::metrics(double size) const {
    if (!_face->face) return {};
    const int32_t key = sizeKey(size);
    auto it = _face->metrics.find(key);
    if (it != _face->metrics.end()) return it->second;
    const FT_Face f = _face->face;
    FontMetrics m;
    m.ascent = wholePixels(_face->scaled(f->ascender, key));
    m.descent = wholePixels(-_face->scaled(f->descender, key));
    _face->metrics.emplace(key, m);
    return m;
}

uint32_t Font::glyphIndex(char32_t code) const { return _face->face ? FT_Get_Char_Index(_face->face, code) : 0; }

double Font::advance(uint32_t glyph, double size, GlyphStyle style) const {
    if (!_face->face) return 0;
    const int32_t key = sizeKey(size);
    const uint64_t cacheKey = glyphKey(key, glyph, style);
    auto it = _face->advances.find(cacheKey);
    if (it != _face->advances.end()) return it->second;
    double result = 0;
    FT_Fixed advance = 0;
    if (_face->setSize(key) &&
        FT_Get_Advance(_face->face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) == 0)
        result = wholePixels(double(advance) / 65536.0);
    if (style.bold) result += emboldenPixels(key);
    _face->advances.emplace(cacheKey, result);
    return result;
}

double Font::kerning(uint32_t left, uint32_t right, double size) const {
    if (!_face->face || !FT_HAS_KERNING(_face->face) || left == 0 || right == 0) return 0;
    const int32_t key = sizeKey(size);
    FT_Vector delta{0, 0};
    if (!_face->setSize(key) || FT_Get_Kerning(_face->face, left, right, FT_KERNING_UNFITTED, &delta) != 0) return 0;
    return wholePixels(double(delta.x) / 64.0);
}

double Font::underlineOffset(double size) const {
    if (!_face->face) return 0;
    const int32_t key = sizeKey(size);
    const FT_Face f = _face->face;
    const double centre = -_face->scaled(f->underline_position, key);
    return std::max(1.0, wholePixels(centre - underlineThickness(size) / 2));
}

double Font::underlineThickness(double size) const {
    if (!_face->face) return 0;
    return std::max(1.0, wholePixels(_face->scaled(_face->face->underline_thickness, sizeKey(size))));
}

size_t Font::cachedGlyphCount() const { return _face->images.size(); }

const GlyphImage& Font::glyphImage(uint32_t glyph, double size, GlyphStyle style) const {
    static const GlyphImage nothing;
    if (!_face->face) return nothing;
    const int32_t key = sizeKey(size);
    const uint64_t cacheKey = glyphKey(key, glyph, style);
    auto it = _face->images.find(cacheKey);
    if (it != _face->images.end()) return it->second;
    if (_face->images.size() >= kMaxCachedGlyphs) _face->images.clear();

    GlyphImage result;
    const FT_Face f = _face->face;
    if (_face->setSize(key) && FT_Load_Glyph(f, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline& outline = f->glyph->outline;
        if (style.italic) {
            // A slant of about 12 degrees, leaning right from the baseline.
            FT_Matrix shear{0x10000, 0x3600, 0, 0x10000};
            FT_Outline_Transform(&outline, &shear);
        }
        if (style.bold) {
            const FT_Pos strength = emboldenPixels(key) * 64;
            FT_Outline_EmboldenXY(&outline, strength, 0);
            // Emboldening grows both sides by half the strength; moving the
            // outline back by that half keeps the left edge where it was and
            // the stems on whole pixels.
            FT_Outline_Translate(&outline, strength / 2, 0);
        }
        if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = f->glyph->bitmap;
            const auto width = static_cast<int32_t>(bitmap.width), rows = static_cast<int32_t>(bitmap.rows);
            // One transparent pixel around the ink lets a turned or scaled
            // glyph fade out at its edges instead of being cut off there.
            result.left = f->glyph->bitmap_left - 1;
            result.top = f->glyph->bitmap_top + 1;
            if (width > 0 && rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
                const int32_t stride = width + 2;
                auto image = core::make<display::BitmapData>(stride, rows + 2, true, 0);
                if (uint32_t* out = image->data()) {
                    for (int32_t y = 0; y < rows; ++y) {
                        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
                        for (int32_t x = 0; x < width; ++x)
                            out[(y + 1) * stride + x + 1] = row[x] ? (uint32_t(row[x]) << 24) | 0xFFFFFFu : 0u;
                    }
                    result.image = std::move(image);
                }
            }
        }
    }
    return _face->images.emplace(cacheKey, std::move(result)).first->second;
}

}  // namespace platform::text
