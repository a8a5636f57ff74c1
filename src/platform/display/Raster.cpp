#include "platform/display/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/display/PixelOps.h"

#if defined(__SSE2__) && !defined(ZV_NO_SIMD)
#include <emmintrin.h>
#endif

namespace platform::display::raster {
namespace {
namespace rasterimpl {

using pixel::FixedTint;

// Source coordinates step in 32.32 fixed point: stepping is exact integer
// addition, so a row's samples are a linear sequence and the covered span of a
// row is exactly the run where both coordinates lie inside the source
// rectangle.
constexpr int kFrac = 32;
constexpr double kOne = 4294967296.0;  // 1 << kFrac
// The step of a draw at the source's own scale.
constexpr int64_t kUnitStep = int64_t(1) << kFrac;
// Inverse-matrix entries beyond this (an image drawn at under 1/4096 of its
// size) draw nothing; the bound keeps every fixed-point sum inside 62 bits.
constexpr double kMaxInverseEntry = 4096.0;
// With that bound, a source whose box meets a bitmap of at most kMaxSide
// pixels maps destination pixel (0, 0) within about 2^27 source pixels; this
// bound (2^29, so 2^61 in fixed point) leaves room for the steps added to it.
constexpr double kMaxOrigin = 536870912.0;

// The part of the source that samples may read, and its coverage bounds.
struct SourceView {
    const uint32_t* pixels;
    int64_t stride;
    int32_t minX, maxX, minY, maxY;  // inclusive sample bounds
};

ZV_PIXEL_INLINE uint32_t sampleNearest(const SourceView& s, int64_t u, int64_t v) noexcept {
    return s.pixels[(v >> kFrac) * s.stride + (u >> kFrac)];
}

// Interpolates four pixels (weights fx and fy in 0..255, out of 256), after
// premultiplying them when asked.
#if defined(__SSE2__) && !defined(ZV_NO_SIMD)
// Two pixels per register, a channel per 16-bit lane: the same arithmetic as
// premultiply and lerpPacked.
ZV_PIXEL_INLINE uint32_t bilerp(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy,
                                bool premultiplied) noexcept {
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int32_t(p10), int32_t(p00)), zero);
    __m128i bottom = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int32_t(p11), int32_t(p01)), zero);
    if (premultiplied) {
        // Colour lanes times alpha, the alpha lane times 255 (unchanged).
        const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
        auto premultiply2 = [&](__m128i x) {
            __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            a = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, c255));
            x = _mm_add_epi16(_mm_mullo_epi16(x, a), c128);
            return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        };
        top = premultiply2(top);
        bottom = premultiply2(bottom);
    }
    const int16_t ix = int16_t(256 - fx), wx = int16_t(fx), iy = int16_t(256 - fy), wy = int16_t(fy);
    const __m128i hw = _mm_setr_epi16(ix, ix, ix, ix, wx, wx, wx, wx);
    top = _mm_mullo_epi16(top, hw);
    bottom = _mm_mullo_epi16(bottom, hw);
    top = _mm_srli_epi16(_mm_add_epi16(top, _mm_srli_si128(top, 8)), 8);
    bottom = _mm_srli_epi16(_mm_add_epi16(bottom, _mm_srli_si128(bottom, 8)), 8);
    __m128i both = _mm_mullo_epi16(_mm_unpacklo_epi64(top, bottom), _mm_setr_epi16(iy, iy, iy, iy, wy, wy, wy, wy));
    both = _mm_srli_epi16(_mm_add_epi16(both, _mm_srli_si128(both, 8)), 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(both, both)));
}
#else
ZV_PIXEL_INLINE uint32_t premultiply(uint32_t p) noexcept {
    const uint32_t a = p >> 24;
    const uint32_t rb = pixel::div255Lanes((p & 0x00FF00FFu) * a);
    const uint32_t g = pixel::div255(((p >> 8) & 0xFF) * a);
    return (a << 24) | rb | (g << 8);
}

