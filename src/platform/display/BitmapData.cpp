/*
 * Stores the pixels and carries out the operations on them: fills, copies, channel moves,
 * thresholds, flood fill and drawing. Rectangles and points arrive as doubles and are first cut to
 * whole pixels inside the bitmaps, by clipArea for one bitmap or clipRegion for several, so the
 * inner loops index without further checks. Where source and destination are the same object, the
 * operation takes a copy first or orders its rows so that no pixel is read after being
 * overwritten. Writers raise _changes, directly or through the writable data(), and keep alpha at
 * 0xFF in an opaque bitmap.
 */
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/Number.h"
#include "core/Trace.h"
#include "platform/display/PixelOps.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Raster.h"

namespace platform::display {

// These three are registered with a getter alone; the size changes only through dispose and
// loadFromBytes.
CORE_DEFINE_CLASS(BitmapData, "platform.display.BitmapData", core::Object, [](core::ClassInfo& c) {
    c.accessor("width", &BitmapData::get_width);
    c.accessor("height", &BitmapData::get_height);
    c.accessor("transparent", &BitmapData::get_transparent);
})

namespace {
namespace bitmapimpl {

// A pixel coordinate from a rectangle or point value: truncated toward zero,
// with NaN as 0 and far values held where no sum of two can overflow.
int64_t pixelCoord(double v) noexcept {
    // NaN has to go first: clamp would hand it through, and converting NaN to an integer is
    // undefined. Otherwise 2.9 gives 2 and -1.7 gives -1.
    if (std::isnan(v)) return 0;
    return int64_t(std::clamp(v, -1073741824.0, 1073741824.0));
}

// A block of pixels shared by a source and a destination (and, for
// copyPixels, an alpha bitmap): offsets i in [0, width), j in [0, height) from
// each origin all land inside their bitmaps.
struct Region {
    int64_t sx = 0, sy = 0;  // source origin
    int64_t dx = 0, dy = 0;  // destination origin
    int64_t ax = 0, ay = 0;  // alpha bitmap origin
    int64_t width = 0, height = 0;
    // Clipping may drive a size below zero, so a negative size counts as empty too.
    bool empty() const noexcept { return width <= 0 || height <= 0; }
};

// Moves every origin so that the first kept offset becomes offset 0.
void shiftOrigins(Region& r, int64_t di, int64_t dj) noexcept {
    r.sx += di;
    r.dx += di;
    r.ax += di;
    r.width -= di;
    r.sy += dj;
    r.dy += dj;
    r.ay += dj;
    r.height -= dj;
}

// Keeps the offsets whose column (row) from `origin` lies in [0, size).
void limitX(Region& r, int64_t origin, int64_t size) noexcept {
    // Example: origin -3 and width 10 in a bitmap 100 wide. All origins move right by 3, the width
    // falls to 7, and column 0 is the first one kept.
    if (origin < 0) {
        shiftOrigins(r, -origin, 0);
        origin = 0;
    }
    // An origin past the far edge makes size - origin negative, which leaves the region empty.
    r.width = std::min(r.width, size - origin);
}

void limitY(Region& r, int64_t origin, int64_t size) noexcept {
    if (origin < 0) {
        shiftOrigins(r, 0, -origin);
        origin = 0;
    }
    r.height = std::min(r.height, size - origin);
}

// The source rectangle at the destination point, clipped to both bitmaps
// and, when there is one, to the alpha bitmap placed at alphaPoint.
Region clipRegion(const geom::Rectangle& sourceRect, const geom::Point& destPoint, const BitmapData& source,
                  const BitmapData& dest, const BitmapData* alpha = nullptr, const geom::Point* alphaPoint = nullptr) {
    Region r;
    r.sx = pixelCoord(sourceRect.x);
    r.sy = pixelCoord(sourceRect.y);
    r.width = pixelCoord(sourceRect.width);
    r.height = pixelCoord(sourceRect.height);
    r.dx = pixelCoord(destPoint.x);
    r.dy = pixelCoord(destPoint.y);
    if (alphaPoint) {
        r.ax = pixelCoord(alphaPoint->x);
        r.ay = pixelCoord(alphaPoint->y);
    }
    // An empty request returns before the bitmaps are looked at; callers test empty() before using
    // the origins.
    if (r.empty()) return r;
    // Each limit works on what the one before left, and shifts move all origins together, so
    // offsets stay paired. Source x -3, width 10, destination x 5 in a bitmap 12 wide: the source
    // limit gives sx 0, dx 8, width 7; the destination limit then cuts the width to 4.
    limitX(r, r.sx, source.get_width());
    limitY(r, r.sy, source.get_height());
    limitX(r, r.dx, dest.get_width());
    limitY(r, r.dy, dest.get_height());
    if (alpha) {
        limitX(r, r.ax, alpha->get_width());
        limitY(r, r.ay, alpha->get_height());
    }
    return r;
}

// A rectangle of this bitmap's own pixels.
struct Area {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const noexcept { return x1 <= x0 || y1 <= y0; }
    int32_t width() const noexcept { return x1 - x0; }
    int32_t height() const noexcept { return y1 - y0; }
};

// Both edges are found from the unclipped x and y, so a rectangle hanging over the left side loses
// only its hidden part: x -3, width 10 in a bitmap 5 wide gives x0 0 and x1 5. A negative width or
// height counts as 0 and yields an empty area.
Area clipArea(const geom::Rectangle& rect, int32_t width, int32_t height) noexcept {
    const int64_t x = pixelCoord(rect.x), y = pixelCoord(rect.y);
    const int64_t w = pixelCoord(rect.width), h = pixelCoord(rect.height);
    Area a;
    a.x0 = int32_t(std::clamp<int64_t>(x, 0, width));
    a.y0 = int32_t(std::clamp<int64_t>(y, 0, height));
    a.x1 = int32_t(std::clamp<int64_t>(x + std::max<int64_t>(w, 0), 0, width));
    a.y1 = int32_t(std::clamp<int64_t>(y + std::max<int64_t>(h, 0), 0, height));
    return a;
}

// The shift of a single channel bit within a pixel.
int channelShift(uint32_t channel, const char* what) {
    // Exactly one channel bit is accepted: RED | GREEN, which is 3, throws like any other value.
    // `what` tells the caller which of the two arguments was wrong.
    switch (channel) {
        case BitmapDataChannel::ALPHA:
            return 24;
        case BitmapDataChannel::RED:
            return 16;
        case BitmapDataChannel::GREEN:
            return 8;
        case BitmapDataChannel::BLUE:
            return 0;
        default:
            throw core::Error(std::string("BitmapData.copyChannel: ") + what +
                              " must be one of BitmapDataChannel RED, GREEN, BLUE or ALPHA");
    }
}

enum class Compare { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

// Matches the text exactly, so a space around the sign throws. It is parsed once per call, which
// keeps string comparisons out of the pixel loop.
Compare parseCompare(const std::string& op) {
    if (op == "<") return Compare::Less;
    if (op == "<=") return Compare::LessEqual;
    if (op == ">") return Compare::Greater;
    if (op == ">=") return Compare::GreaterEqual;
    if (op == "==") return Compare::Equal;
    if (op == "!=") return Compare::NotEqual;
    throw core::Error("BitmapData.threshold: unknown operation \"" + op + "\"; use <, <=, >, >=, == or !=");
}

// The values compare as unsigned numbers, so when the mask keeps alpha it outweighs the colours:
// 0xFF000000 is greater than 0x00FFFFFF.
bool compare(Compare op, uint32_t a, uint32_t b) noexcept {
    switch (op) {
        case Compare::Less:
            return a < b;
        case Compare::LessEqual:
            return a <= b;
        case Compare::Greater:
            return a > b;
        case Compare::GreaterEqual:
            return a >= b;
        case Compare::Equal:
            return a == b;
        case Compare::NotEqual:
            return a != b;
    }
    // Reached only by a value outside the enumerators, which parseCompare does not produce.
    return false;
}

// A copy of a region's source pixels, row by row, for operations whose source
// is the bitmap they write.
std::vector<uint32_t> copyBlock(const BitmapData& source, int64_t x, int64_t y, int64_t width, int64_t height) {
    // The block must already be clipped to the source, as nothing is checked here. Its rows are
    // packed, so its stride is its own width and not the bitmap's.
    std::vector<uint32_t> block(size_t(width * height));
    const uint32_t* pixels = source.data();
    for (int64_t j = 0; j < height; ++j)
        std::memcpy(block.data() + j * width, pixels + (y + j) * source.get_width() + x, size_t(width) * 4);
    return block;
}

// Where the pixels of a region's source come from: the bitmap itself, or a
// copy taken first when it is also the destination (then reads must not see
// earlier writes).
struct SourceRows {
    const uint32_t* base;
    int64_t stride;
    std::vector<uint32_t> copy;

