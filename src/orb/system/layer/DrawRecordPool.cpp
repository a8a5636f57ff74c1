#include "orb/system/layer/DrawRecordPool.h"

#include <algorithm>
#include <utility>

namespace orb::system::layer {

core::Ref<DrawStackItem> DrawRecordPool::take() {
    if (!_head) {
        const size_t added = std::max<size_t>(1, _taken / 4);
        for (size_t i = 0; i < added; ++i) push(make());
    }
    core::Ref<DrawStackItem> record = std::move(_head);
    _head = std::move(record->next);
    ++_taken;
    return record;
}

void DrawRecordPool::giveBack(core::Ref<DrawStackItem> record) {
    // A record made elsewhere joins the pool's own.
    if (_taken > 0) --_taken;
    push(std::move(record));
}

void DrawRecordPool::push(core::Ref<DrawStackItem> record) {
    record->next = std::move(_head);
    _head = std::move(record);
}

void DrawRecordPool::reserve(size_t records, size_t values) {
    const size_t room = std::max(values, DrawStackItem::largestDrawData());
    size_t spare = 0;
    for (DrawStackItem* item = _head.get(); item; item = item->next.get()) {
        ++spare;
        if (item->drawData.size() < room) item->drawData.resize(room);
    }
    for (; spare < records; ++spare) {
        core::Ref<DrawStackItem> record = make();
        record->drawData.resize(room);
        push(std::move(record));
    }
}

core::Ref<DrawStackItem> DrawRecordPool::make() {
    auto record = core::make<DrawStackItem>();
    record->drawData.resize(DrawStackItem::largestDrawData());
    return record;
}

}  // namespace orb::system::layer
