/*
 * Hands out pair entries drawn from one shared free list and takes them back for reuse. Every
 * getter goes through take() and then overwrites both keys, since a recycled entry may still carry
 * old ones. The function that empties the pool is registered with RI_Context at startup.
 */
#include "rigid_impl/util/Hashable2_Boolfalse.h"

#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::util {

CORE_DEFINE_CLASS(Hashable2_Boolfalse, "rigid_impl.util.Hashable2_Boolfalse", core::Object, [](core::ClassInfo& c) {
    c.field("value", &Hashable2_Boolfalse::value);
    c.field("id", &Hashable2_Boolfalse::id);
    c.field("di", &Hashable2_Boolfalse::di);
})

RI_AT_STARTUP(RI_Context::registerPool(RI_Fn<void()>::of<&Hashable2_Boolfalse::ri_clearPool>()))

Hashable2_Boolfalse* Hashable2_Boolfalse::take() { return ri_takeFree(ri_pool); }

Hashable2_Boolfalse* Hashable2_Boolfalse::get(int32_t id, int32_t di, bool val) {
    Hashable2_Boolfalse* entry = take();
    entry->id = id;
    entry->di = di;
    entry->value = val;
    return entry;
}

// A recycled entry's `value` comes from its last use, so set it before relying on it.
Hashable2_Boolfalse* Hashable2_Boolfalse::getpersist(int32_t id, int32_t di) {
    Hashable2_Boolfalse* entry = take();
    entry->id = id;
    entry->di = di;
    return entry;
}

Hashable2_Boolfalse* Hashable2_Boolfalse::ordered_get(int32_t a, int32_t b, bool val) {
    // (5, 3) and (3, 5) both give id 3 and di 5.
    return a <= b ? get(a, b, val) : get(b, a, val);
}

Hashable2_Boolfalse* Hashable2_Boolfalse::ordered_get_persist(int32_t a, int32_t b) {
    return a <= b ? getpersist(a, b) : getpersist(b, a);
}

// The entry must be out of its table first, or the bucket would still lead to it.
void Hashable2_Boolfalse::giveBack(Hashable2_Boolfalse* entry) noexcept { ri_pushFree(ri_pool, entry); }

void Hashable2_Boolfalse::ri_clearPool() noexcept { ri_drainFreeList(ri_pool); }

}  // namespace rigid_impl::util