    // The region must be clipped and not empty. Either way base is the region's first pixel, so
    // row(0) is its top row and callers need not know which case holds. base may point into this
    // object's own copy or into the source, so the source's pixels must not be reallocated while
    // rows are read.
    SourceRows(const BitmapData& source, const BitmapData& dest, const Region& r) {
        if (&source == &dest) {
            copy = copyBlock(source, r.sx, r.sy, r.width, r.height);
            base = copy.data();
            stride = r.width;
        } else {
            base = source.data() + r.sy * source.get_width() + r.sx;
            stride = source.get_width();
        }
    }
    const uint32_t* row(int64_t j) const noexcept { return base + j * stride; }
};

}  // namespace bitmapimpl
}  // namespace

BitmapData::BitmapData(int32_t width, int32_t height, bool transparent, uint32_t fillColor)
    : _transparent(transparent) {
    // The limit also keeps the pixel count in bounds: 16384 x 16384 is 268,435,456 pixels, or 1
    // GiB.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        core::trace("BitmapData: invalid size " + core::formatInt(width) + " x " + core::formatInt(height) +
                    "; the bitmap has no pixels");
        return;
    }
    try {
        // An opaque bitmap gets its alpha forced from the start: fill colour 0x123456 is stored as
        // 0xFF123456.
        _pixels.assign(size_t(width) * size_t(height), transparent ? fillColor : fillColor | 0xFF000000u);
    } catch (const std::bad_alloc&) {
        core::trace("BitmapData: out of memory for " + core::formatInt(width) + " x " + core::formatInt(height) +
                    "; the bitmap has no pixels");
        return;
    }
    // The size is set only once the pixels exist, so both failures above leave 0 x 0, which the
    // bounds checks and clipping elsewhere rely on. _disposed stays false, so loadFromBytes can
    // still give such a bitmap a picture.
    _width = width;
    _height = height;
}