// Linear interpolation of the two lane pairs of packed pixels; w in 0..256.
ZV_PIXEL_INLINE uint32_t lerpPacked(uint32_t p, uint32_t q, uint32_t w) noexcept {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((p & 0x00FF00FFu) * iw + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = ((((p >> 8) & 0x00FF00FFu) * iw + ((q >> 8) & 0x00FF00FFu) * w)) & 0xFF00FF00u;
    return ag | rb;
}

ZV_PIXEL_INLINE uint32_t bilerp(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy,
                                bool premultiplied) noexcept {
    if (premultiplied) {
        p00 = premultiply(p00);
        p10 = premultiply(p10);
        p01 = premultiply(p01);
        p11 = premultiply(p11);
    }
    return lerpPacked(lerpPacked(p00, p10, fx), lerpPacked(p01, p11, fx), fy);
}
#endif

// Bilinear sample about the point (u, v) - a pixel centre maps to its own
// pixel exactly. Neighbours are clamped into the source rectangle, so nothing
// outside it bleeds in. Transparent neighbours are weighed by their alpha
// (premultiplied), so their colour does not darken the edges.
ZV_PIXEL_INLINE uint32_t sampleBilinear(const SourceView& s, int64_t u, int64_t v) noexcept {
    const int64_t uu = u - (int64_t(1) << (kFrac - 1));
    const int64_t vv = v - (int64_t(1) << (kFrac - 1));
    const uint32_t fx = uint32_t(uu) >> 24, fy = uint32_t(vv) >> 24;
    const int32_t x0 = int32_t(uu >> kFrac), y0 = int32_t(vv >> kFrac);
    const int64_t cx0 = std::clamp(x0, s.minX, s.maxX), cx1 = std::clamp(x0 + 1, s.minX, s.maxX);
    const int64_t cy0 = std::clamp(y0, s.minY, s.maxY), cy1 = std::clamp(y0 + 1, s.minY, s.maxY);
    const uint32_t* r0 = s.pixels + cy0 * s.stride;
    const uint32_t* r1 = s.pixels + cy1 * s.stride;
    const uint32_t p00 = r0[cx0], p10 = r0[cx1], p01 = r1[cx0], p11 = r1[cx1];
    if (((p00 | p10 | p01 | p11) >> 24) == 0) return 0;
    const bool opaque = ((p00 & p10 & p01 & p11) >> 24) == 255;
    const uint32_t pm = bilerp(p00, p10, p01, p11, fx, fy, !opaque);
    if (opaque) return pm;
    const uint32_t oa = pm >> 24;
    if (oa == 0) return 0;
    const uint32_t k = pixel::kUnpremultiply[oa];
    auto straight = [k](uint32_t c) { return std::min((c * k + 32768) >> 16, 255u); };
    return (oa << 24) | (straight((pm >> 16) & 0xFF) << 16) | (straight((pm >> 8) & 0xFF) << 8) | straight(pm & 0xFF);
}

#if defined(__SSE2__) && !defined(ZV_NO_SIMD)
// A tinted source pixel (multipliers only) source-over an opaque destination
// pixel, one channel per 16-bit lane. Bit for bit the arithmetic of
// FixedTint::applyMultiply followed by pixel::composite: the rounded product
// (c * m + 32768) >> 16 is the high half plus the top bit of the low half, and
// a multiplier of exactly 1 (65536) gives the same answers as 65535 for 8-bit
// channels. Source alpha 0 and 255 need no branch: the blend then returns the
// destination or the source exactly.
struct OpaqueBlender {
    __m128i mul;  // blue, green, red, alpha multipliers
    bool tinted;

    explicit OpaqueBlender(const FixedTint& tint)
        : mul(_mm_setr_epi16(int16_t(std::min<int64_t>(tint.mul[3], 65535)),
                             int16_t(std::min<int64_t>(tint.mul[2], 65535)),
                             int16_t(std::min<int64_t>(tint.mul[1], 65535)),
                             int16_t(std::min<int64_t>(tint.mul[0], 65535)), 0, 0, 0, 0)),
          tinted(tint.kind != FixedTint::Kind::Identity) {}

    ZV_PIXEL_INLINE uint32_t blend(uint32_t p, uint32_t d) const noexcept {
        const __m128i zero = _mm_setzero_si128();
        __m128i sc = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(p)), zero);
        if (tinted) {
            const __m128i lo = _mm_mullo_epi16(sc, mul), hi = _mm_mulhi_epu16(sc, mul);
            sc = _mm_add_epi16(hi, _mm_srli_epi16(lo, 15));
            // Still opaque after the tint: the blend would answer the tinted
            // pixel itself.
            if (_mm_extract_epi16(sc, 3) == 255) return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sc, sc)));
        }
        const __m128i a = _mm_shufflelo_epi16(sc, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
        const __m128i dc = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(d)), zero);
        __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(sc, a), _mm_mullo_epi16(dc, ia)), _mm_set1_epi16(128));
        x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(x, x))) | 0xFF000000u;
    }
};
#else
// Portable form of the same: the general tint and blend.
struct OpaqueBlender {
    FixedTint tint;
    explicit OpaqueBlender(const FixedTint& t) : tint(t) {}
    ZV_PIXEL_INLINE uint32_t blend(uint32_t p, uint32_t d) const noexcept {
        return pixel::composite<BlendMode::NORMAL>(d, tint.apply(p));
    }
};
#endif

