#pragma once
// A small most-recently-used pool of bitmaps: scratch bitmaps are taken with
// get (the most recently put one that fits, or a new one) and given back with
// put. It keeps at most maxLength bitmaps and disposes the least recently put
// one to make room. A bitmap taken out belongs to its taker until put back;
// one that is evicted or cleared is disposed. Static only.

#include <cstdint>
#include <optional>

#include "core/Object.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {
class BitmapData;
}

namespace orb::util {

namespace _OrbBitmapDataPool {
class OrbBitmapDataPoolNode;
}

class OrbBitmapDataPool {
public:
    using Node = _OrbBitmapDataPool::OrbBitmapDataPoolNode;

    OrbBitmapDataPool() = delete;

    // Written through set_maxLength.
    static int32_t maxLength;
    static int32_t length;
    // The most recently put bitmap.
    static core::Ref<Node> _head;
    // The least recently put one, evicted first.
    static Node* _tail;
    static platform::geom::Rectangle _rect;

    // A pooled bitmap of this transparency at least this large (exactly this
    // large with exactSize), its requested area filled with the colour when
    // one is given; else a new bitmap filled with it (opaque white without).
    static core::Ref<platform::display::BitmapData> get(int32_t width, int32_t height, bool transparent = true,
                                                        std::optional<uint32_t> fillColor = std::nullopt,
                                                        bool exactSize = false);
    // Keeps the bitmap, evicting the least recently put one when full. With
    // no room at all (maxLength 0 or less) the bitmap is disposed at once.
    static void put(const core::Ref<platform::display::BitmapData>& bitmap);
    // Disposes every pooled bitmap.
    static void clear();
    static int32_t set_maxLength(int32_t value);

private:
    // Nodes of bitmaps taken out, linked through `next`, made use of again
    // by put.
    static core::Ref<Node> _spare;

    static void unlink(Node& node);
    static void evictTail();
};

}  // namespace orb::util
