#include "rigid_impl/geom/RI_MarchingSquares.h"

#include <bit>
#include <cmath>
#include <exception>

#include "core/Error.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_ToolkitGuard.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_MarchPair::clearPool>()))
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_MarchSpan::clearPool>()))

RI_MarchPair* RI_MarchPair::take() { return util::ri_takeFree(ri_pool); }

void RI_MarchPair::giveBack(RI_MarchPair* p) noexcept {
    p->free();
    util::ri_pushFree(ri_pool, p);
}

void RI_MarchPair::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

RI_MarchSpan* RI_MarchSpan::take() {
    RI_MarchSpan* s = util::ri_takeFree(ri_pool);
    s->alloc();
    return s;
}

void RI_MarchSpan::giveBack(RI_MarchSpan* s) noexcept {
    s->free();
    util::ri_pushFree(ri_pool, s);
}

void RI_MarchSpan::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

double RI_MarchingSquares::ISO(const Iso& iso, double x, double y) { return iso(x, y); }

double RI_MarchingSquares::lerp(double x0, double x1, double f0, double f1) {
    if (f0 == 0) return x0;
    if (f1 == 0) return x1;
    const double eps2 = RI_ToolkitGuard::epsilonSq();
    double t;
    if (eps2 > (f0 - f1) * (f0 - f1)) {
        t = 0.5;
    } else {
        t = f0 / (f0 - f1);
        if (t < 0) t = 0;
        if (t > 1) t = 1;
        if (std::isnan(t)) t = 0.5;
    }
    return x0 + (x1 - x0) * t;
}

RI_GeomVert* RI_MarchingSquares::linkright(RI_GeomVert* v, int32_t k) {
    if (!(k & 7)) return v;
    if ((k & 7) == 3) return v->next->next;
    return v->next;
}

RI_GeomVert* RI_MarchingSquares::linkleft(RI_GeomVert* v, int32_t k) { return (k & 1) ? v : v->prev; }

RI_GeomVert* RI_MarchingSquares::linkdown(RI_GeomVert* v, int32_t k) { return (k & 128) ? v->prev->prev : v->prev; }

RI_GeomVert* RI_MarchingSquares::linkup(RI_GeomVert* v, int32_t /*k*/) { return v; }

bool RI_MarchingSquares::combLeft(int32_t k) { return std::popcount(static_cast<uint32_t>(k & (1 | 64 | 128))) >= 2; }
bool RI_MarchingSquares::combRight(int32_t k) { return std::popcount(static_cast<uint32_t>(k & (4 | 8 | 16))) >= 2; }
bool RI_MarchingSquares::combUp(int32_t k) { return std::popcount(static_cast<uint32_t>(k & (1 | 2 | 4))) >= 2; }
bool RI_MarchingSquares::combDown(int32_t k) { return std::popcount(static_cast<uint32_t>(k & (16 | 32 | 64))) >= 2; }

namespace {

// The grids live from their first run on and are only resized.
core::Ref<util::RIArray2_Float> marchIsos;
core::Ref<util::RIArray2_RI_GeomVert> marchInts;
core::Ref<util::RIArray2_RI_MarchPair> marchMap;

using MarchingSquaresOps = RI_MarchingSquares;
using MarchingIso = RI_MarchingSquares::Iso;

// The state of one run.
class MarchingRun {
public:
    MarchingRun(const MarchingIso& iso, int32_t quality, bool combine, util::RIList_RI_GeomVert& rets,
                util::RINode_RI_GeomVert*& tail)
        : _iso(iso), _quality(quality), _combine(combine), _rets(rets), _tail(tail) {}

    // Whether the run joins the cells' polygons into outlines.
    bool combining() const { return _combine; }

    // The iso function, or 0 once it has raised: the run then goes on to its
    // end without calling it again.
    double sample(double x, double y) {
        if (_fault) return 0;
        try {
            return _iso(x, y);
        } catch (...) {
            _fault = std::current_exception();
            return 0;
        }
    }

