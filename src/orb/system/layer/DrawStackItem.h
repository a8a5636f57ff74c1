#pragma once
// One batched tile draw of a camera: the tiles of one picture drawn with one
// tint flag, one blend mode and one smoothing flag.
//
// Records live either in exactly one camera's draw stack (a list through
// `next` that starts at the camera's head record) or in the free list shared
// by all cameras (OrbCamera::_storageHead, kept by DrawRecordPool). Whoever
// links a record owns it: the previous record of the list, the camera for
// its head, or the free list.
//
// Per tile, written at `position` by the drawing object, which then advances
// `position` past them:
//   x, y            the canvas point on which the tile's centre lands
//   tile id         as a double
//   a, b, c, d      the 2 x 2 matrix: tile point (u, v), measured from the
//                   tile's centre, lands on (x + a u + c v, y + b u + d v)
//   red, green, blue  only in a `colored` record
//   alpha
// so 8 values per tile, or 11 in a coloured record; one record never mixes
// the two. `drawData` keeps its size between frames: values beyond
// `position` are left over from earlier frames and never drawn.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"

namespace orb::util::loaders {
class CachedGraphics;
}

namespace orb::system::layer {

class DrawStackItem : public core::Object {
    CORE_CLASS(DrawStackItem)
public:
    // Values per tile: position, tile id, matrix and alpha...
    static constexpr int32_t TILE_VALUES = 8;
    // ...and the red, green and blue multipliers of a coloured record.
    static constexpr int32_t COLORED_TILE_VALUES = 11;

    DrawStackItem();
    ~DrawStackItem() override;

    // The most values any record has held: what spares are made with.
    static size_t largestDrawData() noexcept { return _largestDrawData; }

    core::Ref<util::loaders::CachedGraphics> graphics;
    std::vector<double> drawData;
    int32_t position = 0;
    core::Ref<DrawStackItem> next;
    bool colored = false;
    // 0 normal, 0x10000 additive, 0x20000 multiply, 0x40000 screen.
    int32_t blending = 0;
    bool initialized = false;
    bool antialiasing = false;

    // Ready for a new batch; drawData keeps its values and capacity, and
    // colored, blending and next are left alone.
    virtual void reset();
    virtual void dispose();

    // Room for `count` more values at `position`: the array grows but never
    // shrinks. Answers the first value to write.
    double* reserve(int32_t count) {
        const size_t needed = static_cast<size_t>(position) + static_cast<size_t>(count);
        if (drawData.size() < needed) grow(needed);
        return drawData.data() + position;
    }

private:
    // Records change hands through the shared free list every frame, so a
    // record that once held a few tiles may be handed the busiest batch
    // next. One that must grow grows at once to the largest array any record
    // has: after the first busy frames each record grows at most once more,
    // instead of at every new pairing of record and batch.
    void grow(size_t needed);
    static size_t _largestDrawData;
};

}  // namespace orb::system::layer