// One sample onto its destination pixel.
template <FixedTint::Kind TK, BlendMode BM>
ZV_PIXEL_INLINE void drawSample(uint32_t& out, uint32_t p, const FixedTint& tint, const OpaqueBlender& fused) noexcept {
    // Sprites over an opaque frame, the commonest draw of all, take the fused
    // tint-and-blend; everything else the general per-channel path.
    constexpr bool kFused = BM == BlendMode::NORMAL && TK != FixedTint::Kind::General;
    // Multipliers keep a clear pixel clear: nothing to do.
    if (TK != FixedTint::Kind::General && p < 0x01000000u) return;
    // An opaque pixel drawn as it is replaces what is under it.
    if (TK == FixedTint::Kind::Identity && BM == BlendMode::NORMAL && p >= 0xFF000000u) {
        out = p;
        return;
    }
    if constexpr (kFused) {
        const uint32_t d = out;
        if ((d >> 24) == 255) {
            out = fused.blend(p, d);
            return;
        }
    }
    if constexpr (TK == FixedTint::Kind::MultiplyOnly) p = tint.applyMultiply(p);
    if constexpr (TK == FixedTint::Kind::General) p = tint.applyGeneral(p);
    out = pixel::composite<BM>(out, p);
}

template <bool Smooth, FixedTint::Kind TK, BlendMode BM>
ZV_PIXEL_INLINE void drawSpan(uint32_t* out, int32_t n, int64_t u, int64_t v, int64_t du, int64_t dv,
                              const SourceView& s, const FixedTint& tint, const OpaqueBlender& fused) noexcept {
    for (int32_t i = 0; i < n; ++i, u += du, v += dv)
        drawSample<TK, BM>(out[i], Smooth ? sampleBilinear(s, u, v) : sampleNearest(s, u, v), tint, fused);
}

// The same for a draw at the source's own scale, not turned, without
// smoothing: the samples of a span are consecutive source pixels. Untinted,
// four at a time where they are all opaque (copied) or all clear (skipped).
template <FixedTint::Kind TK, BlendMode BM>
ZV_PIXEL_INLINE void drawRunSpan(uint32_t* out, int32_t n, const uint32_t* src, const FixedTint& tint,
                                 const OpaqueBlender& fused) noexcept {
    int32_t i = 0;
#if defined(__SSE2__) && !defined(ZV_NO_SIMD)
    if constexpr (TK == FixedTint::Kind::Identity && BM == BlendMode::NORMAL) {
        const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
        const __m128i zero = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i alpha = _mm_and_si128(p, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), p);
            } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) != 0xFFFF) {
                for (int32_t j = i; j < i + 4; ++j) drawSample<TK, BM>(out[j], src[j], tint, fused);
            }
        }
    }
#endif
    for (; i < n; ++i) drawSample<TK, BM>(out[i], src[i], tint, fused);
}