    double xlerp(double x0, double x1, double y, double f0, double f1) {
        double xm = MarchingSquaresOps::lerp(x0, x1, f0, f1);
        for (int32_t q = _quality; q != 0 && x0 < xm && xm < x1; --q) {
            const double fm = sample(xm, y);
            if (fm == 0) break;
            if (f0 * fm < 0) {
                x1 = xm;
                f1 = fm;
            } else {
                x0 = xm;
                f0 = fm;
            }
            xm = MarchingSquaresOps::lerp(x0, x1, f0, f1);
        }
        return xm;
    }

    double ylerp(double y0, double y1, double x, double f0, double f1) {
        double ym = MarchingSquaresOps::lerp(y0, y1, f0, f1);
        for (int32_t q = _quality; q != 0 && y0 < ym && ym < y1; --q) {
            const double fm = sample(x, ym);
            if (fm == 0) break;
            if (f0 * fm < 0) {
                y1 = ym;
                f1 = fm;
            } else {
                y0 = ym;
                f0 = fm;
            }
            ym = MarchingSquaresOps::lerp(y0, y1, f0, f1);
        }
        return ym;
    }

    // A ring the run gives up: it stays readable (a crossing stored in the
    // grid may still be copied from it) until the run ends.
    void abandon(RI_GeomVert* ring) {
        if (!ring) return;
        ring->prev->next = nullptr;
        for (RI_GeomVert* v = ring; v;) {
            RI_GeomVert* following = v->next;
            v->prev = nullptr;
            v->next = _abandoned;
            _abandoned = v;
            v = following;
        }
    }

    // The output filter: rings below three vertices, of no area or of an
    // area below epsilon are given up; the others come out. (Joined cells
    // whose points collapsed onto one another may enclose nothing at all,
    // which no tolerance lets out.)
    void output(RI_GeomVert* ring) {
        if (!ring) return;
        if (ring->next == ring || ring->next == ring->prev) {
            abandon(ring);
            return;
        }
        const double area = ri_ringShoelace(ring) * 0.5;
        if (area == 0 || RI_ToolkitGuard::epsilonSq() > area * area) {
            abandon(ring);
            return;
        }
        _tail = _rets.insert(_tail, ring);
        if (!_firstOwn) _firstOwn = _tail;
    }

    RI_MarchPair* marchSquare(double x0, double y0, double x1, double y1, int32_t i, int32_t j, bool fl, bool ft,
                              bool fr, bool fb);
    RI_MarchSpan* newSpan() {
        RI_MarchSpan* s = RI_MarchSpan::take();
        s->next = _spans;
        _spans = s;
        return s;
    }
    static RI_MarchSpan* find(RI_MarchSpan* s) {
        RI_MarchSpan* root = s;
        while (root->parent != root) root = root->parent;
        while (s != root) {
            RI_MarchSpan* up = s->parent;
            s->parent = root;
            s = up;
        }
        return root;
    }
    static void unite(RI_MarchSpan* s, RI_MarchSpan* t) {
        RI_MarchSpan* rs = find(s);
        RI_MarchSpan* rt = find(t);
        if (rs == rt) return;
        if (rs->rank < rt->rank) {
            rs->parent = rt;
        } else {
            rt->parent = rs;
            if (rs->rank == rt->rank) ++rs->rank;
        }
    }
    void combLR(RI_MarchPair* a, RI_MarchPair* b);
    static void combUD(RI_MarchPair* a, RI_MarchPair* b);
    static void combUD_virtual(RI_MarchPair* a, RI_MarchPair* b);

    // Ends the run: the spans and given-up vertices go back to their pools;
    // after an error of the iso function the run's own rings go too.
    void finish() {
        while (RI_MarchSpan* s = _spans) {
            _spans = s->next;
            s->next = nullptr;
            RI_MarchSpan::giveBack(s);
        }
        if (_fault) {
            while (util::RINode_RI_GeomVert* n = _firstOwn) {
                _firstOwn = n->next;
                abandon(n->elt.get());
                util::RINode_RI_GeomVert* pre = n->prev;
                if (_tail == n) _tail = pre;
                (void)_rets.erase(pre);
            }
        }
        while (RI_GeomVert* v = _abandoned) {
            _abandoned = v->next;
            v->next = nullptr;
            RI_GeomVert::giveBack(v);
        }
    }

