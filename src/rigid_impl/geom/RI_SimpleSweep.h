#pragma once
// A sweep line over edges, left to right (x, then y, ascending), that finds
// every two edges that share a point and, on request, every edge that passes
// near a point: the simplicity test and the simple decomposition's
// arrangement (RI_Simple) ask it which edges meet, and the decomposition
// which edge lies just above each point of the outlines of its faces.
//
// `run` takes points and edges between them (by index). It visits every
// position where an edge ends and every point where two edges cross, in
// order; at each it finds the edges through it (next to an edge that ends
// there, or by a walk down the order), tells its caller of the meetings
// there, takes out the edges that end, turns round the order of those that
// go on through it (they cross there) and puts in those that start, and then
// tests the two pairs of edges that have just become neighbours: two that
// cross further on get an event at their crossing. Every decision is exact
// (RI_Orient.h): sides of points, and the order of crossing points, which
// are rational, are worked out exactly wherever a rounded value leaves them
// in doubt. So the order kept is the order of the edges on the sweep line at
// every step, and no meeting is missed. The work is (n + k) log n for n
// edges that meet at k pairs.
//
// A vertical edge lies on the sweep line's own x: it is taken to lie above
// every edge that reaches that x below its highest point, as if tilted a hair
// counter-clockwise, which keeps the order exact without a special case.
//
// The order lives in one array of nodes, a red-black tree threaded from the
// highest edge down, with each edge's ends copied into its node: the walk
// down the tree reads one node (one cache line) a level and follows no
// pointer to the edge. Links are 32-bit indices. Edges that start at a
// position go in next to where the walk (or an edge that ends there) found
// it, without a second walk. The positions are sorted by x in radix passes, and by y
// only within one x; the edges' ends at each are read a run of positions
// ahead of the sweep, so a test that stops at its first meeting reads
// little past it.
//
// The one-edge-at-a-time interface (RI_SimpleSeg records in `tree`, `add`,
// `remove`, `edge_lt`, `intersect`, `intersection`) is not used by the
// toolkit: `run` keeps its own order, and every caller (the simplicity test,
// the decomposition's passes, the sweep that joins holes) runs it. Its red-
// black set is the toolkit's ordered set; `run` keeps this second one for
// what its walk reads (the journal's entry of ef532cd gives the gain).
//
// Ownership: the sweep owns its arrays and its tree and keeps their room
// between runs; the points and edges given to `run` are its caller's.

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
    struct Point {
        double x, y;
    };
    // An edge between two points of some distance apart, in either order.
    struct Edge {
        uint32_t a, b;
    };

    // What the sweep tells of the edges as it meets them.
    class Meetings {
    public:
        // Two edges share a point: they cross, or one passes through the
        // other's end, or both start (or both end) at one position and run
        // along each other from it. Edges that only end or start at one
        // position are not told. A pair may be told more than once. Answers
        // false to stop the sweep.
        virtual bool meet(uint32_t a, uint32_t b) = 0;
        // Two edges share a stretch of one line: one starts (or ends) on
        // the other and runs along it, or both pass through one point
        // along one line. Told in place of `meet`, which it calls unless
        // overridden; the same rules hold.
        virtual bool along(uint32_t a, uint32_t b) { return meet(a, b); }
        // Told first at each position where edges end or start, with how
        // many ends lie there. Answers false to stop the sweep.
        virtual bool endsAt(std::size_t count) {
            (void)count;
            return true;
        }
        // Told next at each such position, before the order changes there:
        // a point at it, and the edge directly above every edge through it
        // (kNoEdge when none).
        virtual void beneath(uint32_t point, uint32_t edge) {
            (void)point;
            (void)edge;
        }
        // With an arm (see run): the edge passes through the point, or
        // crosses the vertical segment of half-length arm about it, or ends
        // there. Told at least for every such edge, and for a few beside
        // (the arm's ends are rounded outward); an edge that ends at the
        // point's own position is not told.
        virtual void passes(uint32_t edge, uint32_t point) {
            (void)edge;
            (void)point;
        }

    protected:
        ~Meetings() = default;
    };

    static constexpr uint32_t kNoEdge = UINT32_MAX;

    // The x of the sweep line: the x of the point being handled.
    double sweepx = 0;
    util::RI_Set_RI_SimpleSeg* tree = nullptr;

    RI_SimpleSweep();
    ~RI_SimpleSweep() override;

    // Runs the sweep over the edges and tells `meetings` of every two that
    // share a point. With an arm above 0, every point is also a probe: the
    // sweep tells `meetings.passes` of the edges that cross the vertical
    // segment of that half-length about it. Answers false when `meetings`
    // stopped it.
    bool run(const Point* points, std::size_t pointCount, const Edge* edges, std::size_t edgeCount, Meetings& meetings,
             double arm = 0);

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

    // An edge's ends, the left one (lesser by x, then y) first.
    struct Ends {
        double ax, ay, bx, by;
        bool vertical() const noexcept { return ax == bx; }
    };
    // A crossing of two edges at a point inside both: a (the higher before
    // it) and b, with its point rounded and how far that may be off.
    struct Crossing {
        uint32_t a;
        uint32_t b;
        double x, y;
        double ex, ey;
    };

