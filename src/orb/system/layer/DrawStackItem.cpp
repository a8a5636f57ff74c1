#include "orb/system/layer/DrawStackItem.h"

#include <algorithm>

#include "orb/util/loaders/CachedGraphics.h"

namespace orb::system::layer {

size_t DrawStackItem::_largestDrawData = 0;

DrawStackItem::DrawStackItem() = default;

// Out of line so that the header need not know the cache entry. A long list
// is unlinked one record at a time instead of through nested destructors:
// each record that this list alone links is let go after its rest.
DrawStackItem::~DrawStackItem() {
    core::Ref<DrawStackItem> rest = std::move(next);
    while (rest && rest->refCount() == 1) rest = std::move(rest->next);
}

void DrawStackItem::reset() {
    graphics = nullptr;
    initialized = false;
    antialiasing = false;
    position = 0;
}

void DrawStackItem::grow(size_t needed) {
    const size_t size = std::max({needed, 2 * drawData.size(), _largestDrawData});
    drawData.resize(size);
    _largestDrawData = std::max(_largestDrawData, size);
}

void DrawStackItem::dispose() {
    graphics = nullptr;
    drawData.clear();
    drawData.shrink_to_fit();
    next = nullptr;
}

CORE_DEFINE_CLASS(DrawStackItem, "orb.system.layer.DrawStackItem", core::Object, [](core::ClassInfo& c) {
    c.field("position", &DrawStackItem::position);
    c.field("colored", &DrawStackItem::colored);
    c.field("blending", &DrawStackItem::blending);
    c.field("initialized", &DrawStackItem::initialized);
    c.field("antialiasing", &DrawStackItem::antialiasing);
    c.function("reset", &DrawStackItem::reset);
    c.function("dispose", &DrawStackItem::dispose);
})

}  // namespace orb::system::layer