// Everything a draw needs once its transform is validated.
struct ImageJob {
    uint32_t* dest;
    int64_t destStride;
    SourceView source;
    FixedTint tint;
    int32_t px0, py0, width, height;  // destination box that may be covered
    int64_t u0, v0;                   // source position at the box's first pixel centre
    int64_t du, dv;                   // per destination column
    int64_t duRow, dvRow;             // per destination row
    int64_t uLo, uHi, vLo, vHi;       // covered when uLo <= u < uHi and vLo <= v < vHi
    double invDu, invDv;              // 1 / du and 1 / dv (0 when the step is 0)
    // Every sample is the same pixel: this one, already tinted (NORMAL blend
    // and multipliers only).
    bool constant = false;
    uint32_t constantPixel = 0;
};

// The one pixel of a source all of whose sample bounds hold it; false when
// two differ. Reads up to the first difference: a picture shows one in its
// first pixels, a filled sheet (an overlay, a bar) is read whole, which costs
// a fraction of blending it.
inline bool uniformSource(const SourceView& s, uint32_t& pixel) noexcept {
    const uint32_t* first = s.pixels + int64_t(s.minY) * s.stride + s.minX;
    const int32_t width = s.maxX - s.minX + 1;
    pixel = first[0];
    for (int32_t x = 1; x < width; ++x)
        if (first[x] != pixel) return false;
    const size_t rowBytes = size_t(width) * sizeof(uint32_t);
    for (int32_t y = s.minY + 1; y <= s.maxY; ++y)
        if (std::memcmp(s.pixels + int64_t(y) * s.stride + s.minX, first, rowBytes) != 0) return false;
    return true;
}

// One tinted pixel source-over a run of destination pixels, as drawSpan
// composites each sample (NORMAL blend): opaque destinations take the fused
// arithmetic, four at a time where the processor has the lanes for it.
ZV_PIXEL_INLINE void blendConstantSpan(uint32_t* out, int32_t n, uint32_t t) noexcept {
    const uint32_t alpha = t >> 24;
    if (alpha == 255) {
        std::fill(out, out + n, t);
        return;
    }
    int32_t i = 0;
#if defined(__SSE2__) && !defined(ZV_NO_SIMD)
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16(int16_t(alpha));
    const __m128i ia = _mm_set1_epi16(int16_t(255 - alpha));
    const __m128i sc = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(t)), zero);
    // t * a + 128 per channel lane, the same for every pixel.
    const __m128i base = _mm_add_epi16(_mm_mullo_epi16(sc, a), _mm_set1_epi16(128));
    const __m128i opaqueAlpha = _mm_set1_epi32(int32_t(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        // All four opaque: the fused arithmetic; otherwise one by one below.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, opaqueAlpha), opaqueAlpha)) != 0xFFFF) break;
        __m128i lo = _mm_add_epi16(base, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia));
        __m128i hi = _mm_add_epi16(base, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaqueAlpha));
    }
#endif
    for (; i < n; ++i) out[i] = pixel::composite<BlendMode::NORMAL>(out[i], t);
}

// Where along a row a coordinate R + k * D lies in [lo, hi): an estimate in
// doubles of the k range (made exact by the caller).
inline bool estimateRun(int64_t r, int64_t d, double inv, int64_t lo, int64_t hi, double& kMin, double& kMax) noexcept {
    if (d == 0) {
        kMin = -1e18;
        kMax = 1e18;
        return lo <= r && r < hi;
    }
    const double t1 = double(lo - r) * inv, t2 = double(hi - r) * inv;
    kMin = std::min(t1, t2);
    kMax = std::max(t1, t2);
    return true;
}

