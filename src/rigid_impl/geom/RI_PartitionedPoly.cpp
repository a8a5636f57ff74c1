#include "rigid_impl/geom/RI_PartitionedPoly.h"

#include <cstddef>
#include <vector>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_PartitionedPoly::clearPool>()))

namespace {

void releaseGeomVertex(RI_GeomVert* v) { RI_GeomVert::giveBack(v); }

// Gives back every vertex of a ring of vertex records.
void releaseGeomRing(RI_GeomVert* start) {
    start->prev->next = nullptr;
    for (RI_GeomVert* v = start; v;) {
        RI_GeomVert* following = v->next;
        RI_GeomVert::giveBack(v);
        v = following;
    }
}

// Whether a piece, cleaned by the rule (ri_cleanRing), is kept: it did not
// vanish, and it is not narrower than the rule (ri_pieceNarrow; a piece is
// simple). Otherwise `leftOut` counts it.
template <class V, class Release>
bool keepPiece(V*& piece, double near, Release release, std::size_t& leftOut) {
    if (!ri_cleanRing(piece, near, release) && !ri_pieceNarrow(piece, near)) return true;
    ++leftOut;
    return false;
}

// The walk of pull and pull_partitions over the faces of the ring cut by
// its sorted diagonals, from `start`. At each vertex it copies the vertex
// into the piece (`append`) and leaves by the vertex's first diagonal left,
// consuming it, or else along the ring; a diagonal that does not lead back
// to the piece's start opens a piece at this vertex, whose walk returns the
// vertex it closed at, and this piece goes on from there. A piece is closed
// (`close`) when the walk comes back to its start. Each piece is a level of
// what would be a recursion as deep as the diagonals met on the way (a
// vertex with 100,000 diagonals would overflow the call stack); here it is
// a frame on an explicit stack, with the pieces made in the same order.
// Answers the vertex at which the first piece closed.
template <class Frames, class Open, class Append, class Close>
RI_PartitionVertex* walkPieces(RI_PartitionVertex* start, Frames& frames, Open open, Append append, Close close) {
    frames.clear();
    frames.push_back({start, start, open()});
    while (true) {
        auto& f = frames.back();
        append(f.piece, f.ite);
        bool closed;
        if (f.ite->diagonals->empty()) {
            f.ite = f.ite->next;
            closed = f.ite == f.start;
        } else {
            RI_PartitionVertex* d = f.ite->diagonals->head->elt.get();
            f.ite->diagonals->pop();
            closed = d == f.start;
            if (!closed) {
                RI_PartitionVertex* at = f.ite;
                frames.push_back({at, at, open()});
                continue;
            }
        }
        while (closed) {
            const auto done = frames.back();
            frames.pop_back();
            close(done.piece);
            if (frames.empty()) return done.ite;
            frames.back().ite = done.ite;
            closed = done.ite == frames.back().start;
        }
    }
}

}  // namespace

RI_PartitionedPoly::RI_PartitionedPoly(RI_GeomVert* ring) { init(ring); }

RI_PartitionedPoly::~RI_PartitionedPoly() {
    RI_PartitionVertex* start = vertices;
    vertices = nullptr;
    if (!start) return;
    start->prev->next = nullptr;
    for (RI_PartitionVertex* v = start; v;) {
        RI_PartitionVertex* following = v->next;
        v->diagonals->clear();
        v->prev = v->next = nullptr;
        v->core::Object::release();
        v = following;
    }
}

RI_PartitionedPoly* RI_PartitionedPoly::take() {
    RI_PartitionedPoly* p = ri_pool;
    if (!p) return new RI_PartitionedPoly();
    ri_pool = p->next;
    p->next = nullptr;
    return p;
}

void RI_PartitionedPoly::giveBack(RI_PartitionedPoly* p) {
    p->releaseRing();
    util::ri_pushFree(ri_pool, p);
}

void RI_PartitionedPoly::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

void RI_PartitionedPoly::releaseRing() {
    while (RI_PartitionVertex* v = vertices) {
        if (v->next == v) {
            vertices = nullptr;
        } else {
            ri_ringUnlink(v);
            vertices = v->next;
        }
        RI_PartitionVertex::giveBack(v);
    }
}

bool RI_PartitionedPoly::eq(const RI_PartitionVertex* p, const RI_PartitionVertex* q) const {
    return ri_samePoint(p->x, p->y, q->x, q->y, near);
}

void RI_PartitionedPoly::init(RI_GeomVert* v) {
    if (v) init(v, ri_ringNear(v));
}

void RI_PartitionedPoly::init(RI_GeomVert* v, double ringNear) {
    if (!v) return;
    // A counter-clockwise source is copied in its own order, any other
    // (clockwise, flat or not a number) in reverse, so the copy never winds
    // clockwise.
    const bool ccw = ri_ringCounterClockwise(v);
    near = ringNear;
    leftOut = 0;
    ri_readyPool(RI_PartitionVertex::ri_pool, ri_ringLength(v));
    const RI_GeomVert* g = v;
    do {
        RI_PartitionVertex* c = RI_PartitionVertex::take();
        c->x = g->x;
        c->y = g->y;
        vertices = ccw ? ri_ringAppend(vertices, c) : ri_ringPrepend(vertices, c);
        c->forced = g->forced;
        g = g->next;
    } while (g != v);
    (void)remove_collinear_vertices();
}

