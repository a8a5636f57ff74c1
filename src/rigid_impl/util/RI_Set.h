#pragma once
// The physics engine's ordered set: a red-black tree over elements of one
// type, ordered by a function its owner supplies.
//
// The set and its tree nodes are records of one class. The record an owner
// holds (the holder) uses `lt`, `swapped` and `parent` (its root); tree nodes
// use `data`, `prev`, `next`, `parent` and `colour`. Holders and nodes of one
// element type come from and go back to the same free list, `ri_pool`,
// threaded through `next`.
//
// Elements may point back at the node that holds them. Removal and one of
// the repairs move elements between nodes instead of relinking those nodes,
// and tell the owner through `swapped` so such back references stay right.
// Removal pushes blackness upward with integer colours: 0 red, 1 black, and
// inside a removal only, 2 double black and -1 negative red.
//
// No walk recurses or uses a stack: ordered walks and clears climb through
// `parent`. Insertion, search and removal are logarithmic; size, lower_bound
// and verify are linear or worse and meant for seldom use and checks.
//
// Ownership: a record's one reference count belongs to the free list, to the
// holder's tree, or to the owner that took a holder. Nodes hold strong
// references to their elements, dropped when they go back to the free list.
// Dropping a holder that still has a tree destroys the tree's nodes.
//
// Functions that the set calls (the order, `swapped`, the function given to
// clear_with or clear_node) must not change the same set.

#include <cstdint>

#include "RI_ElementTypes.h"
#include "RI_Fn.h"
#include "RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::util {

template <class E>
class RI_Set final : public core::Object {
    RI_BLOCK_RECORD(RI_Set)
public:
    using Lt = RI_Fn<bool(E*, E*)>;
    using Swapped = RI_Fn<void(E*, E*)>;
    using Visit = RI_Fn<void(E*)>;

    static const core::ClassInfo& staticClass();
    const core::ClassInfo& classInfo() const override { return staticClass(); }

    Lt lt;
    Swapped swapped;
    core::Ref<E> data;
    RI_Set* prev = nullptr;
    RI_Set* next = nullptr;
    RI_Set* parent = nullptr;
    int32_t colour = 0;

    static inline RI_Set* ri_pool = nullptr;

    RI_Set() = default;
    ~RI_Set() override;

    // A record from the free list, or a new one: how owners take a holder.
    static RI_Set* take();
    // Runs free() and pushes the record onto the free list; its links must
    // be clear.
    static void giveBack(RI_Set* record);
    // Empties the free list; the records are destroyed.
    static void ri_clearPool();

    void free();
    void alloc() noexcept {}
    // Whether the in-order sequence agrees with `lt`; quadratic.
    bool verify() const;
    bool empty() const noexcept { return parent == nullptr; }
    bool singular() const noexcept { return parent && !parent->prev && !parent->next; }
    int32_t size() const noexcept;
    bool has(E* o) const { return find(o) != nullptr; }
    // The node holding this very element.
    RI_Set* find(E* o) const;
    bool has_weak(E* o) const { return find_weak(o) != nullptr; }
    // A node whose element is equivalent to the argument.
    RI_Set* find_weak(E* o) const;
    // The first element, in order, that does not precede the argument.
    E* lower_bound(E* o) const;
    E* first() const;
    core::Ref<E> pop_front();
    void remove(E* o);
    RI_Set* successor_node(RI_Set* n) const noexcept;
    RI_Set* predecessor_node(RI_Set* n) const noexcept;
    E* successor(E* o) const;
    E* predecessor(E* o) const;
    void remove_node(RI_Set* n);
    void clear();
    void clear_with(Visit f);
    RI_Set* clear_node(RI_Set* n, Visit f);
    void fix_neg_red_(RI_Set* n);
    void fix_dbl_red_(RI_Set* x);
    bool try_insert_bool(E* o);
    RI_Set* try_insert(E* o);
    RI_Set* insert(E* o);

private:
    RI_Set* attachNew(E* o, RI_Set* at, bool onLeft);
    RI_Set* tryInsert(E* o, bool& inserted);
    void clearLeaves(Visit f);
    // Repairs a red child of x under red x; false when x has none.
    bool fixRedChild(RI_Set* x);
    static RI_Set* lowestLeaf(RI_Set* node) noexcept;
    // Unlinks a leaf from its parent; answers the parent.
    static RI_Set* detachLeaf(RI_Set* node) noexcept;
    void replaceChild(RI_Set* oldParent, RI_Set* was, RI_Set* now) noexcept;
};

}  // namespace rigid_impl::util

// The set names of the element types the engine keeps in sets.
namespace rigid_impl::util {
using RI_Set_RI_CbSet = RI_Set<rigid_impl::callbacks::RI_CbSet>;
using RI_Set_RI_SimpleEvent = RI_Set<rigid_impl::geom::RI_SimpleEvent>;
using RI_Set_RI_SimpleSeg = RI_Set<rigid_impl::geom::RI_SimpleSeg>;
using RI_Set_RI_SimpleVert = RI_Set<rigid_impl::geom::RI_SimpleVert>;
using RI_Set_RI_PartitionVertex = RI_Set<rigid_impl::geom::RI_PartitionVertex>;
using RI_Set_RI_PartitionPair = RI_Set<rigid_impl::geom::RI_PartitionPair>;
using RI_Set_RI_CbSetPair = RI_Set<rigid_impl::callbacks::RI_CbSetPair>;
using RI_Set_RI_Body = RI_Set<rigid_impl::phys::RI_Body>;
}  // namespace rigid_impl::util