template <bool Smooth, FixedTint::Kind TK, BlendMode BM>
void drawRows(const ImageJob& job) noexcept {
    constexpr bool kConstantSpans = BM == BlendMode::NORMAL && TK != FixedTint::Kind::General;
    const OpaqueBlender fused(job.tint);
    int64_t ur = job.u0, vr = job.v0;
    const uint64_t uRange = uint64_t(job.uHi - job.uLo), vRange = uint64_t(job.vHi - job.vLo);
    if (job.dv == 0 && job.duRow == 0) {
        // Not turned (sprites, tiles, backgrounds): u depends on the column
        // only and v on the row only, so every covered row has the same run
        // of columns, found once with the same estimate and exact trim.
        double a0, a1;
        estimateRun(ur, job.du, job.invDu, job.uLo, job.uHi, a0, a1);
        const double lo = std::max(std::floor(a0) - 1.0, 0.0);
        const double hi = std::min(std::ceil(a1) + 1.0, double(job.width));
        if (!(lo < hi)) return;
        int32_t k0 = int32_t(lo), k1 = int32_t(hi);
        auto insideU = [&](int64_t k) { return uint64_t(ur + k * job.du - job.uLo) < uRange; };
        while (k0 < k1 && !insideU(k0)) ++k0;
        while (k1 > k0 && !insideU(k1 - 1)) --k1;
        if (k0 >= k1) return;
        const int64_t u = ur + k0 * job.du;
        uint32_t* out = job.dest + int64_t(job.py0) * job.destStride + job.px0 + k0;
        for (int32_t row = 0; row < job.height; ++row, vr += job.dvRow, out += job.destStride) {
            if (uint64_t(vr - job.vLo) >= vRange) continue;
            if constexpr (kConstantSpans) {
                if (job.constant) {
                    blendConstantSpan(out, k1 - k0, job.constantPixel);
                    continue;
                }
            }
            if constexpr (!Smooth) {
                if (job.du == kUnitStep) {
                    const uint32_t* src = job.source.pixels + (vr >> kFrac) * job.source.stride + (u >> kFrac);
                    drawRunSpan<TK, BM>(out, k1 - k0, src, job.tint, fused);
                    continue;
                }
            }
            drawSpan<Smooth, TK, BM>(out, k1 - k0, u, vr, job.du, 0, job.source, job.tint, fused);
        }
        return;
    }
    auto inside = [&](int64_t k, int64_t ru, int64_t rv) {
        return uint64_t(ru + k * job.du - job.uLo) < uRange && uint64_t(rv + k * job.dv - job.vLo) < vRange;
    };
    for (int32_t row = 0; row < job.height; ++row, ur += job.duRow, vr += job.dvRow) {
        double a0, a1, b0, b1;
        if (!estimateRun(ur, job.du, job.invDu, job.uLo, job.uHi, a0, a1)) continue;
        if (!estimateRun(vr, job.dv, job.invDv, job.vLo, job.vHi, b0, b1)) continue;
        // The estimate is widened by a pixel on each side and then trimmed
        // with the exact fixed-point test, so the span is exactly the covered
        // run and every sample inside it is a valid source pixel.
        const double lo = std::max({std::floor(std::max(a0, b0)) - 1.0, 0.0});
        const double hi = std::min({std::ceil(std::min(a1, b1)) + 1.0, double(job.width)});
        if (!(lo < hi)) continue;
        int32_t k0 = int32_t(lo), k1 = int32_t(hi);
        while (k0 < k1 && !inside(k0, ur, vr)) ++k0;
        while (k1 > k0 && !inside(k1 - 1, ur, vr)) --k1;
        if (k0 >= k1) continue;
        uint32_t* out = job.dest + int64_t(job.py0 + row) * job.destStride + job.px0 + k0;
        if constexpr (kConstantSpans) {
            if (job.constant) {
                blendConstantSpan(out, k1 - k0, job.constantPixel);
                continue;
            }
        }
        drawSpan<Smooth, TK, BM>(out, k1 - k0, ur + k0 * job.du, vr + k0 * job.dv, job.du, job.dv, job.source, job.tint,
                                 fused);
    }
}

template <bool Smooth, FixedTint::Kind TK>
void dispatchBlend(const ImageJob& job, BlendMode blend) noexcept {
    switch (blend) {
        case BlendMode::NORMAL:
            drawRows<Smooth, TK, BlendMode::NORMAL>(job);
            break;
        case BlendMode::ADD:
            drawRows<Smooth, TK, BlendMode::ADD>(job);
            break;
        case BlendMode::MULTIPLY:
            drawRows<Smooth, TK, BlendMode::MULTIPLY>(job);
            break;
        case BlendMode::SCREEN:
            drawRows<Smooth, TK, BlendMode::SCREEN>(job);
            break;
    }
}

