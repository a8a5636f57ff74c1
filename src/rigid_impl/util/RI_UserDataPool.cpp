#include "rigid_impl/util/RI_UserDataPool.h"

#include <algorithm>
#include <utility>

#include "core/NameIndex.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::util {

// The kept records go with every other pool of the engine.
RI_AT_STARTUP(RI_Context::registerPool(RI_Fn<void()>::of<&RI_UserDataPool::clear>()))

core::Ref<core::Record> RI_UserDataPool::take() {
    // The last kept record never goes without a batch behind it.
    if (_count <= 1) makeAhead();
    core::Record* record = _kept[--_count];
    _kept[_count] = nullptr;
    return core::Ref<core::Record>::adopt(record);
}

void RI_UserDataPool::makeAhead() {
    const int32_t batch = std::min(std::max(_made, 1), kKept - _count);
    for (int32_t i = 0; i < batch; ++i) {
        core::Ref<core::Record> record = core::make<core::Record>();
        record->reserve(_room);
        _kept[_count++] = record.detach();
    }
    _made = std::min(_made + batch, kKept);
}

bool RI_UserDataPool::keepable(const core::Record& record) noexcept {
    // A record with an index table is large: its storage is not worth keeping.
    return record.refCount() == 1 && !record.hasWeakBlock() && record.fields().capacity() < core::NameIndex::kIndexFrom;
}

void RI_UserDataPool::giveBack(core::Ref<core::Record>& record) noexcept {
    core::Ref<core::Record> held = std::move(record);
    if (!held || _count == kKept || !keepable(*held)) return;
    held->clear();
    // The values' destructors may have given records back or taken a hold
    // on this one.
    if (_count == kKept || !keepable(*held) || held->size() != 0) return;
    // Room is given as records come back, so that taking one never grows
    // it; a record roomier than any before widens the ones kept already.
    const size_t room = held->fields().capacity();
    if (room > _room) {
        _room = room;
        for (int32_t i = 0; i < _count; ++i) _kept[i]->reserve(_room);
    }
    held->reserve(_room);
    _kept[_count++] = held.detach();
}

void RI_UserDataPool::clear() noexcept {
    while (_count > 0) {
        core::Record* record = _kept[--_count];
        _kept[_count] = nullptr;
        record->Object::release();
    }
    _made = 0;
    _room = 0;
}

}  // namespace rigid_impl::util
