#pragma once
// The internal record of an interaction listener (kind INTERACTION: BEGIN,
// END or ONGOING of interactions) and of a pre listener (kind PRE, asked
// before an interaction is handled), behind rigid::callbacks::
// InteractionListener and PreListener.
//
// The listener hears about a pair of interactors when one matches `options1`
// and the other `options2`, in either order, and the interaction's kind is
// in its `itype` mask. While it is in a world it is registered with every
// type of the union of its two options' includes (each type once), its
// options carry its change functions, and the world has been told of every
// pair of interned sets of which it is the only interaction listener
// (`with_uniquesets`): the world starts tracking such pairs when the
// listener joins and stops when it leaves. Option and event changes in a
// world are a full leave and rejoin; a precedence change re-sorts the
// listener in its types' registries. `itype`, `pure`,
// `allowSleepingCallbacks` and the handlers are read by the world where it
// uses them and need no re-registration.
//
// The partition walks (`CbSetset`, `CbTypeset`) share static scratch lists,
// so they are not re-entrant: a set walk may run inside a type walk, but
// neither inside its own function.
//
// Ownership: the listener owns its options (shared with other listeners
// when a program passed one option object to several) and its handlers.
// `outer_zni` and `outer_ri` are back pointers to the public listener,
// cleared by its destructor.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_Fn.h"
#include "RI_Listener.h"
#include "RI_OptionType.h"
#include "core/Record.h"

namespace rigid_impl::callbacks {

class RI_InteractionListener : public RI_Listener {
    CORE_CLASS(RI_InteractionListener)
public:
    using TypeFn = util::RI_Fn<void(RI_CbType*)>;
    using TypePairFn = util::RI_Fn<void(RI_CbType*, RI_CbType*)>;
    using SetPairFn = util::RI_Fn<void(RI_CbSet*, RI_CbSet*)>;

    // A detached listener of the kind (INTERACTION or PRE) for the event,
    // over the two options; `itype` 0, both flags false, no handler.
    RI_InteractionListener(RI_OptionType* options1, RI_OptionType* options2, int32_t event, int32_t type);
    ~RI_InteractionListener() override;

    rigid::callbacks::InteractionListener* outer_zni = nullptr;
    rigid::callbacks::PreListener* outer_ri = nullptr;
    // Interaction kinds heard: COLLISION 1, SENSOR 2, FLUID 4 (ANY 7).
    int32_t itype = 0;
    core::Ref<RI_OptionType> options1;
    core::Ref<RI_OptionType> options2;
    // Called with the public InteractionCallback; its result is ignored.
    core::Ref<core::Function> handleri;
    bool allowSleepingCallbacks = false;
    bool pure = false;
    // Called with the public PreCallback; answers a PreFlag or null.
    core::Ref<core::Function> handlerp;

    void swapEvent(int32_t newEvent) override;
    void invalidate_precedence() override;
    void addedToSpace() override;
    void removedFromSpace() override;

    void setInteractionType(int32_t mask) noexcept { itype = mask; }
    // Wakes every interactor in a world that carries a type of the union.
    void wake();
    // Calls f once for every unordered pair of one element of each list
    // (more than once when a list is not in the walk's order).
    static void CbSetset(const util::RIList_RI_CbSet* a, const util::RIList_RI_CbSet* b, SetPairFn f);
    static void CbTypeset(const util::RIList_RI_CbType* a, const util::RIList_RI_CbType* b, TypePairFn f);
    // Tells the world (fresh: it gains, else: it is about to lose) each pair
    // of interned sets whose only interaction listener is this one.
    void with_uniquesets(bool fresh);
    // Calls f with each type of the union of the two includes, once each.
    void with_union(TypeFn f);
    void cbtype_change1(RI_CbType* t, bool included, bool added);
    void cbtype_change2(RI_CbType* t, bool included, bool added);
    void cbtype_change(RI_OptionType* o, RI_CbType* t, bool included, bool added);

    // The scratch lists of the partition walks, empty between walks.
    static util::RIList_RI_CbSet& UCbSet();
    static util::RIList_RI_CbSet& VCbSet();
    static util::RIList_RI_CbSet& WCbSet();
    static util::RIList_RI_CbType& UCbType();
    static util::RIList_RI_CbType& VCbType();
    static util::RIList_RI_CbType& WCbType();

private:
    void registerWithUnion();
    void unregisterFromUnion();
};

}  // namespace rigid_impl::callbacks
