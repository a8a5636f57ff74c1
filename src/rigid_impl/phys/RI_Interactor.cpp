/*
 * Keeps an interactor's callback types, group and callback set in step with the space it is in.
 * Entering a space lists the interactor with its group and types and then takes the set that the
 * space holds for its type list; leaving undoes this. A change of types within a space gives up
 * the set before the list is touched and takes one for the new list afterwards. The space is
 * looked up through getSpace each time, so the leaving hook has to run while the owner still
 * points to its space.
 */
#include "rigid_impl/phys/RI_Interactor.h"

#include <cassert>
#include <utility>

#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/Interactor.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/RI_ID.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/util/RI_ListView.h"
#include "rigid_impl/util/RI_UserDataPool.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::phys {

using callbacks::RI_CbType;
using util::RI_WorldSeam;

RI_Interactor::RI_Interactor()
    : id(RI_ID::Interactor()),
      cbsets(core::make<util::RIList_RI_CallbackSet>()),
      cbTypes(core::make<util::RIList_RI_CbType>()) {}

RI_Interactor::~RI_Interactor() {
    // A program may keep the public list of types after the interactor is gone.
    if (wrap_cbTypes) wrap_cbTypes->ri_inner->ri_detachHooks();
    util::RI_UserDataPool::giveBack(userData);
}

space::RI_Space* RI_Interactor::getSpace() const {
    // A shape is in a space only through its body, so a shape without a body counts as being in
    // none.
    if (ishape) return ishape->body ? ishape->body->space : nullptr;
    if (ibody) return ibody->space;
    if (icompound) return icompound->space;
    return nullptr;
}

void RI_Interactor::wake() {
    if (ishape) {
        RI_Body* body = ishape->body;
        if (body && body->space) RI_WorldSeam::non_inlined_wake(body->space, body, false);
    } else if (ibody) {
        if (ibody->space) RI_WorldSeam::non_inlined_wake(ibody->space, ibody, false);
    } else if (icompound) {
        if (icompound->space) RI_WorldSeam::wakeCompound(icompound->space, icompound);
    }
}

void RI_Interactor::iaddedToSpace_() {
    if (group) group->addInteractor(this);
    for (auto* node = cbTypes->head; node; node = node->next) node->twin = node->elt->interactors->addNode(this);
    alloc_cbSet();
}

void RI_Interactor::iremovedFromSpace_() {
    if (group) group->remInteractor(this);
    for (auto* node = cbTypes->head; node; node = node->next) node->elt->interactors->removeLinked(this, node->twin);
    dealloc_cbSet();
}

void RI_Interactor::setupcbTypes() {
    wrap_cbTypes = util::RI_CbTypeList::get(cbTypes);
    util::RI_CbTypeList& view = *wrap_cbTypes->ri_inner;
    view.adder = util::RI_Fn<bool(rigid::callbacks::CbType*)>::bind<&RI_Interactor::wrap_cbTypes_adder>(this);
    view.subber = util::RI_Fn<void(rigid::callbacks::CbType*)>::bind<&RI_Interactor::wrap_cbTypes_subber>(this);
    // The subber takes the type out of cbTypes itself, so the view must not remove it a second
    // time.
    view.dontremove = true;
}

bool RI_Interactor::wrap_cbTypes_adder(rigid::callbacks::CbType* cb) {
    insert_cbtype(cb->ri_inner.get());
    // The type is in already: the view must not insert it a second time.
    return false;
}

void RI_Interactor::insert_cbtype(RI_CbType* cb) {
    if (cbTypes->has(cb)) return;
    space::RI_Space* space = getSpace();
    util::RINode_RI_Interactor* member = nullptr;
    if (space) {
        // The set was looked up by the old type list, so it is released while that list is still
        // unchanged.
        dealloc_cbSet();
        // The type's list is joined before this interactor has a node for the type, so the result
        // waits in `member` until the insertion below can store it as the twin. Out of a space it
        // stays null.
        member = cb->interactors->addNode(this);
    }
    // After every type of a smaller or equal id: ascending order, and a type
    // with the id of one held goes after it.
    util::RINode_RI_CbType* pre = nullptr;
    // With held ids 2, 5 and 9, a new type of id 7 stops at 9 with pre on 5 and gives 2, 5, 7, 9.
    // A new id 1 leaves pre null and goes to the front.
    for (auto* node = cbTypes->head; node && node->elt->id <= cb->id; node = node->next) pre = node;
    cbTypes->insert(pre, cb)->twin = member;
    if (space) {
        alloc_cbSet();
        wake();
    }
}

void RI_Interactor::wrap_cbTypes_subber(rigid::callbacks::CbType* cb) {
    RI_CbType* t = cb->ri_inner.get();
    if (!cbTypes->has(t)) return;
    if (getSpace()) {
        dealloc_cbSet();
        // Has to precede the removal from cbTypes: the twin that leads to the node in the type's
        // list is stored in the cbTypes node.
        t->remInteractor(this);
        cbTypes->remove(t);
        alloc_cbSet();
        wake();
    } else {
        cbTypes->remove(t);
    }
}