bool RI_PartitionedPoly::remove_collinear_vertices() {
    if (!vertices) return true;
    return ri_cleanRing(vertices, near, [](RI_PartitionVertex* p) { RI_PartitionVertex::giveBack(p); });
}

void RI_PartitionedPoly::add_diagonal(RI_PartitionVertex* p, RI_PartitionVertex* q) {
    p->diagonals->add(q);
    q->diagonals->add(p);
    q->forced = true;
    p->forced = true;
}

RI_PartitionVertex* RI_PartitionedPoly::pull_partitions(RI_PartitionVertex* start,
                                                        util::RIList_RI_PartitionedPoly* ret) {
    return walkPieces(
        start, partitionFrames,
        [this] {
            RI_PartitionedPoly* piece = take();
            piece->near = near;
            piece->leftOut = 0;
            return piece;
        },
        [](RI_PartitionedPoly* piece, const RI_PartitionVertex* ite) {
            piece->vertices = ri_ringAppend(piece->vertices, ite->copy());
        },
        [ret](RI_PartitionedPoly* piece) { ret->add(piece); });
}

core::Ref<util::RIList_RI_PartitionedPoly> RI_PartitionedPoly::extract_partitions(
    util::RIList_RI_PartitionedPoly* given) {
    core::Ref<util::RIList_RI_PartitionedPoly> ret(given);
    if (!ret) ret = core::make<util::RIList_RI_PartitionedPoly>();
    if (!vertices) return ret;
    const Sizes sizes = sortDiagonals();
    ri_readyPool(RI_PartitionVertex::ri_pool, sizes.pieceVertices);
    ri_readyPool(ri_pool, sizes.pieces);
    (void)pull_partitions(vertices, ret.get());
    releaseRing();
    util::RINode_RI_PartitionedPoly* pre = nullptr;
    util::RINode_RI_PartitionedPoly* node = ret->head;
    while (node) {
        RI_PartitionedPoly* piece = node->elt.get();
        if (!keepPiece(
                piece->vertices, near, [](RI_PartitionVertex* v) { RI_PartitionVertex::giveBack(v); }, leftOut)) {
            // The piece leaves the list and goes back to its pool.
            giveBack(piece);
            node = ret->erase(pre);
        } else {
            pre = node;
            node = node->next;
        }
    }
    return ret;
}

RI_PartitionedPoly::Sizes RI_PartitionedPoly::sortDiagonals() {
    // Every diagonal bounds two pieces, and each copies both of its ends.
    std::size_t vertexCount = 0;
    std::size_t ends = 0;
    RI_PartitionVertex* v = vertices;
    do {
        v->sort();
        ++vertexCount;
        ends += static_cast<std::size_t>(v->diagonals->length);
        v = v->next;
    } while (v != vertices);
    return {vertexCount + ends, ends / 2 + 1};
}

RI_PartitionVertex* RI_PartitionedPoly::pull(RI_PartitionVertex* start, util::RIList_RI_GeomVert* ret) {
    return walkPieces(
        start, ringFrames, [] { return static_cast<RI_GeomVert*>(nullptr); },
        [](RI_GeomVert*& last, const RI_PartitionVertex* ite) {
            RI_GeomVert* c = RI_GeomVert::get(ite->x, ite->y);
            last = ri_ringAppend(last, c);
            c->forced = ite->forced;
        },
        [this, ret](RI_GeomVert* last) {
            if (keepPiece(last, near, releaseGeomVertex, leftOut))
                ret->add(last);
            else if (last)
                releaseGeomRing(last);
        });
}

core::Ref<util::RIList_RI_GeomVert> RI_PartitionedPoly::extract(util::RIList_RI_GeomVert* given) {
    core::Ref<util::RIList_RI_GeomVert> ret(given);
    if (!ret) ret = core::make<util::RIList_RI_GeomVert>();
    if (!vertices) return ret;
    const Sizes sizes = sortDiagonals();
    ri_readyPool(RI_GeomVert::ri_pool, sizes.pieceVertices);
    ri_readyPool(util::RINode_RI_GeomVert::ri_pool, sizes.pieces);
    (void)pull(vertices, ret.get());
    releaseRing();
    return ret;
}

util::RIList_RI_PartitionedPoly* RI_PartitionedPoly::getSharedPP() {
    if (!sharedPPList) sharedPPList = core::make<util::RIList_RI_PartitionedPoly>();
    return sharedPPList.get();
}

util::RIList_RI_GeomVert* RI_PartitionedPoly::getShared() {
    if (!sharedGVList) sharedGVList = core::make<util::RIList_RI_GeomVert>();
    return sharedGVList.get();
}

}  // namespace rigid_impl::geom