    std::exception_ptr fault() const { return _fault; }

private:
    // Builds the ring of one point set into the cell's record slot. Without
    // combining, a ring of fewer than three distinct points is given up
    // (slot null, key 0). When combining it stays: whether a cell joins its
    // neighbours is told by its inside corners alone, so that every cell
    // round an inside corner takes part in the joins there; a ring left
    // without area goes at the output.
    void build(int32_t set, RI_GeomVert*& slot, int32_t& key, int32_t& okey, double x0, double y0, double x1, double y1,
               int32_t i, int32_t j, bool fl, bool ft, bool fr, bool fb);

    const MarchingIso& _iso;
    int32_t _quality;
    bool _combine;
    util::RIList_RI_GeomVert& _rets;
    util::RINode_RI_GeomVert*& _tail;
    util::RINode_RI_GeomVert* _firstOwn = nullptr;
    std::exception_ptr _fault;
    RI_GeomVert* _abandoned = nullptr;
    RI_MarchSpan* _spans = nullptr;
    double _f00 = 0, _f10 = 0, _f11 = 0, _f01 = 0;
};

void MarchingRun::build(int32_t set, RI_GeomVert*& slot, int32_t& key, int32_t& okey, double x0, double y0, double x1,
                        double y1, int32_t i, int32_t j, bool fl, bool ft, bool fr, bool fb) {
    okey = set;
    int32_t working = set;
    RI_GeomVert* last = nullptr;
    // A crossing shared with the neighbour through the grid: copied when the
    // neighbour found it, else found and stored.
    auto crossing = [&](int32_t col, int32_t row, auto compute) {
        RI_GeomVert* v = RI_GeomVert::get(0, 0);
        if (RI_GeomVert* known = marchInts->get(col, row)) {
            v->x = known->x;
            v->y = known->y;
        } else {
            compute(v);
            (void)marchInts->set(col, row, v);
        }
        return v;
    };
    for (int32_t bit = 0; bit < 8; ++bit) {
        if (!(set & (1 << bit))) continue;
        RI_GeomVert* v = nullptr;
        switch (bit) {
            case 0:
                v = RI_GeomVert::get(x0, y0);
                v->forced = fl || ft;
                break;
            case 1:
                v = crossing(i, 2 * j, [&](RI_GeomVert* c) {
                    c->x = xlerp(x0, x1, y0, _f00, _f10);
                    c->y = y0;
                });
                v->forced = ft;
                if ((v->x == x0 && (set & 1)) || (v->x == x1 && (set & 4))) working &= ~2;
                break;
            case 2:
                v = RI_GeomVert::get(x1, y0);
                v->forced = fr || ft;
                break;
            case 3:
                v = crossing(i + 1, 2 * j + 1, [&](RI_GeomVert* c) {
                    c->x = x1;
                    c->y = ylerp(y0, y1, x1, _f10, _f11);
                });
                v->forced = fr;
                if ((v->y == y0 && (set & 4)) || (v->y == y1 && (set & 16))) working &= ~8;
                break;
            case 4:
                v = RI_GeomVert::get(x1, y1);
                v->forced = fr || fb;
                break;
            case 5:
                v = crossing(i, 2 * j + 2, [&](RI_GeomVert* c) {
                    c->x = xlerp(x0, x1, y1, _f01, _f11);
                    c->y = y1;
                });
                v->forced = fb;
                if ((v->x == x0 && (set & 64)) || (v->x == x1 && (set & 16))) working &= ~32;
                break;
            case 6:
                v = RI_GeomVert::get(x0, y1);
                v->forced = fl || fb;
                break;
            default:
                v = crossing(i, 2 * j + 1, [&](RI_GeomVert* c) {
                    c->x = x0;
                    c->y = ylerp(y0, y1, x0, _f00, _f01);
                });
                v->forced = fl;
                if ((v->y == y0 && (set & 1)) || (v->y == y1 && (set & 64))) working &= ~128;
                break;
        }
        last = ri_ringAppend(last, v);
    }
    RI_GeomVert* ring = last->next;  // the vertex of the lowest bit
    if (!_combine && std::popcount(static_cast<uint32_t>(working)) < 3) {
        abandon(ring);
        slot = nullptr;
        key = 0;
        return;
    }
    slot = ring;
    key = working;
}

RI_MarchPair* MarchingRun::marchSquare(double x0, double y0, double x1, double y1, int32_t i, int32_t j, bool fl,
                                       bool ft, bool fr, bool fb) {
    _f00 = marchIsos->get(i, j);
    _f10 = marchIsos->get(i + 1, j);
    _f11 = marchIsos->get(i + 1, j + 1);
    _f01 = marchIsos->get(i, j + 1);
    const int32_t key = (_f00 < 0 ? 8 : 0) | (_f10 < 0 ? 4 : 0) | (_f11 < 0 ? 2 : 0) | (_f01 < 0 ? 1 : 0);
    if (key == 0) return nullptr;
    RI_MarchPair* p = RI_MarchPair::take();
    p->p2 = nullptr;
    p->key2 = 0;
    if (key == 5 || key == 10) {
        const bool centre = sample((x0 + x1) * 0.5, (y0 + y1) * 0.5) < 0;
        if (centre) {
            build(key == 10 ? 187 : 238, p->p1, p->key1, p->okey1, x0, y0, x1, y1, i, j, fl, ft, fr, fb);
        } else {
            const int32_t second = key == 10 ? 56 : 14;
            build(key == 10 ? 131 : 224, p->p1, p->key1, p->okey1, x0, y0, x1, y1, i, j, fl, ft, fr, fb);
            if (!p->p1)
                build(second, p->p1, p->key1, p->okey1, x0, y0, x1, y1, i, j, fl, ft, fr, fb);
            else
                build(second, p->p2, p->key2, p->okey2, x0, y0, x1, y1, i, j, fl, ft, fr, fb);
        }
    } else {
        build(MarchingSquaresOps::look_march[key], p->p1, p->key1, p->okey1, x0, y0, x1, y1, i, j, fl, ft, fr, fb);
    }
    if (!p->p1) {
        RI_MarchPair::giveBack(p);
        return nullptr;
    }
    if (p->p2) {
        p->pr = p->p2;
        p->keyr = p->key2;
        p->okeyr = p->okey2;
    } else {
        p->pr = p->p1;
        p->keyr = p->key1;
        p->okeyr = p->okey1;
    }
    return p;
}

void MarchingRun::combLR(RI_MarchPair* a, RI_MarchPair* b) {
    RI_GeomVert* ap = MarchingSquaresOps::linkright(a->pr, a->okeyr);
    RI_GeomVert* ap2 = ap->next;
    RI_GeomVert* bp = MarchingSquaresOps::linkleft(b->p1, b->okey1);
    RI_GeomVert* bp2 = bp->prev;
    if (a->keyr & 4) {
        // An inside corner: the joined boundary runs straight through it.
        if (b->pr == b->p1) b->pr = ap->prev;
        b->p1 = ap->prev;
        ap->prev->next = bp->next;
        bp->next->prev = ap->prev;
        RI_GeomVert::giveBack(ap);
    } else {
        ap->next = bp->next;
        bp->next->prev = ap;
    }
    RI_GeomVert::giveBack(bp);
    if (a->keyr & 16) {
        b->pd = ap2->next;
        ap2->next->prev = bp2->prev;
        bp2->prev->next = ap2->next;
        RI_GeomVert::giveBack(ap2);
    } else {
        ap2->prev = bp2->prev;
        bp2->prev->next = ap2;
    }
    RI_GeomVert::giveBack(bp2);
}

RI_GeomVert* marchTopRing(RI_MarchPair* b) { return (b->p2 && b->okey2 == 14) ? b->p2 : b->p1; }

void MarchingRun::combUD(RI_MarchPair* a, RI_MarchPair* b) {
    RI_GeomVert* bp = marchTopRing(b);
    RI_GeomVert* bn = bp->next;
    RI_GeomVert* ad = a->pd;
    RI_GeomVert* ae = ad->prev;
    bp->next = ad->next;
    ad->next->prev = bp;
    RI_GeomVert::giveBack(ad);
    bn->prev = ae->prev;
    ae->prev->next = bn;
    if (ae == a->p1) a->p1 = bn;
    RI_GeomVert::giveBack(ae);
}

void MarchingRun::combUD_virtual(RI_MarchPair* a, RI_MarchPair* b) {
    RI_GeomVert* bp = marchTopRing(b);
    bp->next->forced = true;
    a->pd->prev->forced = true;
    bp->forced = true;
    a->pd->forced = true;
}

}  // namespace