core::Ref<BitmapData> BitmapData::clone() const {
    // The 1 x 1 size is a valid one that is replaced at once; passing the real size would trace an
    // error when cloning a bitmap without pixels. The copy keeps its own change count and lock
    // depth.
    auto copy = core::make<BitmapData>(1, 1, _transparent, 0);
    copy->_pixels = _pixels;
    copy->_width = _width;
    copy->_height = _height;
    copy->_disposed = _disposed;
    return copy;
}

void BitmapData::dispose() {
    ++_changes;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint32_t>().swap(_pixels);
    _width = _height = 0;
    _disposed = true;
}

bool BitmapData::loadFromBytes(std::span<const uint8_t> bytes) {
    // Counted before the outcome is known, so a failed load also makes pictures built from this
    // bitmap look out of date.
    ++_changes;
    if (_disposed) return false;
    core::Ref<BitmapData> decoded = PngCodec::decode(bytes);
    if (!decoded || !decoded->data()) return false;
    // The decoded bitmap is a temporary, so its pixels are taken over without copying.
    // _transparent stays that of this bitmap, whatever the decoded one says.
    _pixels = std::move(decoded->_pixels);
    _width = decoded->_width;
    _height = decoded->_height;
    if (!_transparent)
        for (uint32_t& p : _pixels) p |= 0xFF000000u;
    return true;
}

