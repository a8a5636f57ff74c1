#pragma once
// Pixel arithmetic shared by the rasteriser and the bitmap operations, so that
// a colour transform or a blend gives the same bytes whichever path applies
// it. Pixels are 0xAARRGGBB, not premultiplied. Internal to the platform's
// display code.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"

namespace platform::display::pixel {

// The per-pixel helpers below sit in the rasteriser's inner loops, where a
// call per pixel costs more than the work; they are always inlined.
#define ZV_PIXEL_INLINE inline __attribute__((always_inline))

// x / 255 rounded to nearest; exact for 0 <= x <= 255 * 255.
ZV_PIXEL_INLINE uint32_t div255(uint32_t x) noexcept {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The same on two 8-bit results held in the lanes 0x00FF00FF of one word
// (each lane at most 255 * 255).
ZV_PIXEL_INLINE uint32_t div255Lanes(uint32_t x) noexcept {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// ceil(255 * 65536 / a): turns a premultiplied channel back into a straight
// one with a multiply and a shift.
inline constexpr std::array<uint32_t, 256> kUnpremultiply = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t a = 1; a < 256; ++a) t[a] = (255u * 65536u + a - 1) / a;
    return t;
}();

// A colour transform in 16.16 fixed point: channel * mul + add, rounded to
// nearest and clamped to 0..255. The kind lets the pixel loops skip work.
struct FixedTint {
    enum class Kind { Identity, MultiplyOnly, General };
    Kind kind = Kind::Identity;
    // Alpha, red, green, blue.
    int64_t mul[4] = {65536, 65536, 65536, 65536};
    int64_t add[4] = {0, 0, 0, 0};

    static FixedTint from(const geom::ColorTransform& ct) noexcept {
        FixedTint t;
        const double m[4] = {ct.alphaMultiplier, ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier};
        const double o[4] = {ct.alphaOffset, ct.redOffset, ct.greenOffset, ct.blueOffset};
        bool identity = true, multiplyOnly = true;
        for (int i = 0; i < 4; ++i) {
            // Beyond these bounds every result is already clamped, so the
            // bounds keep the products in range without changing any answer
            // that matters; NaN counts as zero.
            double mi = std::isnan(m[i]) ? 0.0 : std::clamp(m[i], -1024.0, 1024.0);
            double oi = std::isnan(o[i]) ? 0.0 : std::clamp(o[i], -262144.0, 262144.0);
            t.mul[i] = std::llround(mi * 65536.0);
            t.add[i] = std::llround(oi * 65536.0);
            if (t.mul[i] != 65536 || t.add[i] != 0) identity = false;
            if (t.mul[i] < 0 || t.mul[i] > 65536 || t.add[i] != 0) multiplyOnly = false;
        }
        t.kind = identity ? Kind::Identity : multiplyOnly ? Kind::MultiplyOnly : Kind::General;
        return t;
    }

    ZV_PIXEL_INLINE static uint32_t channel(uint32_t c, int64_t mul, int64_t add) noexcept {
        int64_t v = (int64_t(c) * mul + add + 32768) >> 16;
        return uint32_t(std::clamp<int64_t>(v, 0, 255));
    }

    // Multipliers within 0..1 and no offsets: no clamping needed.
    ZV_PIXEL_INLINE uint32_t applyMultiply(uint32_t p) const noexcept {
        uint32_t a = (uint32_t(p >> 24) * uint32_t(mul[0]) + 32768) >> 16;
        uint32_t r = (((p >> 16) & 0xFF) * uint32_t(mul[1]) + 32768) >> 16;
        uint32_t g = (((p >> 8) & 0xFF) * uint32_t(mul[2]) + 32768) >> 16;
        uint32_t b = ((p & 0xFF) * uint32_t(mul[3]) + 32768) >> 16;
        return (a << 24) | (r << 16) | (g << 8) | b;
    }

    ZV_PIXEL_INLINE uint32_t applyGeneral(uint32_t p) const noexcept {
        return (channel(p >> 24, mul[0], add[0]) << 24) | (channel((p >> 16) & 0xFF, mul[1], add[1]) << 16) |
               (channel((p >> 8) & 0xFF, mul[2], add[2]) << 8) | channel(p & 0xFF, mul[3], add[3]);
    }

    uint32_t apply(uint32_t p) const noexcept {
        switch (kind) {
            case Kind::Identity:
                return p;
            case Kind::MultiplyOnly:
                return applyMultiply(p);
            case Kind::General:
                return applyGeneral(p);
        }
        return p;
    }
};

// The blend function of one channel: what the source colour becomes over an
// opaque backdrop colour d, before source alpha is applied.
template <BlendMode M>
ZV_PIXEL_INLINE uint32_t blendChannel(uint32_t d, uint32_t s) noexcept {
    if constexpr (M == BlendMode::NORMAL) {
        (void)d;
        return s;
    } else if constexpr (M == BlendMode::ADD) {
        return std::min(d + s, 255u);
    } else if constexpr (M == BlendMode::MULTIPLY) {
        return div255(d * s);
    } else {
        return s + d - div255(s * d);
    }
}

// Composites one source pixel onto one destination pixel. The blend function
// acts where the backdrop is opaque and fades towards the plain source where
// it is transparent; the result then goes source-over onto the backdrop. An
// opaque backdrop stays opaque, so opaque bitmaps keep their alpha at 0xFF.
template <BlendMode M>
ZV_PIXEL_INLINE uint32_t composite(uint32_t dst, uint32_t src) noexcept {
    const uint32_t sa = src >> 24;
    if (sa == 0) return dst;
    const uint32_t da = dst >> 24;
    if (da == 255) {
        if constexpr (M == BlendMode::NORMAL) {
            if (sa == 255) return src;
            const uint32_t ia = 255 - sa;
            uint32_t rb = div255Lanes((src & 0x00FF00FFu) * sa + (dst & 0x00FF00FFu) * ia);
            uint32_t g = div255(((src >> 8) & 0xFF) * sa + ((dst >> 8) & 0xFF) * ia);
            return 0xFF000000u | rb | (g << 8);
        } else {
            const uint32_t ia = 255 - sa;
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                uint32_t d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
                out |= div255(blendChannel<M>(d, s) * sa + d * ia) << shift;
            }
            return out;
        }
    }
    if (da == 0) return src;
    // A partly transparent backdrop: the general straight-alpha formula.
    const uint32_t ia = 255 - sa;
    uint32_t mixed[3];
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        uint32_t d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
        mixed[i] = div255(blendChannel<M>(d, s) * da + s * (255 - da));
    }
    if (sa == 255) return 0xFF000000u | (mixed[0] << 16) | (mixed[1] << 8) | mixed[2];
    const uint32_t outA255 = sa * 255 + da * ia;  // output alpha times 255
    uint32_t out = div255(outA255) << 24;
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        uint32_t d = (dst >> shift) & 0xFF;
        uint32_t num = mixed[i] * sa * 255 + d * da * ia;
        out |= std::min((num + outA255 / 2) / outA255, 255u) << shift;
    }
    return out;
}

}  // namespace platform::display::pixel
