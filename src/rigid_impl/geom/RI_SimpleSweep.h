#pragma once
// A sweep line over edges, left to right (x, then y, ascending), that finds
// every two edges that share a point: the simplicity test and the simple
// decomposition's arrangement (RI_Simple) ask it which edges meet.
//
// The sweep holds the edges that the sweep line cuts in `tree`, ordered from
// the highest down (`edge_lt`). It visits every position where an edge ends
// and every point where two edges cross, in order; at each it finds the
// edges through it (a walk down the tree by exact sides), tells its caller of
// the meetings there, takes out the edges that end, turns round the order of
// those that go on through it (they cross there) and puts in those that
// start, and then tests the two pairs of edges that have just become
// neighbours: two that cross further on get an event at their crossing.
// Every decision is exact (RI_Orient.h): sides of points, and the order of
// crossing points, which are rational, are worked out exactly wherever a
// rounded value leaves them in doubt. So the tree's order is the order of
// the edges on the sweep line at every step, and no meeting is missed. The
// work is (n + k) log n for n edges that meet at k pairs.
//
// A vertical edge lies on the sweep line's own x: it is taken to lie above
// every edge that reaches that x below its highest point, as if tilted a hair
// counter-clockwise, which keeps the order exact without a special case.
//
// Ownership: the sweep owns its tree and its scratch; the edges are its
// caller's.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../util/RI_Set.h"
#include "RI_SimpleEvent.h"
#include "RI_SimpleSeg.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_SimpleSweep final : public core::Object {
public:
    // What the sweep tells of the edges as it meets them.
    class Meetings {
    public:
        // Two edges share a point: they cross, or one passes through the
        // other's end, or both start (or both end) at one position and run
        // along each other from it. Edges that only end or start at one
        // position are not told. A pair may be told more than once. Answers
        // false to stop the sweep.
        virtual bool meet(RI_SimpleSeg* a, RI_SimpleSeg* b) = 0;
        // Told first at each position where edges end or start, with how
        // many ends lie there. Answers false to stop the sweep.
        virtual bool endsAt(std::size_t count) {
            (void)count;
            return true;
        }

    protected:
        ~Meetings() = default;
    };

    // The x of the sweep line: the x of the point being handled.
    double sweepx = 0;
    util::RI_Set_RI_SimpleSeg* tree = nullptr;

    RI_SimpleSweep();
    ~RI_SimpleSweep() override;

    // Runs the sweep over the edges (each of some length, with its left end
    // first) and tells `meetings` of every two that share a point. Answers
    // false when `meetings` stopped it. The tree is empty again afterwards.
    bool run(RI_SimpleSeg* const* edges, std::size_t count, Meetings& meetings);

    void swap_nodes(RI_SimpleSeg* p, RI_SimpleSeg* q) noexcept;
    // Whether p lies above q on the sweep line just after p's left end, the
    // point being handled: q is an edge that the sweep line cuts there, or
    // one that starts there too. Exact: sides of p's left end and, where q
    // passes through it, of p's right end against q.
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

    // A crossing of two edges at a point inside both: a (the higher before
    // it) and b, with its point rounded and how far that may be off.
    struct Crossing {
        RI_SimpleSeg* a;
        RI_SimpleSeg* b;
        double x, y;
        double ex, ey;
    };

private:
    // An end of an edge, as an event.
    struct End {
        double x, y;
        RI_SimpleSeg* edge;
        bool right;
    };

    bool handlePoint(double x, double y, std::size_t from, std::size_t to, Meetings& meetings);
    bool handleCrossing(const Crossing& c, Meetings& meetings);
    // Tests two neighbours, u above w: when they cross beyond where the
    // sweep is (two edges that crossed before may meet again as neighbours,
    // in their order after it), tells of them and puts in an event at their
    // crossing.
    bool neighbours(RI_SimpleSeg* u, RI_SimpleSeg* w, Meetings& meetings);
    // The edges through the point handled (`through_`, in the tree's order)
    // cross there: their order turns round, nodes kept.
    void turnRound();
    RI_SimpleSeg* before(RI_SimpleSeg* s) const;
    RI_SimpleSeg* after(RI_SimpleSeg* s) const;

    // Where the sweep is: the point handled, or the crossing when
    // `atCrossing`.
    double atX_ = 0;
    double atY_ = 0;
    bool atCrossing_ = false;
    Crossing at_{};
    std::vector<End> ends_;
    std::vector<Crossing> crossings_;  // a heap, the first crossing on top
    std::vector<RI_SimpleSeg*> through_;
    std::vector<RI_SimpleSeg*> ending_;
    std::vector<RI_SimpleSeg*> starting_;
};

}  // namespace rigid_impl::geom
