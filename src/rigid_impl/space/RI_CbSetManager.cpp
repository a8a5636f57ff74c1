#include "rigid_impl/space/RI_CbSetManager.h"

#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/callbacks/RI_Listener.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::space {

using callbacks::RI_CbSet;
using callbacks::RI_CbSetPair;

namespace {

// The model's callback hooks, as far as they are the manager's work. A test
// world may wrap them (tests/support/FakeWorld.h).
void installModelHooks() {
    using util::RI_WorldSeam;
    RI_WorldSeam::cbsets_get = [](RI_Space* space, util::RIList_RI_CbType* types) -> RI_CbSet* {
        return util::RI_CallbackSeam::cbsetManager(space)->get(types);
    };
    RI_WorldSeam::cbset_validate = [](RI_CbSet* set) { set->validate(); };
    RI_WorldSeam::cbset_release = [](RI_Space*, RI_CbSet* set) { RI_CbSetManager::ri_release(set); };
    RI_WorldSeam::cbset_invalidate_pairs = [](RI_CbSet* set) { set->invalidate_pairs(); };
}

RI_AT_STARTUP(installModelHooks())

// Takes a pair out of both its sets' lists (the one being emptied pops it
// itself) and pools it.
void dissolvePairs(RI_CbSet* set) {
    while (set->cbpairs->head) {
        core::Ref<RI_CbSetPair> p = set->cbpairs->pop_unsafe();
        if (p->a != p->b) (set == p->a ? p->b : p->a)->cbpairs->remove(p.get());
        p->free();
        util::ri_pushFree(RI_CbSetPair::ri_pool, p);
    }
}

}  // namespace

RI_CbSetManager::RI_CbSetManager(RI_Space* space) : cbsets(util::RI_Set_RI_CbSet::take()), space(space) {
    cbsets->lt = util::RI_Set_RI_CbSet::Lt::of<&RI_CbSet::setlt>();
}

RI_CbSetManager::~RI_CbSetManager() {
    // A world dropped with sets interned: dissolve them, so that none stays
    // linked to its types (the types would keep them, and they the types).
    while (!cbsets->empty()) {
        core::Ref<RI_CbSet> set(cbsets->first());
        remove(set.get());
        set->free();
    }
    util::RI_Set_RI_CbSet::giveBack(cbsets);
}

RI_CbSet* RI_CbSetManager::get(const util::RIList_RI_CbType* types) {
    if (!types->head) return nullptr;
    // A probe set stands in for the list in the search: it borrows the list
    // and goes back to the pool with its own.
    core::Ref<RI_CbSet> probe = util::ri_takeFree(RI_CbSet::ri_pool);
    core::Ref<util::RIList_RI_CbType> own = std::move(probe->cbTypes);
    probe->cbTypes = core::Ref<util::RIList_RI_CbType>(const_cast<util::RIList_RI_CbType*>(types));
    util::RI_Set_RI_CbSet* found = cbsets->find_weak(probe.get());
    RI_CbSet* result;
    if (found) {
        result = found->data.get();
    } else {
        core::Ref<RI_CbSet> made = RI_CbSet::get(types);
        cbsets->insert(made.get());
        made->manager = this;
        result = made.get();
    }
    probe->cbTypes = std::move(own);
    probe->free();
    util::ri_pushFree(RI_CbSet::ri_pool, probe);
    return result;
}

void RI_CbSetManager::remove(RI_CbSet* set) {
    core::Ref<RI_CbSet> keep(set);
    cbsets->remove(set);
    dissolvePairs(set);
    set->manager = nullptr;
}

void RI_CbSetManager::validate() {
    util::RI_Set_RI_CbSet* node = cbsets->parent;
    if (!node) return;
    while (node->prev) node = node->prev;
    for (; node; node = cbsets->successor_node(node)) node->data->validate();
}

RI_CbSetPair* RI_CbSetManager::pair(RI_CbSet* a, RI_CbSet* b) { return RI_CbSetPair::lookup(a, b); }

bool RI_CbSetManager::valid_listener(const callbacks::RI_Listener* l) const noexcept { return l->space == space; }

void RI_CbSetManager::ri_release(RI_CbSet* set) {
    core::Ref<RI_CbSet> keep(set);
    if (set->manager) set->manager->remove(set);
    set->free();
    util::ri_pushFree(RI_CbSet::ri_pool, keep);
}

}  // namespace rigid_impl::space

CORE_DEFINE_CLASS(rigid_impl::space::RI_CbSetManager, "rigid_impl.space.RI_CbSetManager", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::space::RI_CbSetManager;
                      c.function("clear", &T::clear);
                      c.function("validate", &T::validate);
                  })