void RI_Interactor::alloc_cbSet() {
    space::RI_Space* space = getSpace();
    assert(space && "an interactor takes its callback set only in a space");
    cbSet = core::Ref<callbacks::RI_CbSet>(RI_WorldSeam::cbsets_get(space, cbTypes.get()));
    // Without a set the interactor is listed in none, and a later dealloc_cbSet returns at once.
    if (!cbSet) return;
    // Counts the interactors that hold the set. Two with the same types bring it to 2; the first
    // to leave makes it 1, and the second makes it 0, which releases the set from the space.
    ++cbSet->count;
    cbSet->addInteractor(this);
    RI_WorldSeam::cbset_validate(cbSet.get());
    RI_WorldSeam::freshInteractorType(space, this, nullptr);
}

void RI_Interactor::dealloc_cbSet() {
    if (!cbSet) return;
    space::RI_Space* space = getSpace();
    cbSet->remInteractor(this);
    RI_WorldSeam::nullInteractorType(space, this, nullptr);
    if (--cbSet->count == 0) RI_WorldSeam::cbset_release(space, cbSet.get());
    // Dropped last, since this reference keeps the set alive through the release call above.
    cbSet = nullptr;
}

void RI_Interactor::setGroup(dynamics::RI_InteractionGroup* g) {
    if (g == group.get()) return;
    if (!getSpace()) {
        // Out of a space only the field changes; iaddedToSpace_ lists the interactor with the
        // group later.
        putGroup(core::Ref<dynamics::RI_InteractionGroup>(g));
        return;
    }
    // The old group is left before the new one is joined, because the interactor has a single
    // groupNode for both.
    if (group) group->remInteractor(this);
    putGroup(core::Ref<dynamics::RI_InteractionGroup>(g));
    if (g) g->addInteractor(this);
    if (ishape)
        ishape->body->wake();
    else
        wake();
}

void RI_Interactor::putGroup(core::Ref<dynamics::RI_InteractionGroup> g) {
    group = std::move(g);
    if (ishape)
        ishape->ungrouped = !group;
    else if (ibody)
        ibody->groupsChanged();
}

void RI_Interactor::immutable_midstep(const char*) {
    // The guards of shapes, bodies and compounds accept every change, also in
    // the middle of a step.
}

// The nearest group wins on the way from shape to body to compound and up through the parent
// compounds. A shape with no group in a body of group G yields G, even if the compound has another
// group.
dynamics::RI_InteractionGroup* RI_Interactor::lookup_group() const {
    const RI_Interactor* cur = this;
    while (cur) {
        if (cur->group) return cur->group.get();
        if (cur->ishape)
            cur = cur->ishape->body;
        else if (cur->ibody)
            cur = cur->ibody->compound;
        else
            cur = cur->icompound->compound;
    }
    return nullptr;
}

void RI_Interactor::copyto(rigid::phys::Interactor* ret) {
    // Sets the field without listing the copy in the group, which happens when the copy enters a
    // space.
    ret->ri_inner_i->putGroup(group);
    if (!wrap_cbTypes) setupcbTypes();
    core::Ref<rigid::callbacks::CbTypeList> target = ret->get_cbTypes();
    // Adding through the public list runs the copy's own adder, which keeps the id order and skips
    // types it already has.
    for (auto it = wrap_cbTypes->iterator(); it->hasNext();) target->add(it->next());
    if (userData) ret->ri_inner_i->userData = copyUserData(*userData);
}

space::RI_CallbackSet* RI_Interactor::get(const RI_Interactor* i1, const RI_Interactor* i2) {
    // The pair is put in ascending order, so ids 7 and 3 give a = 3 and b = 7 whichever comes
    // first. A match needs sets that store their smaller id in `id`, and searching just the
    // shorter list needs each set to be listed by both its interactors.
    const int32_t a = i1->id < i2->id ? i1->id : i2->id;
    const int32_t b = i1->id < i2->id ? i2->id : i1->id;
    const util::RIList_RI_CallbackSet& list = i1->cbsets->length < i2->cbsets->length ? *i1->cbsets : *i2->cbsets;
    for (auto* node = list.head; node; node = node->next) {
        space::RI_CallbackSet* set = node->elt.get();
        if (set->id == a && set->di == b) return set;
    }
    return nullptr;
}

core::Ref<core::Record> RI_Interactor::copyUserData(const core::Record& data) {
    auto copy = core::make<core::Record>();
    for (const auto& [name, value] : data.fields()) copy->set(name, value);
    return copy;
}

core::Ref<rigid::phys::Interactor> RI_Interactor::wrapper() {
    if (outer_i) return core::Ref<rigid::phys::Interactor>(outer_i);
    if (ishape) return ishape->wrapper();
    if (ibody) return ibody->wrapper();
    return icompound->wrapper();
}

}  // namespace rigid_impl::phys