template <bool Smooth>
void dispatchTint(const ImageJob& job, BlendMode blend) noexcept {
    switch (job.tint.kind) {
        case FixedTint::Kind::Identity:
            dispatchBlend<Smooth, FixedTint::Kind::Identity>(job, blend);
            break;
        case FixedTint::Kind::MultiplyOnly:
            dispatchBlend<Smooth, FixedTint::Kind::MultiplyOnly>(job, blend);
            break;
        case FixedTint::Kind::General:
            dispatchBlend<Smooth, FixedTint::Kind::General>(job, blend);
            break;
    }
}

// The clip within the bitmap.
inline Clip clipToBitmap(const Clip& clip, const BitmapData& dest) noexcept {
    return {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, dest.get_width()),
            std::min(clip.bottom, dest.get_height())};
}

// First pixel whose centre is at or after x, as a clamped integer.
inline int32_t pixelAtOrAfter(double x, int32_t lo, int32_t hi) noexcept {
    return int32_t(std::clamp(std::ceil(x - 0.5), double(lo), double(hi)));
}

inline int64_t toFixed(double x) noexcept { return std::llround(x * kOne); }

template <BlendMode BM>
void compositeSpan(uint32_t* out, int32_t n, uint32_t color) noexcept {
    for (int32_t i = 0; i < n; ++i) out[i] = pixel::composite<BM>(out[i], color);
}

void fillSpan(uint32_t* out, int32_t n, uint32_t color, BlendMode blend) noexcept {
    if (blend == BlendMode::NORMAL && (color >> 24) == 255) {
        std::fill(out, out + n, color);
        return;
    }
    switch (blend) {
        case BlendMode::NORMAL:
            compositeSpan<BlendMode::NORMAL>(out, n, color);
            break;
        case BlendMode::ADD:
            compositeSpan<BlendMode::ADD>(out, n, color);
            break;
        case BlendMode::MULTIPLY:
            compositeSpan<BlendMode::MULTIPLY>(out, n, color);
            break;
        case BlendMode::SCREEN:
            compositeSpan<BlendMode::SCREEN>(out, n, color);
            break;
    }
}

}  // namespace rasterimpl
}  // namespace

