#include "rigid_impl/util/RI_LentArrays.h"

#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::util {

// The kept arrays go with every other pool of the engine.
RI_AT_STARTUP(RI_Context::registerPool(RI_Fn<void()>::of<&RI_LentArrays::clear>()))

core::Ref<core::Array> RI_LentArrays::take(std::size_t length) {
    for (int32_t i = 0; i < _count; ++i) {
        core::Array* array = _kept[i];
        if (array->refCount() != 1) continue;
        if (array->hasWeakBlock()) {
            // Someone watches it: it goes now, the last kept one taking its place.
            _kept[i--] = _kept[--_count];
            _kept[_count] = nullptr;
            array->Object::release();
            continue;
        }
        // Its values go now: their destructors may run anything a destructor
        // may, but they cannot reach this array, which nothing else holds.
        array->items.clear();
        array->items.reserve(length);
        return core::Ref<core::Array>(array);
    }
    auto made = core::make<core::Array>();
    made->items.reserve(length);
    if (_count < kKept) {
        made->Object::retain();
        _kept[_count++] = made.get();
    }
    return made;
}

void RI_LentArrays::clear() noexcept {
    while (_count > 0) {
        core::Array* array = _kept[--_count];
        _kept[_count] = nullptr;
        array->Object::release();
    }
}

}  // namespace rigid_impl::util
