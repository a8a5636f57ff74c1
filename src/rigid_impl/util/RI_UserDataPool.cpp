#include "rigid_impl/util/RI_UserDataPool.h"

#include <utility>

#include "core/NameIndex.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::util {

// The kept records go with every other pool of the engine.
RI_AT_STARTUP(RI_Context::registerPool(RI_Fn<void()>::of<&RI_UserDataPool::clear>()))

core::Ref<core::Record> RI_UserDataPool::take() {
    if (_count == 0) return core::make<core::Record>();
    core::Record* record = _kept[--_count];
    _kept[_count] = nullptr;
    return core::Ref<core::Record>::adopt(record);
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
    _kept[_count++] = held.detach();
}

void RI_UserDataPool::clear() noexcept {
    while (_count > 0) {
        core::Record* record = _kept[--_count];
        _kept[_count] = nullptr;
        record->Object::release();
    }
}

}  // namespace rigid_impl::util