private:
    static constexpr uint32_t kNone = 0;
    // A place in the order: the edge there, with its ends. Node 0 is the
    // tree's nil; edge e first takes node e + 1. `up` and `down` thread the
    // order, highest first.
    struct alignas(64) Node {
        Ends ends;
        uint32_t edge;
        uint32_t left, right, parent;
        uint32_t up, down;
        bool red;
    };
    // A position to visit: a point, by x and then y, with where its edges'
    // ends start in `endAt_` (those of one place run on to the next place's).
    struct Place {
        double x, y;
        uint32_t point;
        uint32_t ends;
    };
    // An edge's end at a place: the edge, with its ends, and whether it
    // starts there.
    struct EndAt {
        Ends ends;
        uint32_t edge;
        bool starts;
    };

    // Sorts the places by x, then y: by x in radix passes, then each run of
    // one x by y (comparisons only where the x tie).
    void sortPlaces();
    // Gathers into `endAt_` the ends at every place before `upTo`, and at a
    // run of places beyond it.
    void gatherEnds(std::size_t upTo);
    bool handlePoint(double x, double y, std::size_t from, std::size_t to, Meetings& meetings);
    // Gathers the edges that start at the point of places [from, to) into
    // `starting_` and the run of edges through it into `through_` and
    // `ending_`, with the nodes just above and below that run; answers how
    // many of those edges end or start there, counting the ending ones as
    // one.
    std::size_t findRun(double x, double y, std::size_t from, std::size_t to, uint32_t& upper, uint32_t& lower);
    // Tells of the meetings at the point: each edge through it with every
    // other edge there, and the runs along one line of the edges that end
    // there and of those that start there (sorted into the order here).
    bool tellMeetings(double x, double y, Meetings& meetings);
    // The order after the point, between nodes upper and lower, and the
    // new neighbours tested.
    bool reorder(uint32_t upper, uint32_t lower, Meetings& meetings);
    bool handleCrossing(const Crossing& c, Meetings& meetings);
    // Tells of the edges near the points of places [from, to), about
    // (x, y), whose run of edges through it lies between nodes upper and
    // lower.
    void probe(double x, double y, std::size_t from, std::size_t to, uint32_t upper, uint32_t lower,
               Meetings& meetings);
    // Tests two neighbours, u above w (nodes): when they cross beyond where
    // the sweep is (two edges that crossed before may meet again as
    // neighbours, in their order after it), tells of them and puts in an
    // event at their crossing.
    bool neighbours(uint32_t u, uint32_t w, Meetings& meetings);
    // The nodes of `through_` (in order, highest first) pass through the
    // point handled: their edges' order turns round, nodes kept.
    void turnRound();
    // Finds the node of the run through (x, y), or the nodes above and below
    // it, by a walk down the tree.
    uint32_t locate(double x, double y, uint32_t& above, uint32_t& below) const;
    // Puts edge e into the order just below node `after` (at the top when
    // none) and answers its node.
    uint32_t insertBelow(uint32_t after, uint32_t e, const Ends& ends);
    void erase(uint32_t z);
    void rotateLeft(uint32_t x);
    void rotateRight(uint32_t x);
    void insertFixup(uint32_t z);
    void eraseFixup(uint32_t x);
    void transplant(uint32_t u, uint32_t v);
    uint32_t leftmost(uint32_t x) const;

    // Where the sweep is: the point handled, or the crossing when
    // `atCrossing`.
    double atX_ = 0;
    double atY_ = 0;
    bool atCrossing_ = false;
    Crossing at_{};
    double arm_ = 0;
    std::vector<Ends> ends_;          // per edge
    std::vector<uint32_t> nodeOf_;    // per edge: its node, or kNone
    std::vector<uint32_t> firstEnd_;  // per point: where its edges start in `endEdges_`
    std::vector<uint32_t> endEdges_;
    std::vector<Place> places_;
    std::vector<Place> spare_;              // sortPlaces' second array
    std::vector<std::size_t> radixCounts_;  // sortPlaces' counts, a block of buckets per pass
    std::vector<EndAt> endAt_;              // in the order of the places, up to `gathered_`
    std::size_t gathered_ = 0;
    std::vector<Node> nodes_;
    uint32_t root_ = kNone;
    std::vector<Crossing> crossings_;  // a heap, the first crossing on top
    std::vector<uint32_t> through_;    // nodes
    std::vector<uint32_t> ending_;     // nodes
    std::vector<uint32_t> starting_;   // places in `endAt_`
};

}  // namespace rigid_impl::geom