void BitmapData::fillRect(const geom::Rectangle& rect, uint32_t color) {
    ++_changes;
    const bitmapimpl::Area a = bitmapimpl::clipArea(rect, _width, _height);
    if (a.empty()) return;
    // The colour replaces what was there, alpha included; nothing is blended.
    if (!_transparent) color |= 0xFF000000u;
    for (int32_t y = a.y0; y < a.y1; ++y) {
        uint32_t* row = _pixels.data() + size_t(y) * size_t(_width);
        std::fill(row + a.x0, row + a.x1, color);
    }
}

void BitmapData::copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                            const BitmapData* alphaBitmapData, const geom::Point* alphaPoint, bool mergeAlpha) {
    // On this bitmap data() is the writable overload, so the test also raises _changes.
    // copyChannel, draw and threshold count their changes the same way.
    if (!data() || !source.data()) return;
    if (alphaBitmapData && !alphaBitmapData->data()) return;
    const bitmapimpl::Region r =
        bitmapimpl::clipRegion(sourceRect, destPoint, source, *this, alphaBitmapData, alphaPoint);
    if (r.empty()) return;
    const uint32_t opaqueBits = _transparent ? 0 : 0xFF000000u;

    // Merging an opaque source would give just the source's pixels, since their alpha is 0xFF
    // throughout, so that case can be copied straight as well.
    if (!alphaBitmapData && (!mergeAlpha || !source._transparent)) {
        // A straight copy. Rows move like memmove: when the source is this
        // bitmap and lies above the destination, the rows go bottom up.
        const bool bottomUp = &source == this && r.sy < r.dy;
        // Moving rows 0 to 2 down by one copies 2, 1, 0; top down, row 1 would be overwritten
        // before it was read. Overlap within a row is left to memmove.
        for (int64_t n = 0; n < r.height; ++n) {
            const int64_t j = bottomUp ? r.height - 1 - n : n;
            uint32_t* out = _pixels.data() + (r.dy + j) * _width + r.dx;
            std::memmove(out, source.data() + (r.sy + j) * source._width + r.sx, size_t(r.width) * 4);
            if (opaqueBits)
                for (int64_t i = 0; i < r.width; ++i) out[i] |= opaqueBits;
        }
        return;
    }

    const bitmapimpl::SourceRows rows(source, *this, r);
    std::vector<uint32_t> alphaCopy;
    const uint32_t* alphaBase = nullptr;
    int64_t alphaStride = 0;
    if (alphaBitmapData) {
        // The mask can be the destination too, and then needs its own copy, because SourceRows
        // guards only the source.
        if (alphaBitmapData == this) {
            alphaCopy = bitmapimpl::copyBlock(*this, r.ax, r.ay, r.width, r.height);
            alphaBase = alphaCopy.data();
            alphaStride = r.width;
        } else {
            alphaStride = alphaBitmapData->_width;
            alphaBase = alphaBitmapData->data() + r.ay * alphaStride + r.ax;
        }
    }
    for (int64_t j = 0; j < r.height; ++j) {
        const uint32_t* in = rows.row(j);
        const uint32_t* mask = alphaBase ? alphaBase + j * alphaStride : nullptr;
        uint32_t* out = _pixels.data() + (r.dy + j) * _width + r.dx;
        for (int64_t i = 0; i < r.width; ++i) {
            uint32_t p = in[i];
            // Only the mask's alpha counts, not its colour. Source alpha 128 under mask alpha 128
            // gives 16384 / 255, so 64; the colour bits stay as they are because pixels are not
            // premultiplied.
            if (mask) p = (pixel::div255((p >> 24) * (mask[i] >> 24)) << 24) | (p & 0xFFFFFFu);
            // Without mergeAlpha the pixel replaces the destination, even where its alpha is 0.
            out[i] = (mergeAlpha ? pixel::composite<BlendMode::NORMAL>(out[i], p) : p) | opaqueBits;
        }
    }
}

