#pragma once
// A world's interning of callback-type lists: one set (RI_CbSet) per
// distinct sequence of type ids used by the world's interactors and
// constraints, kept in a red-black set ordered by RI_CbSet::setlt. The
// manager finds or makes the set of a list (`get`), takes a set out and
// dissolves its pairs when its last user has left (`remove`), brings every
// set's caches up to date once per step (`validate`) and finds or makes the
// pair of two sets (`pair`). The users count their uses of a set; the
// manager never reads the count.
//
// It also fills the model's callback hooks of RI_WorldSeam (cbsets_get,
// cbset_validate, cbset_release, cbset_invalidate_pairs) at start-up,
// reaching a space's manager through RI_CallbackSeam::cbsetManager.
//
// Ownership: the world owns its manager and the manager owns its tree
// holder (from the set family's free list, given back when the manager
// goes). The tree holds the interned sets. `space` is a back pointer to the
// owning world. A manager dropped with sets still interned dissolves them
// (pairs, caches, type lists), so that no set is left linked to its types.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_Set.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::space {

class RI_Space;

class RI_CbSetManager : public core::Object {
    CORE_CLASS(RI_CbSetManager)
public:
    explicit RI_CbSetManager(RI_Space* space);
    ~RI_CbSetManager() override;
    RI_CbSetManager(const RI_CbSetManager&) = delete;
    RI_CbSetManager& operator=(const RI_CbSetManager&) = delete;

    util::RI_Set_RI_CbSet* cbsets;
    RI_Space* space;

    // The interned set of a sorted type list, made when none has its id
    // sequence; null for an empty list.
    callbacks::RI_CbSet* get(const util::RIList_RI_CbType* types);
    // Takes the set out and dissolves its pairs; the caller frees it.
    void remove(callbacks::RI_CbSet* set);
    // Sets leave only through `remove`.
    void clear() noexcept {}
    // Validates every interned set, in the tree's order.
    void validate();
    callbacks::RI_CbSetPair* pair(callbacks::RI_CbSet* a, callbacks::RI_CbSet* b);
    bool valid_listener(const callbacks::RI_Listener* l) const noexcept;

    // What a user does when its count of a set reached 0: `remove`, then the
    // set's `free`, then onto the set free list.
    static void ri_release(callbacks::RI_CbSet* set);
};

}  // namespace rigid_impl::space