void drawImage(BitmapData& dest, const BitmapData& source, const geom::Rectangle& src, const geom::Matrix& matrix,
               const Tint& tint, BlendMode blend, const Clip& clip, bool smooth) {
    namespace ri = rasterimpl;
    uint32_t* destPixels = dest.data();
    const uint32_t* srcPixels = source.data();
    if (!destPixels || !srcPixels || !matrix.isFinite()) return;
    if (!std::isfinite(src.x) || !std::isfinite(src.y) || !std::isfinite(src.width) || !std::isfinite(src.height))
        return;
    const geom::Rectangle s = src.intersection(source.get_rect());
    if (s.isEmpty()) return;
    const Clip c = ri::clipToBitmap(clip, dest);
    if (c.empty()) return;

    const double det = matrix.a * matrix.d - matrix.b * matrix.c;
    if (det == 0 || !std::isfinite(det)) return;
    geom::Matrix inv = matrix;
    inv.invert();
    if (!inv.isFinite() || std::abs(inv.a) > ri::kMaxInverseEntry || std::abs(inv.b) > ri::kMaxInverseEntry ||
        std::abs(inv.c) > ri::kMaxInverseEntry || std::abs(inv.d) > ri::kMaxInverseEntry)
        return;

    // The destination box of the transformed source rectangle, a pixel wider
    // on each side (the rows trim it exactly).
    const geom::Point corners[4] = {matrix.transformPoint({s.x, s.y}), matrix.transformPoint({s.get_right(), s.y}),
                                    matrix.transformPoint({s.x, s.get_bottom()}),
                                    matrix.transformPoint({s.get_right(), s.get_bottom()})};
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const auto& p : corners) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int32_t px0 = ri::pixelAtOrAfter(minX - 1, c.left, c.right);
    const int32_t px1 = ri::pixelAtOrAfter(maxX + 1, c.left, c.right);
    const int32_t py0 = ri::pixelAtOrAfter(minY - 1, c.top, c.bottom);
    const int32_t py1 = ri::pixelAtOrAfter(maxY + 1, c.top, c.bottom);
    if (px0 >= px1 || py0 >= py1) return;

    ri::ImageJob job;
    job.dest = destPixels;
    job.destStride = dest.get_width();
    job.tint = pixel::FixedTint::from(tint.transform);
    job.px0 = px0;
    job.py0 = py0;
    job.width = px1 - px0;
    job.height = py1 - py0;
    // Source positions are stepped from the centre of destination pixel
    // (0, 0) in exact integer steps, so a pixel samples the same position
    // whatever part of the source is drawn: parts of one picture drawn
    // through one matrix meet without a seam or an overlap. Any source whose
    // box meets the bitmap maps that centre well inside this bound.
    const geom::Point origin = inv.transformPoint({0.5, 0.5});
    if (!(std::abs(origin.x) < ri::kMaxOrigin) || !(std::abs(origin.y) < ri::kMaxOrigin)) return;
    job.du = ri::toFixed(inv.a);
    job.dv = ri::toFixed(inv.b);
    job.invDu = job.du ? 1.0 / double(job.du) : 0.0;
    job.invDv = job.dv ? 1.0 / double(job.dv) : 0.0;
    job.duRow = ri::toFixed(inv.c);
    job.dvRow = ri::toFixed(inv.d);
    job.u0 = ri::toFixed(origin.x) + px0 * job.du + py0 * job.duRow;
    job.v0 = ri::toFixed(origin.y) + px0 * job.dv + py0 * job.dvRow;
    job.uLo = ri::toFixed(s.x);
    job.uHi = ri::toFixed(s.get_right());
    job.vLo = ri::toFixed(s.y);
    job.vHi = ri::toFixed(s.get_bottom());
    job.source.pixels = srcPixels;
    job.source.stride = source.get_width();
    // Samples come from the pixels the rectangle touches.
    job.source.minX = int32_t(std::floor(s.x));
    job.source.maxX = int32_t(std::ceil(s.get_right())) - 1;
    job.source.minY = int32_t(std::floor(s.y));
    job.source.maxY = int32_t(std::ceil(s.get_bottom())) - 1;

    // A source of one pixel throughout (a filled sheet) needs no sampling:
    // nearest and bilinear samples alike are that pixel (bilinear ones only
    // exactly when it is opaque).
    uint32_t only = 0;
    if (blend == BlendMode::NORMAL && job.tint.kind != pixel::FixedTint::Kind::General &&
        uniformSource(job.source, only) && (!smooth || (only >> 24) == 255 || (only >> 24) == 0)) {
        // Multipliers keep a clear pixel clear: nothing to draw.
        if ((only >> 24) == 0) return;
        job.constant = true;
        job.constantPixel = job.tint.kind == pixel::FixedTint::Kind::Identity ? only : job.tint.applyMultiply(only);
    }

    if (smooth)
        ri::dispatchTint<true>(job, blend);
    else
        ri::dispatchTint<false>(job, blend);
}

uint32_t fillAlpha(double alpha) { return alpha > 0 ? uint32_t(std::lround(std::min(alpha, 1.0) * 255.0)) : 0; }

bool rectanglePixels(const BitmapData& dest, std::span<const geom::Point> points, std::span<const int32_t> contourEnds,
                     const Clip& clip, Clip& box) {
    namespace ri = rasterimpl;
    if (contourEnds.size() > 1 || (contourEnds.size() == 1 && size_t(contourEnds[0]) != points.size())) return false;
    size_t n = points.size();
    // A path closed by hand repeats its first corner.
    if (n == 5 && points[4].x == points[0].x && points[4].y == points[0].y) n = 4;
    if (n != 4) return false;
    const geom::Point &p0 = points[0], &p1 = points[1], &p2 = points[2], &p3 = points[3];
    for (const geom::Point& p : points.first(n))
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const bool across = p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x;
    const bool down = p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y;
    if (!across && !down) return false;
    // The scan would cross each row at the two vertical edges, exactly at
    // their x, on the rows whose centres lie in [top, bottom): the same
    // pixel-centre rule as below gives the same pixels.
    const Clip c = ri::clipToBitmap(clip, dest);
    box = {ri::pixelAtOrAfter(std::min(p0.x, p2.x), c.left, c.right),
           ri::pixelAtOrAfter(std::min(p0.y, p2.y), c.top, c.bottom),
           ri::pixelAtOrAfter(std::max(p0.x, p2.x), c.left, c.right),
           ri::pixelAtOrAfter(std::max(p0.y, p2.y), c.top, c.bottom)};
    if (c.empty()) box = {};
    return true;
}