void BitmapData::copyChannel(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                             uint32_t sourceChannel, uint32_t destChannel) {
    // Channels are checked before anything else, so a bad one throws even on a disposed bitmap and
    // leaves pixels and change count alone.
    const int from = bitmapimpl::channelShift(sourceChannel, "the source channel");
    const int to = bitmapimpl::channelShift(destChannel, "the destination channel");
    if (!data() || !source.data()) return;
    // An opaque bitmap keeps its alpha.
    if (to == 24 && !_transparent) return;
    const bitmapimpl::Region r = bitmapimpl::clipRegion(sourceRect, destPoint, source, *this);
    if (r.empty()) return;
    const bitmapimpl::SourceRows rows(source, *this, r);
    // Moving RED to BLUE gives from 16, to 0 and keep 0xFFFFFF00: source 0xFF8040C0 over
    // 0xFF112233 writes 0xFF112280.
    const uint32_t keep = ~(0xFFu << to);
    for (int64_t j = 0; j < r.height; ++j) {
        const uint32_t* in = rows.row(j);
        uint32_t* out = _pixels.data() + (r.dy + j) * _width + r.dx;
        for (int64_t i = 0; i < r.width; ++i) out[i] = (out[i] & keep) | (((in[i] >> from) & 0xFF) << to);
    }
}

void BitmapData::draw(const BitmapData& source, const geom::Matrix* matrix, const geom::ColorTransform* colorTransform,
                      BlendMode blendMode, const geom::Rectangle* clipRect, bool smoothing) {
    if (!data() || !source.data()) return;
    raster::Clip clip{0, 0, _width, _height};
    if (clipRect) {
        // Pixels whose centres lie inside the clip rectangle.
        auto edge = [](double v, int32_t size) {
            // NaN is caught before the conversion, and the clamp keeps infinite edges within the
            // bitmap.
            if (std::isnan(v)) return 0;
            return int32_t(std::clamp(std::ceil(v - 0.5), 0.0, double(size)));
        };
        // The near edge takes in a centre lying right on it and the far edge leaves it out, so
        // adjoining rectangles share no pixel. From 1.2 to 3.6 the edges come to 1 and 4: columns
        // 1, 2 and 3, with centres 1.5 to 3.5.
        clip = {edge(clipRect->x, _width), edge(clipRect->y, _height), edge(clipRect->get_right(), _width),
                edge(clipRect->get_bottom(), _height)};
        if (clip.empty()) return;
    }
    // Drawing a bitmap into itself reads from a snapshot.
    core::Ref<BitmapData> snapshot;
    const BitmapData* from = &source;
    if (&source == this) {
        // The whole bitmap is cloned, since a matrix may read from anywhere in it. The reference
        // keeps the clone alive until drawImage returns.
        snapshot = clone();
        from = snapshot.get();
    }
    raster::Tint tint;
    if (colorTransform) tint.transform = *colorTransform;
    raster::drawImage(*this, *from, from->get_rect(), matrix ? *matrix : geom::Matrix(), tint, blendMode, clip,
                      smoothing);
}

