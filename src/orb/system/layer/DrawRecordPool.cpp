#include "orb/system/layer/DrawRecordPool.h"

#include <algorithm>
#include <utility>

#include "core/Reservations.h"

namespace orb::system::layer {

void DrawRecordPool::grow() {
    const size_t added = std::max<size_t>(1, _taken / 4);
    for (size_t i = 0; i < added; ++i) push(make());
}

void DrawRecordPool::reserve(size_t records, size_t values) {
    size_t spare = 0;
    for (const DrawStackItem* item = _head.get(); item; item = item->next.get()) ++spare;
    // The records first, then their values: records made together lie
    // together, and a frame's draw walks its records one after another.
    for (; spare < records; ++spare) push(core::make<DrawStackItem>());
    // Those in the draw stacks come back as the next frame starts.
    _mostTaken.restart(_taken);
    core::Reservations::asked("cameras' draw records", _taken + records, [this] { return _mostTaken.most(); });
    const size_t room = std::max(values, DrawStackItem::largestDrawData());
    for (DrawStackItem* item = _head.get(); item; item = item->next.get())
        if (item->drawData.size() < room) item->drawData.resize(room);
}

core::Ref<DrawStackItem> DrawRecordPool::make() {
    auto record = core::make<DrawStackItem>();
    record->drawData.resize(DrawStackItem::largestDrawData());
    return record;
}

}  // namespace orb::system::layer