namespace {

// The grid of a run: the region, the cell size and the number of cells
// across and down (the last column and row may be narrower).
struct MarchGrid {
    double x0, y0, x1, y1;
    double cellWidth, cellHeight;
    int32_t xn, yn;
};

// Counts the cells of the region into `grid`; answers false for a region
// that makes none.
bool countCells(double x0, double y0, double x1, double y1, double cellWidth, double cellHeight, MarchGrid& grid) {
    const double w = (x1 - x0) / cellWidth;
    const double h = (y1 - y0) / cellHeight;
    // Counts that are not numbers, or not positive, make no cell.
    if (!(w > 0) || !(h > 0)) return false;
    constexpr double kMaxCells = 16777216.0;
    if (!(w <= kMaxCells) || !(h <= kMaxCells) || (std::ceil(w) + 1) * (2 * std::ceil(h) + 1) > kMaxCells)
        throw core::Error("Error: MarchingSquares would make more than 2^24 cells; give a larger cell size");
    const int32_t xn = static_cast<int32_t>(std::trunc(w)) + (w != std::trunc(w) ? 1 : 0);
    const int32_t yn = static_cast<int32_t>(std::trunc(h)) + (h != std::trunc(h) ? 1 : 0);
    grid = MarchGrid{x0, y0, x1, y1, cellWidth, cellHeight, xn, yn};
    return true;
}

// The function at every cell corner. The last column and row are sampled
// on the region's edge, where their cells' corners lie.
void sampleCorners(MarchingRun& r, const MarchGrid& g) {
    for (int32_t j = 0; j <= g.yn; ++j) {
        const double y = j == 0 ? g.y0 : (j == g.yn ? g.y1 : g.y0 + j * g.cellHeight);
        for (int32_t i = 0; i <= g.xn; ++i) {
            const double x = i == 0 ? g.x0 : (i == g.xn ? g.x1 : g.x0 + i * g.cellWidth);
            (void)marchIsos->set(i, j, r.sample(x, y));
        }
    }
}

// Marches every cell, row by row. Without combining each cell's polygons
// are output at once; with it each cell's pair goes into the map, joined
// with the cell on its left where their edges meet.
void marchCells(MarchingRun& r, const MarchGrid& g) {
    const bool combine = r.combining();
    const int32_t xn = g.xn;
    const int32_t yn = g.yn;
    for (int32_t j = 0; j < yn; ++j) {
        const double cy0 = j == 0 ? g.y0 : g.y0 + j * g.cellHeight;
        const double cy1 = j == yn - 1 ? g.y1 : g.y0 + (j + 1) * g.cellHeight;
        RI_MarchPair* left = nullptr;
        for (int32_t i = 0; i < xn; ++i) {
            const double cx0 = i == 0 ? g.x0 : g.x0 + i * g.cellWidth;
            const double cx1 = i == xn - 1 ? g.x1 : g.x0 + (i + 1) * g.cellWidth;
            RI_MarchPair* p = r.marchSquare(cx0, cy0, cx1, cy1, i, j, i == 0 || !combine, j == 0 || !combine,
                                            i == xn - 1 || !combine, j == yn - 1 || !combine);
            if (!combine) {
                if (p) {
                    r.output(p->p1);
                    r.output(p->p2);
                    RI_MarchPair::giveBack(p);
                }
                continue;
            }
            if (!p) {
                left = nullptr;
                continue;
            }
            const bool bottomIsSecond = p->p2 && p->okey2 != 14;
            p->pd = MarchingSquaresOps::linkdown(bottomIsSecond ? p->p2 : p->p1, bottomIsSecond ? p->okey2 : p->okey1);
            (void)marchMap->set(i, j, p);
            // Joined by the full point sets, as the rows are: the two cells
            // on either side of a grid line then agree at every inside
            // corner, and a run of joined bottoms meets a run of joined tops
            // of the same extent.
            if (left && MarchingSquaresOps::combLeft(p->okey1)) {
                r.combLR(left, p);
                p->span1 = left->spanr;
            } else {
                p->span1 = r.newSpan();
            }
            if (!p->p2) {
                p->spanr = p->span1;
            } else {
                p->span2 = r.newSpan();
                p->spanr = p->span2;
            }
            left = MarchingSquaresOps::combRight(p->okeyr) ? p : nullptr;
        }
    }
}

// Joins each mapped cell with the one above it where their edges meet.
void joinRows(const MarchGrid& g) {
    for (int32_t j = 1; j < g.yn; ++j) {
        RI_MarchSpan* prev = nullptr;
        for (int32_t i = 0; i < g.xn; ++i) {
            RI_MarchPair* b = marchMap->get(i, j);
            RI_MarchPair* a = b ? marchMap->get(i, j - 1) : nullptr;
            if (!a) {
                prev = nullptr;
                continue;
            }
            const bool bTopSecond = b->p2 && b->okey2 == 14;
            const int32_t kb = bTopSecond ? b->okey2 : b->okey1;
            RI_MarchSpan* sB = bTopSecond ? b->span2 : b->span1;
            const bool aBottomSecond = a->p2 && a->okey2 == 56;
            const int32_t ka = aBottomSecond ? a->okey2 : a->okey1;
            RI_MarchSpan* sA = aBottomSecond ? a->span2 : a->span1;
            if (!MarchingSquaresOps::combUp(kb) || !MarchingSquaresOps::combDown(ka)) {
                prev = nullptr;
                continue;
            }
            if (MarchingRun::find(sA) == MarchingRun::find(sB)) {
                // Already one ring: a segment that continues the one just
                // joined needs nothing; another keeps both of its passes.
                if (sB != prev) MarchingRun::combUD_virtual(a, b);
            } else {
                MarchingRun::unite(sA, sB);
                MarchingRun::combUD(a, b);
            }
            prev = (kb & 4) ? sB : nullptr;
        }
    }
}

// Outputs one vertex of each joined ring, in map order, and empties the map.
void outputRings(MarchingRun& r, const MarchGrid& g) {
    for (int32_t j = 0; j < g.yn; ++j) {
        for (int32_t i = 0; i < g.xn; ++i) {
            RI_MarchPair* p = marchMap->get(i, j);
            if (!p) continue;
            RI_MarchSpan* s1 = MarchingRun::find(p->span1);
            if (!s1->out) {
                s1->out = true;
                r.output(p->p1);
            }
            if (p->p2) {
                RI_MarchSpan* s2 = MarchingRun::find(p->span2);
                if (!s2->out) {
                    s2->out = true;
                    r.output(p->p2);
                }
            }
            // The grid's reference goes last: it may be the record's only one.
            core::Ref<RI_MarchPair> keep(p);
            (void)marchMap->set(i, j, nullptr);
            RI_MarchPair::giveBack(p);
        }
    }
}

}  // namespace

