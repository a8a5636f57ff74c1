#pragma once
// The state of a sweep line over a ring's edges: the x of the sweep line and
// the edges it cuts, ordered from the highest down (`tree`, each edge linked
// to its neighbours through `prev` and `next`), with the order itself and the
// exact touch and crossing tests of two edges. (RI_Simple answers its
// questions by an exact test of edge pairs and an arrangement instead; these
// records stay for a sweep that wants them.)
//
// Ownership: the sweep owns its set; whoever makes a sweep owns it.

#include "../util/RI_Set.h"
#include "RI_SimpleEvent.h"
#include "RI_SimpleSeg.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_SimpleSweep final : public core::Object {
public:
    double sweepx = 0;
    util::RI_Set_RI_SimpleSeg* tree = nullptr;

    RI_SimpleSweep();
    ~RI_SimpleSweep() override;

    void swap_nodes(RI_SimpleSeg* p, RI_SimpleSeg* q) noexcept;
    // p lies higher than q on the sweep line.
    bool edge_lt(RI_SimpleSeg* p, RI_SimpleSeg* q);
    void clear();
    RI_SimpleSeg* add(RI_SimpleSeg* s);
    void remove(RI_SimpleSeg* s);
    // The two edges touch or cross; two edges sharing an end record never do.
    bool intersect(const RI_SimpleSeg* p, const RI_SimpleSeg* q) const;
    // Their crossing as a type 0 event, or null.
    RI_SimpleEvent* intersection(RI_SimpleSeg* p, RI_SimpleSeg* q) const;
    // Relinks s and its sweep neighbours from the tree.
    void relink(RI_SimpleSeg* s);
};

}  // namespace rigid_impl::geom
