// The simple rings traced from the faces that the ring encloses (see
// RI_SimpleArrangement.h).
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_SimpleArrangement.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"

namespace rigid_impl::geom::simple_arr {

// --- the rings traced from the faces.

// Twice the signed area of a ring (positive counter-clockwise, y up) and
// whether it is too small to tell from the rounding of its terms: such a
// ring encloses nothing. Each term rounds twice and the sum once per term,
// each time by at most a unit of the last place of the size of the terms;
// a ring beyond that encloses something, however thin (the sliver between
// edges a hair from parallel), and goes into the pieces.
struct SimpleRingArea {
    double twice;
    bool none;
    // How far `twice` may be off.
    double rounding;
};

SimpleRingArea simpleRingArea(const RI_GeomVert* s) {
    double sum = 0;
    double size = 0;
    double count = 0;
    const RI_GeomVert* v = s;
    do {
        const double term = v->x * (v->next->y - v->prev->y);
        sum += term;
        size += std::fabs(term);
        count += 1;
        v = v->next;
    } while (v != s);
    const double rounding = (count + 3) * std::numeric_limits<double>::epsilon() * size;
    return {sum, !(std::fabs(sum) > rounding), rounding};
}

void simpleReleaseRing(RI_GeomVert* s) {
    s->prev->next = nullptr;
    while (s) {
        RI_GeomVert* following = s->next;
        RI_GeomVert::giveBack(s);
        s = following;
    }
}

// Adds the ring through the points of `loop`, in order, to rets, unless it
// encloses nothing, or, where the arrangement leaves out narrow rings, it
// is narrower than the rule (ri_pieceNarrow, asked only of a ring whose
// area does not already clear it).
void simpleEmitRing(Arrangement& arr, const uint32_t* loop, std::size_t size, util::RIList_RI_GeomVert* rets) {
    RI_GeomVert* last = nullptr;
    double longest = 0;
    for (std::size_t k = 0; k < size; ++k) {
        const ArrPoint& p = arr.points[loop[k]];
        const ArrPoint& q = arr.points[loop[k + 1 < size ? k + 1 : 0]];
        longest = std::max(longest, std::fabs(q.x - p.x) + std::fabs(q.y - p.y));
        RI_GeomVert* g = RI_GeomVert::get(p.x, p.y);
        g->forced = p.forced;
        last = ri_ringAppend(last, g);
    }
    const SimpleRingArea area = simpleRingArea(last);
    if (area.none) {
        simpleReleaseRing(last);
        return;
    }
    if (arr.leaveNarrow && !(std::fabs(area.twice) - 2 * area.rounding > arr.near * longest) &&
        ri_pieceNarrow(last, arr.near)) {
        ++arr.narrowLeftOut;
        simpleReleaseRing(last);
        return;
    }
    if (area.twice < 0) ri_ringReverse(last);
    rets->add(last);
}

// The points of the cycle of half-edge h of a plane graph, into `points`.
void simpleWalk(SimpleScratch& s, const std::vector<ArrPiece>& pieces, const ArrFaces& f, uint32_t h) {
    s.points.clear();
    uint32_t g = h;
    do {
        s.points.push_back(halfFrom(pieces, g));
        g = halfNext(pieces, f, g);
    } while (g != h);
}

// Whether the outline of some face that the ring encloses passes twice
// through one point.
bool simpleFacesTouch(SimpleScratch& s) {
    const Arrangement& arr = s.arr;
    const ArrFaces& f = s.faces;
    s.seen.assign(arr.points.size(), 0);
    s.walk = 0;
    for (uint32_t face = 0; face < f.odd.size(); ++face) {
        if (f.odd[face] != 1) continue;
        ++s.walk;
        const uint32_t h = s.start[face];
        uint32_t g = h;
        do {
            const uint32_t from = halfFrom(arr.pieces, g);
            if (s.seen[from] == s.walk) return true;
            s.seen[from] = s.walk;
            g = halfNext(arr.pieces, f, g);
        } while (g != h);
    }
    return false;
}

// Every face that the ring encloses, as traced: each passes through each
// point once.
void simpleEmitFaces(SimpleScratch& s, util::RIList_RI_GeomVert* rets) {
    const ArrFaces& f = s.faces;
    for (uint32_t face = 0; face < f.odd.size(); ++face) {
        if (f.odd[face] != 1) continue;
        simpleWalk(s, s.arr.pieces, f, s.start[face]);
        simpleEmitRing(s.arr, s.points.data(), s.points.size(), rets);
    }
}

// Calls f with each loop of the walk in `points`: the walk is cut at every
// point it comes to again, each part between two visits a loop of its own
// (the innermost first), so that every loop passes through each point once.
template <class F>
void simpleSplitLoops(SimpleScratch& s, F f) {
    std::vector<uint32_t>& loop = s.loop;
    loop.clear();
    for (const uint32_t p : s.points) {
        if (s.onLoop[p] == kNone) {
            s.onLoop[p] = static_cast<uint32_t>(loop.size());
            loop.push_back(p);
            continue;
        }
        const uint32_t j = s.onLoop[p];
        f(loop.data() + j, loop.size() - j);
        for (std::size_t k = j + 1; k < loop.size(); ++k) s.onLoop[loop[k]] = kNone;
        loop.resize(j + 1);
    }
    f(loop.data(), loop.size());
    for (const uint32_t p : loop) s.onLoop[p] = kNone;
}

// The turn of a loop of three points or more at its least point (by x, then
// y), exactly: positive when it runs counter-clockwise. The loop passes
// through each point once and its pieces meet only at their ends, so its
// two pieces there do not run along each other. Answers the least point's
// place, and the greatest's, in `least` and `greatest`.
int simpleLoopTurn(const Arrangement& arr, const uint32_t* loop, std::size_t size, std::size_t& least,
                   std::size_t& greatest) {
    least = 0;
    greatest = 0;
    for (std::size_t k = 1; k < size; ++k) {
        if (arrBefore(arr.points[loop[k]], arr.points[loop[least]])) least = k;
        if (arrBefore(arr.points[loop[greatest]], arr.points[loop[k]])) greatest = k;
    }
    const ArrPoint& before = arr.points[loop[(least + size - 1) % size]];
    const ArrPoint& after = arr.points[loop[(least + 1) % size]];
    return arrTurn(before, arr.points[loop[least]], after);
}

// The outlines of the faces that the ring encloses: the pieces with a
// different face on each side, one of them enclosed. A piece with one face
// on both sides hangs in it (a slit run along twice, a spike) and bounds
// nothing.
void simpleOutlines(SimpleScratch& s) {
    const Arrangement& arr = s.arr;
    const ArrFaces& f = s.faces;
    s.walls.clear();
    s.wallFace.clear();
    for (std::size_t i = 0; i < arr.pieces.size(); ++i) {
        const uint32_t left = f.face[2 * i];
        const uint32_t right = f.face[2 * i + 1];
        if (left == right || (f.odd[left] != 1 && f.odd[right] != 1)) continue;
        s.walls.push_back(arr.pieces[i]);
        s.wallFace.push_back(left);
        s.wallFace.push_back(right);
    }
    arrOrderAround(arr.points, s.walls, s.wallOrder, s.fill);
}

// Calls f(points of the loop, size, face) for each loop of each cycle of
// the outlines round a face that the ring encloses.
template <class F>
void simpleEachLoop(SimpleScratch& s, F f) {
    const uint32_t cycles = arrNumberCycles(s.walls, s.wallOrder);
    s.done.assign(cycles, 0);
    for (uint32_t h = 0; h < s.wallOrder.face.size(); ++h) {
        const uint32_t cycle = s.wallOrder.face[h];
        if (s.done[cycle]) continue;
        s.done[cycle] = 1;
        const uint32_t face = s.wallFace[h];
        if (s.faces.odd[face] != 1) continue;
        simpleWalk(s, s.walls, s.wallOrder, h);
        simpleSplitLoops(s, [&f, face](const uint32_t* loop, std::size_t size) { f(loop, size, face); });
    }
}

// The holes of the enclosed faces: each loop of a face's outline that runs
// clockwise (the face lies outside it), by its leftmost and its rightmost
// point.
void simpleFindHoles(SimpleScratch& s) {
    s.leftmost.clear();
    s.rightmost.clear();
    simpleEachLoop(s, [&s](const uint32_t* loop, std::size_t size, uint32_t face) {
        std::size_t least;
        std::size_t greatest;
        if (size < 3 || simpleLoopTurn(s.arr, loop, size, least, greatest) >= 0) return;
        s.leftmost.push_back({loop[least], face});
        s.rightmost.push_back({loop[greatest], face});
    });
    std::sort(s.leftmost.begin(), s.leftmost.end());
    std::sort(s.rightmost.begin(), s.rightmost.end());
}

// The sweep over the outlines that joins each hole to the outline around it
// (simpleJoinHoles). Below each outline piece in the sweep's order lies a
// gap up to the next one; each keeps the last point seen in it, its
// helper: a point of an outline piece that bounds the gap, or one inside
// it. No point lies in the gap between the helper and the sweep line, and
// the pieces bounding it there are the same two, so the segment from the
// helper to the next point seen there crosses no outline.
class SimpleHoleCuts final : public RI_SimpleSweep::Meetings {
public:
    explicit SimpleHoleCuts(SimpleScratch& s) : s_(s) {}
    // Outline pieces meet only at their ends, where they are not told.
    bool meet(uint32_t, uint32_t) override {
        crossed = true;
        return true;
    }
    void beneath(uint32_t point, uint32_t edge) override;
    // Two pieces met: the arrangement was no plane graph.
    bool crossed = false;

private:
    // The face of the gap below a piece: on the left of its way back, from
    // its greater end to its lesser.
    uint32_t faceBelow(uint32_t wall) const {
        const ArrPiece& w = s_.walls[wall];
        const bool aFirst = arrBefore(s_.arr.points[w.a], s_.arr.points[w.b]);
        return s_.wallFace[2 * wall + (aFirst ? 1 : 0)];
    }
    void cut(uint32_t from, uint32_t to, uint32_t face) {
        s_.holeCuts.push_back({std::min(from, to), std::max(from, to), 0});
        s_.holeCutFace.push_back(face);
    }
    static bool wants(const std::vector<HoleEnd>& ends, uint32_t point, uint32_t face) {
        return std::binary_search(ends.begin(), ends.end(), HoleEnd{point, face});
    }
    SimpleScratch& s_;
};

// At point p: a hole's rightmost point waiting in a gap that p bounds is
// joined to p (the gap's next point); the leftmost point of a hole, which
// opens a gap inside the gap of its face, is joined to that gap's helper;
// p is then the helper of every gap it bounds, and a hole's rightmost point
// where pieces only end waits in the gap they close into.
void SimpleHoleCuts::beneath(uint32_t p, uint32_t above) {
    const std::vector<ArrPoint>& points = s_.arr.points;
    const ArrFaces& f = s_.wallOrder;
    bool ends = false;
    bool starts = false;
    for (uint32_t k = f.first[p]; k < f.first[p + 1]; ++k) {
        const uint32_t h = f.out[k];
        const uint32_t wall = h / 2;
        if (!arrBefore(points[halfTo(s_.walls, h)], points[p])) {
            starts = true;
            s_.helper[wall] = p;
            s_.pending[wall] = kNone;
        } else {
            ends = true;
            if (s_.pending[wall] != kNone) cut(s_.pending[wall], p, faceBelow(wall));
        }
    }
    // With no piece above, p lies in the outside, which the ring does not
    // enclose.
    if (above == RI_SimpleSweep::kNoEdge) return;
    const uint32_t face = faceBelow(above);
    bool joined = false;
    if (s_.pending[above] != kNone) {
        cut(s_.pending[above], p, face);
        joined = true;
    }
    if (!ends && !joined && wants(s_.leftmost, p, face)) cut(s_.helper[above], p, face);
    s_.helper[above] = p;
    s_.pending[above] = !starts && wants(s_.rightmost, p, face) ? p : kNone;
}

// The faces whose outlines pass twice through a point, split into simple
// rings. A face's outline is its loops, each through every point once (the
// slits and spikes that hang in the face left out): those that run
// counter-clockwise bound it, the others are its holes. Each hole is joined
// to the outline around it by a cut from its leftmost point to the left
// and one from its rightmost point to the right (found by one sweep over the
// outlines, SimpleHoleCuts), unless another loop goes on from that point on
// that side, which joins it there already. Every hole is then joined both
// ways to loops that reach further out, and the outer loop closes both
// ways, so no cut hangs in a face: the outlines and the cuts bound faces
// whose loops all run counter-clockwise, and they are the pieces. Answers
// false when outline pieces met (no plane graph).
bool simpleJoinHoles(SimpleScratch& s, util::RIList_RI_GeomVert* rets) {
    const Arrangement& arr = s.arr;
    s.onLoop.assign(arr.points.size(), kNone);
    simpleOutlines(s);
    simpleFindHoles(s);
    bool crossed = false;
    if (!s.leftmost.empty()) {
        s.holeCuts.clear();
        s.holeCutFace.clear();
        s.helper.assign(s.walls.size(), kNone);
        s.pending.assign(s.walls.size(), kNone);
        s.sweepPoints.resize(arr.points.size());
        for (std::size_t p = 0; p < arr.points.size(); ++p) s.sweepPoints[p] = {arr.points[p].x, arr.points[p].y};
        s.sweepEdges.resize(s.walls.size());
        for (std::size_t i = 0; i < s.walls.size(); ++i) s.sweepEdges[i] = {s.walls[i].a, s.walls[i].b};
        SimpleHoleCuts cuts(s);
        s.sweep->run(s.sweepPoints.data(), arr.points.size(), s.sweepEdges.data(), s.walls.size(), cuts);
        crossed = cuts.crossed;
        for (std::size_t k = 0; k < s.holeCuts.size(); ++k) {
            s.walls.push_back(s.holeCuts[k]);
            s.wallFace.push_back(s.holeCutFace[k]);
            s.wallFace.push_back(s.holeCutFace[k]);
        }
        arrOrderAround(arr.points, s.walls, s.wallOrder, s.fill);
    }
    simpleEachLoop(s, [&s, rets](const uint32_t* loop, std::size_t size, uint32_t) {
        std::size_t least;
        std::size_t greatest;
        // Two points: a cut or piece run both ways, which encloses nothing.
        // A loop that runs clockwise would bound a hole left unjoined (none
        // is, see above): what it bounds is no piece of the face.
        if (size < 3) return;
        const int turn = simpleLoopTurn(s.arr, loop, size, least, greatest);
        assert(turn > 0);
        if (turn > 0) simpleEmitRing(s.arr, loop, size, rets);
    });
    return !crossed;
}

}  // namespace rigid_impl::geom::simple_arr