void fillPolygon(BitmapData& dest, std::span<const geom::Point> points, std::span<const int32_t> contourEnds,
                 uint32_t rgb, double alpha, BlendMode blend, const Clip& clip) {
    namespace ri = rasterimpl;
    uint32_t* destPixels = dest.data();
    if (!destPixels || points.size() < 3) return;
    const uint32_t a = fillAlpha(alpha);
    if (a == 0) return;
    const uint32_t color = (a << 24) | (rgb & 0xFFFFFFu);
    const Clip c = ri::clipToBitmap(clip, dest);
    if (c.empty()) return;
    const int64_t stride = dest.get_width();

    // Backgrounds and bars are rectangles: no edges to scan.
    if (Clip box; rectanglePixels(dest, points, contourEnds, clip, box)) {
        if (box.empty()) return;
        for (int32_t py = box.top; py < box.bottom; ++py)
            ri::fillSpan(destPixels + int64_t(py) * stride + box.left, box.right - box.left, color, blend);
        return;
    }

    // Contours end where contourEnds say (one past their last point); no
    // ends means one contour of all the points.
    const int32_t total = int32_t(points.size());
    int32_t previousEnd = 0;
    for (int32_t end : contourEnds) {
        if (end < previousEnd || end > total) return;
        previousEnd = end;
    }
    double minY = points[0].y, maxY = minY;
    for (const auto& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int32_t py0 = ri::pixelAtOrAfter(minY, c.top, c.bottom);
    const int32_t py1 = ri::pixelAtOrAfter(maxY, c.top, c.bottom);

    // Kept between calls: a fill allocates only while its crossings outgrow
    // every earlier one.
    static thread_local std::vector<double> crossings;
    const int32_t single[1] = {total};
    const std::span<const int32_t> ends = contourEnds.empty() ? std::span<const int32_t>(single) : contourEnds;
    for (int32_t py = py0; py < py1; ++py) {
        const double y = py + 0.5;
        crossings.clear();
        int32_t first = 0;
        for (int32_t end : ends) {
            for (int32_t i = first; i < end; ++i) {
                const geom::Point& p = points[size_t(i)];
                const geom::Point& q = points[size_t(i + 1 < end ? i + 1 : first)];
                // Half-open in y, so a vertex on the scanline counts once and
                // horizontal edges not at all.
                if ((p.y <= y) == (q.y <= y)) continue;
                // Interpolated from the edge's upper end whichever way the
                // contour runs along it: two fills that share an edge (the
                // pieces of one picture) then meet at the very same crossing
                // and split its pixels without a gap or an overlap.
                const geom::Point& top = p.y < q.y ? p : q;
                const geom::Point& bottom = p.y < q.y ? q : p;
                // A weighted sum, so huge coordinates overflow to infinity at
                // worst, never to NaN.
                const double t = (y - top.y) / (bottom.y - top.y);
                crossings.push_back(top.x == bottom.x ? top.x : top.x * (1 - t) + bottom.x * t);
            }
            first = end;
        }
        if (crossings.size() < 2) continue;
        std::sort(crossings.begin(), crossings.end());
        uint32_t* row = destPixels + int64_t(py) * stride;
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int32_t x0 = ri::pixelAtOrAfter(crossings[i], c.left, c.right);
            const int32_t x1 = ri::pixelAtOrAfter(crossings[i + 1], c.left, c.right);
            if (x0 < x1) ri::fillSpan(row + x0, x1 - x0, color, blend);
        }
    }
}

}  // namespace platform::display::raster
