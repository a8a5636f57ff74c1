/*
 * Gives the callback tests short ways to build detached listeners and to read back where they
 * ended up. Types are made first, then gathered into lists or options, and options are handed to a
 * listener, which stands in no type's list until a world joins it. The tests then compare the
 * lists of types, sets and pairs with plain vectors, so order counts as much as content.
 */
#pragma once
// Small builders for the tests of the callback machinery: callback types,
// sorted type lists, options and listeners of each kind, and readers of the
// lists they end up in.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/Object.h"
#include "rigid/callbacks/CbType.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/callbacks/RI_OptionType.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_Flags.h"

namespace callback_test {

using rigid_impl::callbacks::RI_BodyListener;
using rigid_impl::callbacks::RI_CbType;
using rigid_impl::callbacks::RI_ConstraintListener;
using rigid_impl::callbacks::RI_InteractionListener;
using rigid_impl::callbacks::RI_OptionType;
using rigid_impl::util::RI_Flags;

// Callback types made by the test, kept alive with their public objects.
class Types {
public:
    // The returned pointer is not counted, so it stays good only as long as this object keeps the
    // public one. Fixtures declare their Types before the world, so the world is destroyed first.
    // Types made later get larger ids, which lets tests read creation order as sort order.
    RI_CbType* make() {
        _kept.push_back(core::make<rigid::callbacks::CbType>());
        return _kept.back()->ri_inner.get();
    }

private:
    std::vector<core::Ref<rigid::callbacks::CbType>> _kept;
};

// A type list holding the types in the given order (tests give them sorted).
inline core::Ref<rigid_impl::util::RIList_RI_CbType> list(std::initializer_list<RI_CbType*> types) {
    auto l = core::make<rigid_impl::util::RIList_RI_CbType>();
    rigid_impl::util::RINode_RI_CbType* last = nullptr;
    // Each element goes in after the node given, and null stands for the head, so carrying the
    // last node along keeps the caller's order. Nothing is sorted here: an unsorted argument gives
    // an unsorted list.
    for (RI_CbType* t : types) last = l->insert(last, t);
    return l;
}

inline core::Ref<RI_OptionType> option(std::initializer_list<RI_CbType*> includes,
                                       std::initializer_list<RI_CbType*> excludes = {}) {
    auto o = core::make<RI_OptionType>();
    for (RI_CbType* t : includes) o->append_type(o->includes.get(), t);
    for (RI_CbType* t : excludes) o->append_type(o->excludes.get(), t);
    return o;
}

inline core::Ref<RI_InteractionListener> interaction(const core::Ref<RI_OptionType>& o1,
                                                     const core::Ref<RI_OptionType>& o2, int32_t precedence = 0,
                                                     int32_t event = RI_Flags::id_CbEvent_BEGIN) {
    auto l = core::make<RI_InteractionListener>(o1.get(), o2.get(), event, RI_Flags::id_ListenerType_INTERACTION);
    // Writing the field is enough before joining: the listener stands in no type's list yet, so
    // nothing has to be moved.
    l->precedence = precedence;
    l->itype = RI_Flags::id_InteractionType_ANY;
    return l;
}

inline core::Ref<RI_InteractionListener> pre(const core::Ref<RI_OptionType>& o1, const core::Ref<RI_OptionType>& o2) {
    return core::make<RI_InteractionListener>(o1.get(), o2.get(), RI_Flags::id_CbEvent_PRE,
                                              RI_Flags::id_ListenerType_PRE);
}

inline core::Ref<RI_BodyListener> bodyListener(const core::Ref<RI_OptionType>& o, int32_t precedence = 0,
                                               int32_t event = RI_Flags::id_CbEvent_WAKE) {
    auto l = core::make<RI_BodyListener>(o.get(), event, nullptr);
    l->precedence = precedence;
    return l;
}

inline core::Ref<RI_ConstraintListener> constraintListener(const core::Ref<RI_OptionType>& o, int32_t precedence = 0,
                                                           int32_t event = RI_Flags::id_CbEvent_BREAK) {
    auto l = core::make<RI_ConstraintListener>(o.get(), event, nullptr);
    l->precedence = precedence;
    return l;
}

// The elements of a list from its head.
template <class E>
std::vector<E*> contents(const rigid_impl::util::RIList<E>& l) {
    std::vector<E*> out;
    for (auto* n = l.head; n; n = n->next) out.push_back(n->elt.get());
    return out;
}

template <class E>
std::vector<int32_t> ids(const rigid_impl::util::RIList<E>& l) {
    std::vector<int32_t> out;
    for (auto* n = l.head; n; n = n->next) out.push_back(n->elt->id);
    return out;
}

}  // namespace callback_test
