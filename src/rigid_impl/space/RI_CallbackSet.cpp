/*
 * Manages the pooled record of one interactor pair, from being taken and keyed to being blanked
 * for reuse. `get` draws a record, resets it through `alloc` and then orders the two interactors
 * by id, so that both argument orders give the same key. Neither `alloc` nor `free` touches the
 * arbiter list, so it must already be empty when a record is released, or the next pair would
 * inherit its arbiters.
 */
#include "rigid_impl/space/RI_CallbackSet.h"

#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

core::Ref<RI_CallbackSet> RI_CallbackSet::ri_pool;

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_CallbackSet::ri_clearPool>()))

RI_CallbackSet::RI_CallbackSet() : arbiters(core::make<util::RIList_RI_Arbiter>()) {}

// `next` is a strong reference, so leaving it to the default member destruction would nest one
// destructor call per linked set. The chain is handed over here first.
RI_CallbackSet::~RI_CallbackSet() { util::ri_dropChain(next); }

void RI_CallbackSet::ri_clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

core::Ref<RI_CallbackSet> RI_CallbackSet::get(phys::RI_Interactor* i1, phys::RI_Interactor* i2) {
    core::Ref<RI_CallbackSet> set = util::ri_takeFree(ri_pool);
    set->alloc();
    // Ids 7 and 3 give `id` 3 and `di` 7, whichever interactor is passed first.
    if (i1->id < i2->id) {
        set->int1 = i1;
        set->int2 = i2;
    } else {
        set->int1 = i2;
        set->int2 = i1;
    }
    set->id = set->int1->id;
    set->di = set->int2->id;
    return set;
}

// Leaves the key and the list links alone; `get` fills in the key straight afterwards.
void RI_CallbackSet::alloc() {
    freed = false;
    lazydel = false;
    COLLISIONstate = util::RI_Flags::id_PreFlag_ACCEPT;
    SENSORstate = util::RI_Flags::id_PreFlag_ACCEPT;
    FLUIDstate = util::RI_Flags::id_PreFlag_ACCEPT;
    COLLISIONstamp = 0;
    SENSORstamp = 0;
    FLUIDstamp = 0;
}

// States and stamps keep their old values until `alloc` resets them on the next `get`. A holder
// that still has a reference can tell from `freed` that the pair is gone.
void RI_CallbackSet::free() {
    int1 = nullptr;
    int2 = nullptr;
    id = -1;
    di = -1;
    freed = true;
}

bool RI_CallbackSet::add_arb(dynamics::RI_Arbiter* a) {
    // Keeps an arbiter from being listed twice, so that a single removal takes it out completely.
    if (arbiters->has(a)) return false;
    arbiters->add(a);
    return true;
}

bool RI_CallbackSet::try_remove_arb(dynamics::RI_Arbiter* a) { return arbiters->try_remove(a); }

// With a mask of 5, an arbiter of type 2 is passed over (2 & 5 is 0), while one of type 4 makes
// the answer false. An empty list gives true for every mask.
bool RI_CallbackSet::empty_arb(int32_t type) const noexcept {
    for (auto* n = arbiters->head; n; n = n->next)
        if (n->elt->type & type) return false;
    return true;
}

// The first arbiter that is awake settles the answer.
bool RI_CallbackSet::sleeping() const noexcept {
    for (auto* n = arbiters->head; n; n = n->next)
        if (!n->elt->sleeping) return false;
    return true;
}

}  // namespace rigid_impl::space

CORE_DEFINE_CLASS(rigid_impl::space::RI_CallbackSet, "rigid_impl.space.RI_CallbackSet", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::space::RI_CallbackSet;
                      c.field("id", &T::id);
                      c.field("di", &T::di);
                      c.field("arbiters", &T::arbiters);
                      c.field("COLLISIONstate", &T::COLLISIONstate);
                      c.field("COLLISIONstamp", &T::COLLISIONstamp);
                      c.field("SENSORstate", &T::SENSORstate);
                      c.field("SENSORstamp", &T::SENSORstamp);
                      c.field("FLUIDstate", &T::FLUIDstate);
                      c.field("FLUIDstamp", &T::FLUIDstamp);
                      c.field("next", &T::next);
                      c.field("_inuse", &T::_inuse);
                      c.field("modified", &T::modified);
                      c.field("pushmod", &T::pushmod);
                      c.field("length", &T::length);
                      c.field("freed", &T::freed);
                      c.field("lazydel", &T::lazydel);
                      c.function("alloc", &T::alloc);
                      c.function("free", &T::free);
                      c.function("really_empty", &T::really_empty);
                      c.function("sleeping", &T::sleeping);
                      c.function("empty_arb", &T::empty_arb);
                  })
