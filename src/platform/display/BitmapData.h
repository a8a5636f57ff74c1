#pragma once
// A picture in memory: 32-bit ARGB pixels (0xAARRGGBB, not premultiplied),
// row by row. An opaque bitmap (transparent == false) keeps every alpha at 0xFF.
//
// Shared by reference (core::Ref); dispose releases the pixels (a second
// dispose does nothing). Every operation on a disposed or zero-sized bitmap is
// a harmless no-op (reads answer 0). Bad sizes (zero, negative, absurd) give a
// bitmap of no pixels and one trace line, never a crash.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {

class DisplayObject;

// Channel bits for copyChannel.
struct BitmapDataChannel {
    static constexpr uint32_t RED = 1, GREEN = 2, BLUE = 4, ALPHA = 8;
};

class BitmapData : public core::Object {
    CORE_CLASS(BitmapData)
public:
    // The largest side accepted; larger requests make an empty bitmap.
    static constexpr int32_t kMaxSide = 16384;

    BitmapData(int32_t width, int32_t height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);

    int32_t get_width() const noexcept { return _width; }
    int32_t get_height() const noexcept { return _height; }
    bool get_transparent() const noexcept { return _transparent; }
    geom::Rectangle get_rect() const { return {0, 0, double(_width), double(_height)}; }
    bool isDisposed() const noexcept { return _disposed; }

    core::Ref<BitmapData> clone() const;
    void dispose();
    // Replaces the picture, size included, with the one decoded from the
    // bytes of a PNG file: a picture class made at a placeholder size takes
    // its embedded picture's size this way. An opaque bitmap stays opaque.
    // Bytes that do not decode leave the bitmap as it was (the decoder
    // traces why) and answer false; a disposed bitmap stays disposed.
    bool loadFromBytes(std::span<const uint8_t> bytes);
    // Releases nothing here (pixels stay in memory); kept for callers that
    // bracket many writes.
    void lock() noexcept { ++_lockDepth; }
    void unlock() noexcept {
        if (_lockDepth > 0) --_lockDepth;
    }
    // Drops any copy kept for drawing (nothing to drop in software).
    void dumpBits() noexcept {}

    void fillRect(const geom::Rectangle& rect, uint32_t color);
    void copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                    const BitmapData* alphaBitmapData = nullptr, const geom::Point* alphaPoint = nullptr,
                    bool mergeAlpha = false);
    void copyChannel(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                     uint32_t sourceChannel, uint32_t destChannel);
    // Draws a bitmap (or, through the renderer, a display object and its
    // children) into this one.
    void draw(const BitmapData& source, const geom::Matrix* matrix = nullptr,
              const geom::ColorTransform* colorTransform = nullptr, BlendMode blendMode = BlendMode::NORMAL,
              const geom::Rectangle* clipRect = nullptr, bool smoothing = false);
    void draw(const DisplayObject& source, const geom::Matrix* matrix = nullptr,
              const geom::ColorTransform* colorTransform = nullptr, BlendMode blendMode = BlendMode::NORMAL,
              const geom::Rectangle* clipRect = nullptr, bool smoothing = false);
    void colorTransform(const geom::Rectangle& rect, const geom::ColorTransform& transform);

    // 0xRRGGBB; 0 outside the bitmap.
    uint32_t getPixel(int32_t x, int32_t y) const noexcept;
    // 0xAARRGGBB; 0 outside the bitmap.
    uint32_t getPixel32(int32_t x, int32_t y) const noexcept;
    void setPixel(int32_t x, int32_t y, uint32_t rgb) noexcept;
    void setPixel32(int32_t x, int32_t y, uint32_t argb) noexcept;
    // The pixels of a rectangle (clipped to the bitmap), row by row.
    std::vector<uint32_t> getVector(const geom::Rectangle& rect) const;
    // The same as bytes A, R, G, B per pixel.
    std::vector<uint8_t> getPixels(const geom::Rectangle& rect) const;
    void setVector(const geom::Rectangle& rect, const std::vector<uint32_t>& pixels);

    // operation is one of "<", "<=", ">", ">=", "==", "!="; answers the number
    // of pixels changed.
    int32_t threshold(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                      const std::string& operation, uint32_t threshold, uint32_t color = 0, uint32_t mask = 0xFFFFFFFF,
                      bool copySource = false);
    void floodFill(int32_t x, int32_t y, uint32_t color);

    // Raw access for the renderer and the image codecs. Writable access
    // counts as a change.
    uint32_t* data() noexcept {
        ++_changes;
        return _pixels.empty() ? nullptr : _pixels.data();
    }
    const uint32_t* data() const noexcept { return _pixels.empty() ? nullptr : _pixels.data(); }
    // Goes up with every operation that may change the pixels or the size
    // (and with every writable access to them): a picture made from this
    // bitmap is still current while the count is the one it was made at.
    uint64_t changes() const noexcept { return _changes; }

private:
    int32_t _width = 0;
    int32_t _height = 0;
    bool _transparent = true;
    bool _disposed = false;
    int32_t _lockDepth = 0;
    uint64_t _changes = 0;
    std::vector<uint32_t> _pixels;
};

}  // namespace platform::display