void RI_MarchingSquares::run(const Iso& iso, double x0, double y0, double x1, double y1, double cellWidth,
                             double cellHeight, int32_t quality, bool combine, util::RIList_RI_GeomVert& rets,
                             util::RINode_RI_GeomVert*& tail) {
    if (quality < 0) throw core::Error("Error: MarchingSquares needs a quality of 0 or more");
    MarchGrid g{};
    if (!countCells(x0, y0, x1, y1, cellWidth, cellHeight, g)) return;
    const int32_t xn = g.xn;
    const int32_t yn = g.yn;
    if (combine) {
        if (!marchMap) marchMap = core::make<util::RIArray2_RI_MarchPair>(xn, yn);
        marchMap->resize(xn, yn, nullptr);
    }
    if (!marchIsos) marchIsos = core::make<util::RIArray2_Float>(xn + 1, yn + 1);
    marchIsos->resize(xn + 1, yn + 1, 0);
    MarchingRun r(iso, quality, combine, rets, tail);
    sampleCorners(r, g);
    if (!marchInts) marchInts = core::make<util::RIArray2_RI_GeomVert>(xn + 1, 2 * yn + 1);
    marchInts->resize(xn + 1, 2 * yn + 1, nullptr);
    if (combine) (void)r.newSpan();
    marchCells(r, g);
    if (combine) {
        joinRows(g);
        outputRings(r, g);
    }
    // The stored crossings are no longer copied from; nothing may keep the
    // vertices they name alive.
    marchInts->resize(xn + 1, 2 * yn + 1, nullptr);
    r.finish();
    if (r.fault()) std::rethrow_exception(r.fault());
}

}  // namespace rigid_impl::geom