void BitmapData::colorTransform(const geom::Rectangle& rect, const geom::ColorTransform& transform) {
    ++_changes;
    const bitmapimpl::Area a = bitmapimpl::clipArea(rect, _width, _height);
    // Converted once for the whole area; an identity transform then skips the pass altogether.
    const pixel::FixedTint tint = pixel::FixedTint::from(transform);
    if (a.empty() || tint.kind == pixel::FixedTint::Kind::Identity) return;
    const uint32_t opaqueBits = _transparent ? 0 : 0xFF000000u;
    for (int32_t y = a.y0; y < a.y1; ++y) {
        uint32_t* row = _pixels.data() + size_t(y) * size_t(_width);
        for (int32_t x = a.x0; x < a.x1; ++x) row[x] = tint.apply(row[x]) | opaqueBits;
    }
}

// An answer of 0 may be black, a clear pixel or a position outside; the caller has to check the
// size to tell them apart.
uint32_t BitmapData::getPixel(int32_t x, int32_t y) const noexcept { return getPixel32(x, y) & 0xFFFFFFu; }

uint32_t BitmapData::getPixel32(int32_t x, int32_t y) const noexcept {
    // This also covers a bitmap without pixels: its size is 0 x 0, so no position passes.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return _pixels[size_t(y) * size_t(_width) + size_t(x)];
}

void BitmapData::setPixel(int32_t x, int32_t y, uint32_t rgb) noexcept {
    ++_changes;
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint32_t& p = _pixels[size_t(y) * size_t(_width) + size_t(x)];
    // Alpha is kept and the top byte of rgb ignored, so a pixel with alpha 0 takes the colour but
    // stays invisible.
    p = (p & 0xFF000000u) | (rgb & 0xFFFFFFu);
}

void BitmapData::setPixel32(int32_t x, int32_t y, uint32_t argb) noexcept {
    ++_changes;
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[size_t(y) * size_t(_width) + size_t(x)] = _transparent ? argb : argb | 0xFF000000u;
}

// The result has the clipped area's size, not the rectangle's: x -1, width 3, height 2 on a 10 x
// 10 bitmap answers 4 pixels, not 6.
std::vector<uint32_t> BitmapData::getVector(const geom::Rectangle& rect) const {
    const bitmapimpl::Area a = bitmapimpl::clipArea(rect, _width, _height);
    std::vector<uint32_t> out;
    if (a.empty()) return out;
    out.reserve(size_t(a.width()) * size_t(a.height()));
    for (int32_t y = a.y0; y < a.y1; ++y) {
        const uint32_t* row = _pixels.data() + size_t(y) * size_t(_width);
        out.insert(out.end(), row + a.x0, row + a.x1);
    }
    return out;
}

std::vector<uint8_t> BitmapData::getPixels(const geom::Rectangle& rect) const {
    const std::vector<uint32_t> argb = getVector(rect);
    std::vector<uint8_t> bytes(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        // Shifting fixes the byte order whatever the machine's own: 0x11223344 gives 11 22 33 44.
        bytes[i * 4] = uint8_t(argb[i] >> 24);
        bytes[i * 4 + 1] = uint8_t(argb[i] >> 16);
        bytes[i * 4 + 2] = uint8_t(argb[i] >> 8);
        bytes[i * 4 + 3] = uint8_t(argb[i]);
    }
    return bytes;
}

void BitmapData::setVector(const geom::Rectangle& rect, const std::vector<uint32_t>& pixels) {
    ++_changes;
    // Values are matched to the clipped area, as getVector returns them, so the same rectangle
    // round-trips. With x -1 the first value goes to column 0; none is skipped for the hidden
    // column.
    const bitmapimpl::Area a = bitmapimpl::clipArea(rect, _width, _height);
    if (a.empty()) return;
    const size_t needed = size_t(a.width()) * size_t(a.height());
    if (pixels.size() < needed)
        core::trace("BitmapData.setVector: " + std::to_string(pixels.size()) + " pixels for an area of " +
                    std::to_string(needed) + "; the rest is left as it was");
    const uint32_t opaqueBits = _transparent ? 0 : 0xFF000000u;
    size_t next = 0;
    // Both loops stop when the values run out; surplus values are ignored.
    for (int32_t y = a.y0; y < a.y1 && next < pixels.size(); ++y) {
        uint32_t* row = _pixels.data() + size_t(y) * size_t(_width);
        for (int32_t x = a.x0; x < a.x1 && next < pixels.size(); ++x) row[x] = pixels[next++] | opaqueBits;
    }
}

int32_t BitmapData::threshold(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                              const std::string& operation, uint32_t threshold, uint32_t color, uint32_t mask,
                              bool copySource) {
    // An unknown operation throws before any pixel is touched.
    const bitmapimpl::Compare op = bitmapimpl::parseCompare(operation);
    if (!data() || !source.data()) return 0;
    const bitmapimpl::Region r = bitmapimpl::clipRegion(sourceRect, destPoint, source, *this);
    if (r.empty()) return 0;
    const bitmapimpl::SourceRows rows(source, *this, r);
    const uint32_t opaqueBits = _transparent ? 0 : 0xFF000000u;
    // The limit is masked like the pixels, so bits outside the mask never decide. With mask
    // 0x00FF0000, threshold 0x00800000 and \">=\", pixel 0xFFC01020 compares as 0x00C00000 and
    // passes.
    const uint32_t limit = threshold & mask;
    int32_t count = 0;
    for (int64_t j = 0; j < r.height; ++j) {
        const uint32_t* in = rows.row(j);
        uint32_t* out = _pixels.data() + (r.dy + j) * _width + r.dx;
        for (int64_t i = 0; i < r.width; ++i) {
            if (bitmapimpl::compare(op, in[i] & mask, limit)) {
                out[i] = color | opaqueBits;
                // Counts pixels that pass the test, even if they already had the colour; those
                // written by copySource are not counted.
                ++count;
            } else if (copySource) {
                out[i] = in[i] | opaqueBits;
            }
        }
    }
    return count;
}

void BitmapData::floodFill(int32_t x, int32_t y, uint32_t color) {
    ++_changes;
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // Alpha is forced before the comparison with target, so on an opaque bitmap 0xFF0000 is
    // recognised as the colour 0xFFFF0000 already there.
    if (!_transparent) color |= 0xFF000000u;
    uint32_t* pixels = _pixels.data();
    const size_t w = size_t(_width);
    const uint32_t target = pixels[size_t(y) * w + size_t(x)];
    // Needed for the loop to end: filled pixels must stop matching target, or their rows would be
    // seeded again without end. The match is on all 32 bits, alpha included.
    if (target == color) return;
    // Scanline fill with an explicit stack of seeds: each seed fills its whole
    // run in a row and queues one seed per run of target pixels above and below.
    std::vector<std::pair<int32_t, int32_t>> seeds;
    seeds.emplace_back(x, y);
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        uint32_t* row = pixels + size_t(sy) * w;
        // Another seed may have filled this run since it was queued.
        if (row[sx] != target) continue;
        int32_t left = sx, right = sx;
        while (left > 0 && row[left - 1] == target) --left;
        while (right + 1 < _width && row[right + 1] == target) ++right;
        // Filled before the neighbours are scanned, so seeds coming back to this row find nothing
        // left to do.
        std::fill(row + left, row + right + 1, color);
        for (int32_t ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= _height) continue;
            const uint32_t* next = pixels + size_t(ny) * w;
            bool inRun = false;
            // Only columns under the run are scanned, so the fill does not cross corners. For a
            // run from 2 to 6 over a row that matches except at column 4, seeds go in at 2 and 5;
            // parts reaching beyond the run are found when those seeds spread.
            for (int32_t i = left; i <= right; ++i) {
                const bool match = next[i] == target;
                if (match && !inRun) seeds.emplace_back(i, ny);
                inRun = match;
            }
        }
    }
}

}  // namespace platform::display
