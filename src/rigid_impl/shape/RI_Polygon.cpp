/*
 * Maintains a polygon as three parallel lists, local vertices, their world twins and the edges
 * between neighbours, and derives normals, projections and bounds from them on demand. Edits
 * through the public vertex list or a single vertex arrive at hooks that keep the lists the same
 * shape and raise stale flags. Validation then runs from local to world: winding, local edges,
 * world vertices, world edges. A polygon with four sides also gets a direct listing of its
 * records, which must be dropped whenever a list or local coordinate changes; a null quadVerts[0]
 * means there is none.
 */
#include "rigid_impl/shape/RI_Polygon.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "core/Error.h"
#include "core/Record.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/shape/EdgeList.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/util/RI_Checks.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_MixVec2List.h"
#include "rigid_impl/util/RI_Recomputes.h"

namespace rigid_impl::shape {

namespace {

// A local vertex (x, y) in the world at a pose: c and s the cosine and sine
// of the body's angle, (px, py) its position. Every world vertex validation
// computes it thus.
inline void worldVertex(double c, double s, double px, double py, double x, double y, double& gx, double& gy) noexcept {
    // With c 0 and s 1 (a quarter turn) and the position (10, 0), the vertex (2, 1) lands at (9,
    // 2).
    gx = (x * c - s * y) + px;
    gy = (y * c + x * s) + py;
}

// An edge's world normal and projection at the same pose, and the
// coordinates along it of its world end points (ux, uy) and (wx, wy).
inline void worldEdge(RI_Edge& e, double c, double s, double px, double py, double ux, double uy, double wx,
                      double wy) noexcept {
    e.gnormx = c * e.lnormx - s * e.lnormy;
    e.gnormy = e.lnormy * c + e.lnormx * s;
    // Turning does not alter the line's distance from the body's origin, so the local projection
    // only needs the position's share along the world normal added.
    e.gprojection = (py * e.gnormy + px * e.gnormx) + e.lprojection;
    if (e.wrap_gnorm) {
        geom::RI_Vec2& t = *e.wrap_gnorm->ri_inner;
        t.x = e.gnormx;
        t.y = e.gnormy;
    }
    // The two values differ by the side's length. A side from (4, 2) to (0, 2) with normal (0, 1)
    // gets tp0 -4 and tp1 0.
    e.tp0 = uy * e.gnormx - ux * e.gnormy;
    e.tp1 = wy * e.gnormx - wx * e.gnormy;
}

}  // namespace

using geom::RI_Vec2;

RI_Polygon::RI_Polygon()
    : RI_Shape(util::RI_Flags::id_ShapeType_POLYGON),
      lverts(core::make<RI_Vec2>()),
      gverts(core::make<RI_Vec2>()),
      edges(core::make<util::RIList_RI_Edge>()) {
    polygon = this;
}

RI_Polygon::~RI_Polygon() {
    // The program may keep the views, the vertices and the edges: none of
    // them may call back into a polygon that is gone.
    if (wrap_lverts) wrap_lverts->ri_inner->ri_detachHooks();
    if (wrap_gverts) wrap_gverts->ri_inner->ri_detachHooks();
    if (wrap_edges) wrap_edges->ri_inner->ri_detachHooks();
    for (RI_Vec2* v = lverts->next.get(); v; v = v->next.get()) v->dropHooks();
    // World vertices were given only a read hook, so that alone is cleared.
    for (RI_Vec2* g = gverts->next.get(); g; g = g->next.get()) g->_validate = nullptr;
    for (auto* node = edges->head; node; node = node->next) node->elt->polygon = nullptr;
}

// Steps the three lists together and stops at the records just before v's position; null cursors
// mean v comes first. For the third vertex they rest on the second world vertex and the second
// edge. The vertex must still be in the local ring, or the walk runs on to its end.
void RI_Polygon::cursorsBefore(const RI_Vec2* v, RI_Vec2*& world, util::RINode_RI_Edge*& edge) const {
    world = nullptr;
    edge = nullptr;
    for (RI_Vec2* l = lverts->next.get(); l && l != v; l = l->next.get()) {
        world = world ? world->next.get() : gverts->next.get();
        if (edges->head) edge = edge ? edge->next : edges->head;
    }
}

// Runs once the vertex is in the local ring and gives it a world twin and an edge at the same
// position. Off a space any ring is accepted, so a polygon can be built vertex by vertex; in a
// space the addition is taken back if it makes the ring invalid.
void RI_Polygon::lverts_post_adder(rigid::geom::Vec2* v) {
    quadVerts[0] = nullptr;
    RI_Vec2* added = v->ri_inner.get();
    added->_invalidate = util::RI_Fn<void(RI_Vec2*)>::bind<&RI_Polygon::lverts_pa_invalidate>(this);
    // Bound to the vertex and not to the polygon, because the hook has to know whose coordinates
    // to remember.
    added->_validate = util::RI_Fn<void()>(&RI_Polygon::lverts_pa_validate, added);
    RI_Vec2* worldBefore;
    util::RINode_RI_Edge* edgeBefore;
    cursorsBefore(added, worldBefore, edgeBefore);
    core::Ref<RI_Vec2> world = RI_Vec2::get(0, 0, true);
    gverts->insert(worldBefore, world);
    const int32_t count = lverts->length;
    // One vertex has no edge, the second brings two (there and back), and each later one brings
    // one. From two vertices on there are thus as many edges as vertices.
    if (count == 2) {
        for (int i = 0; i < 2; ++i) {
            core::Ref<RI_Edge> e = RI_Edge::take();
            e->polygon = this;
            edges->add(e.get());
        }
        edgeCnt += 2;
    } else if (count >= 3) {
        core::Ref<RI_Edge> e = RI_Edge::take();
        e->polygon = this;
        edges->insert(edgeBefore, e.get());
        edgeCnt += 1;
    }
    world->_validate = util::RI_Fn<void()>::bind<&RI_Polygon::gverts_pa_validate>(this);
    if (!inSpace()) return;
    if (!ringValidWithout(nullptr)) {
        // The cleanup finds the twin and edge by walking up to the vertex, so it must come before
        // the removal.
        cleanup_lvert(added);
        lverts->remove(added);
        invalidate_lverts();
        refuseInvalidInSpace();
    }
    ri_geometryChanged();
}

// Called while the vertex is still in the ring. The twin and edge go now, but the geometry change
// can be reported only after the list has removed the vertex, so removingInSpace carries that over
// to lverts_invalidate.
void RI_Polygon::lverts_subber(rigid::geom::Vec2* v) {
    RI_Vec2* leaving = v->ri_inner.get();
    // Checked before anything changes: a refused vertex stays in the ring.
    if (inSpace()) {
        if (!ringValidWithout(leaving)) refuseInvalidInSpace();
        removingInSpace = true;
    }
    cleanup_lvert(leaving);
}

void RI_Polygon::lverts_invalidate(util::RI_Vec2List*) {
    invalidate_lverts();
    // The list reports every change: a removal is done by now, an addition
    // not yet (its vertex gets its world twin and edge after this).
    if (removingInSpace) {
        removingInSpace = false;
        ri_geometryChanged();
    }
}

// Remembers the coordinates as they stood before a public write, so that lverts_pa_invalidate can
// put them back if the ring becomes invalid.
void RI_Polygon::lverts_pa_validate(void* vertex) {
    const auto* v = static_cast<const RI_Vec2*>(vertex);
    pendingWrite = {v, v->x, v->y};
}

void RI_Polygon::lverts_pa_invalidate(RI_Vec2* v) {
    invalidate_lverts();
    if (!inSpace()) return;
    // Copied out before the check, which builds another polygon and could run the same hook on its
    // vertices.
    const PendingWrite before = pendingWrite;
    if (!ringValidWithout(nullptr)) {
        assert(before.vertex == v && "a public write validates its vector first");
        if (before.vertex == v) {
            v->x = before.x;
            v->y = before.y;
            // The first call marked the data stale for the refused coordinates; the restored ones
            // need the same, since the check may have come between.
            invalidate_lverts();
        }
        refuseInvalidInSpace();
    }
    ri_geometryChanged();
}

void RI_Polygon::refuseInvalidInSpace() {
    throw core::Error("Error: A Polygon on a body in a space cannot be made invalid; check the change first");
}

bool RI_Polygon::inSpace() const { return body && body->space; }

// Judges a detached copy of the ring, so this polygon's flags and lists stay as they are. Passing
// null tests the ring as it stands; passing a vertex tests it as if that one were gone.
bool RI_Polygon::ringValidWithout(const RI_Vec2* without) const {
    auto points = core::make<core::Array>();
    for (RI_Vec2* v = lverts->next.get(); v; v = v->next.get())
        if (v != without) points->push(rigid::geom::Vec2::get(v->x, v->y, true));
    auto copy = core::make<rigid::shape::Polygon>(core::Value(points));
    return copy->validity() == rigid::shape::ValidationResult::get_VALID();
}

void RI_Polygon::cleanup_lvert(RI_Vec2* v) {
    quadVerts[0] = nullptr;
    // The vertex is no longer this polygon's: a later write to its public
    // vector (which the program may keep) reaches nothing here.
    v->dropHooks();
    RI_Vec2* worldBefore;
    util::RINode_RI_Edge* edgeBefore;
    cursorsBefore(v, worldBefore, edgeBefore);
    // This reference keeps the twin alive between its erasure from the list and its return to the
    // pool.
    core::Ref<RI_Vec2> world = worldBefore ? worldBefore->next : gverts->next;
    gverts->erase(worldBefore);
    RI_Vec2::giveBack(world);
    if (edgeCnt == 0) return;
    // Going from two vertices to one leaves no side at all, so both edges go. In a larger ring
    // only the edge at the vertex's own position goes, and the others are refilled by the next
    // edge validation.
    if (edgeCnt == 2) {
        for (int i = 0; i < 2; ++i) RI_Edge::giveBack(edges->pop_unsafe());
        edgeCnt = 0;
        return;
    }
    core::Ref<RI_Edge> gone = (edgeBefore ? edgeBefore->next : edges->head)->elt;
    edges->erase(edgeBefore);
    RI_Edge::giveBack(gone);
    edgeCnt -= 1;
}

// Only this view gets hooks for additions and removals; the world and edge views get a read hook
// alone. Each view takes the current reverse flag, because reversals before its making could not
// reach it.
void RI_Polygon::getlverts() {
    wrap_lverts = util::RI_MixVec2List::get(lverts, false);
    util::RI_Vec2List& view = *wrap_lverts->ri_inner;
    view.post_adder = util::RI_Fn<void(rigid::geom::Vec2*)>::bind<&RI_Polygon::lverts_post_adder>(this);
    view.subber = util::RI_Fn<void(rigid::geom::Vec2*)>::bind<&RI_Polygon::lverts_subber>(this);
    view._invalidate = util::RI_Fn<void(util::RI_Vec2List*)>::bind<&RI_Polygon::lverts_invalidate>(this);
    view._validate = util::RI_Fn<void()>::bind<&RI_Polygon::lverts_validate>(this);
    view.reverse_flag = reverse_flag;
}

void RI_Polygon::getgverts() {
    wrap_gverts = util::RI_MixVec2List::get(gverts, true);
    util::RI_Vec2List& view = *wrap_gverts->ri_inner;
    view.reverse_flag = reverse_flag;
    view._validate = util::RI_Fn<void()>::bind<&RI_Polygon::gverts_validate>(this);
}

void RI_Polygon::getedges() {
    wrap_edges = util::RI_EdgeList::get(edges, true);
    util::RI_EdgeList& view = *wrap_edges->ri_inner;
    view.reverse_flag = reverse_flag;
    view._validate = util::RI_Fn<void()>::bind<&RI_Polygon::edges_validate>(this);
}

// The widest invalidation, due after any change of local coordinates or of the ring. It also drops
// the four-sided listing, whose copied coordinates would otherwise go on feeding the world
// vertices.
void RI_Polygon::invalidate_lverts() {
    quadVerts[0] = nullptr;
    invalidate_laxi();
    invalidate_area_inertia();
    invalidate_angDrag();
    invalidate_localCOM();
    invalidate_gverts();
    zip_lverts = true;
    zip_valid = true;
    zip_sanitation = true;
    if (body) body->wake();
}

void RI_Polygon::invalidate_laxi() {
    // World normals are turned local ones, so stale local edges make the world edges stale too.
    invalidate_gaxi();
    zip_sweepRadius = true;
    zip_laxi = true;
}

void RI_Polygon::invalidate_gverts() {
    // The body's box encloses its shapes and must be marked along with this one.
    zip_aabb = true;
    if (body) body->zip_aabb = true;
    zip_gverts = true;
}

void RI_Polygon::copyReverseFlagToViews() {
    if (wrap_lverts) wrap_lverts->ri_inner->reverse_flag = reverse_flag;
    if (wrap_gverts) wrap_gverts->ri_inner->reverse_flag = reverse_flag;
    if (wrap_edges) wrap_edges->ri_inner->reverse_flag = reverse_flag;
}

// Reverses all three lists alike, so each local vertex keeps its own world twin. The listing is
// dropped first because its order would no longer match.
void RI_Polygon::reverse_vertices() {
    quadVerts[0] = nullptr;
    lverts->reverse();
    gverts->reverse();
    edges->reverse();
    // The first record moves to the end, so that edge i again lies between
    // vertex i and vertex i + 1 of the reversed ring.
    util::RINode_RI_Edge* last = edges->iterator_at(edgeCnt - 1);
    core::Ref<RI_Edge> first = edges->pop_unsafe();
    edges->insert(last, first.get());
    reverse_flag = !reverse_flag;
    copyReverseFlagToViews();
}

// Settles the winding so that the signed area is not negative, on which the outward direction of
// the normals rests. A square of side 2 listed the other way has area -4: its lists are reversed
// and the area becomes 4 without being computed again. Fewer than three vertices have no winding
// to settle.
void RI_Polygon::validate_lverts() {
    if (!zip_lverts) return;
    zip_lverts = false;
    if (lverts->length < 3) return;
    validate_area_inertia();
    if (area < 0) {
        reverse_vertices();
        area = -area;
    }
}

void RI_Polygon::validate_laxi() {
    if (!zip_laxi) return;
    zip_laxi = false;
    ++util::RI_Recomputes::polygonLaxi;
    // Must come before the walk, as it may reverse the lists and so change which vertices an edge
    // joins.
    validate_lverts();
    RI_Vec2* u = lverts->next.get();
    for (auto* node = edges->head; node && u; node = node->next, u = u->next.get()) {
        RI_Edge& e = *node->elt;
        RI_Vec2* w = following(*lverts, u);
        e.lp0 = core::Ref<RI_Vec2>(u);
        e.lp1 = core::Ref<RI_Vec2>(w);
        // The normal is the side's direction turned by a quarter. From (4, 2) to (0, 2), dx is 4
        // and dy 0, so the length is 4, the normal (0, 1) and the projection 2.
        const double dx = u->x - w->x;
        const double dy = u->y - w->y;
        e.length = std::sqrt(dx * dx + dy * dy);
        const double r = 1 / e.length;
        e.lnormx = -(dy * r);
        e.lnormy = dx * r;
        e.lprojection = u->y * (dx * r) - u->x * (dy * r);
        if (e.wrap_lnorm) {
            RI_Vec2& t = *e.wrap_lnorm->ri_inner;
            t.x = e.lnormx;
            t.y = e.lnormy;
        }
    }
}

// Needs a body whose axis has been validated, and a settled winding; both callers see to that
// first.
void RI_Polygon::computeWorldVertices() {
    // The pose is read once: the vertices written below are not it.
    const phys::RI_Body& b = *body;
    const double c = b.axisy;
    const double s = b.axisx;
    const double px = b.posx;
    const double py = b.posy;
    // Listed corners use the local coordinates copied by listQuad and skip both list walks.
    if (quadVerts[0]) {
        for (int32_t k = 0; k < 4; ++k) {
            assert(localCopyHolds(k));
            RI_Vec2& g = *quadVerts[k];
            worldVertex(c, s, px, py, quadLocalX[k], quadLocalY[k], g.x, g.y);
        }
        return;
    }
    RI_Vec2* g = gverts->next.get();
    RI_Vec2* l = lverts->next.get();
    for (; l && g; l = l->next.get(), g = g->next.get()) worldVertex(c, s, px, py, l->x, l->y, g->x, g->y);
}

void RI_Polygon::validate_gverts() {
    // Without a body the flag stays raised, so the world vertices are still computed once there is
    // a pose.
    if (!zip_gverts || !body) return;
    zip_gverts = false;
    ++util::RI_Recomputes::polygonGverts;
    validate_lverts();
    body->validate_axis();
    computeWorldVertices();
}

// Refreshes the world edges and, if they are stale, the world vertices in the same go. Local edges
// come first, since the world normals are turned from them.
void RI_Polygon::validate_gaxi() {
    if (!zip_gaxi || !body) return;
    zip_gaxi = false;
    ++util::RI_Recomputes::polygonGaxi;
    validate_laxi();
    body->validate_axis();
    // The flag is lowered here on the promise that one of the two paths below writes the vertices;
    // each must do so when moved is set.
    const bool moved = zip_gverts;
    if (moved) {
        zip_gverts = false;
        validate_lverts();
        body->validate_axis();
    }
    // The body's pose is read once: the vertices and edges written below are
    // not it.
    const phys::RI_Body& b = *body;
    const double c = b.axisy;
    const double s = b.axisx;
    const double px = b.posx;
    const double py = b.posy;
    if (quadVerts[0]) {
        // A box computes its world vertices here when they are stale, and
        // its edges take their ends' coordinates from registers. A listed
        // edge keeps the ends it was listed with (every change of the rings
        // unlists them).
        double x[4];
        double y[4];
        for (int32_t k = 0; k < 4; ++k) {
            RI_Vec2& g = *quadVerts[k];
            if (moved) {
                assert(localCopyHolds(k));
                worldVertex(c, s, px, py, quadLocalX[k], quadLocalY[k], x[k], y[k]);
                g.x = x[k];
                g.y = y[k];
            } else {
                x[k] = g.x;
                y[k] = g.y;
            }
        }
        for (int32_t k = 0; k < 4; ++k) {
            // The mask wraps the last corner round to the first: 3 + 1 gives 0.
            const int32_t n = (k + 1) & 3;
            RI_Edge& e = *quadEdges[k];
            assert(e.gp0.get() == quadVerts[k] && e.gp1.get() == quadVerts[n]);
            worldEdge(e, c, s, px, py, x[k], y[k], x[n], y[n]);
        }
        return;
    }
    if (moved) computeWorldVertices();
    RI_Vec2* u = gverts->next.get();
    for (auto* node = edges->head; node && u; node = node->next, u = u->next.get()) {
        RI_Edge& e = *node->elt;
        RI_Vec2* w = following(*gverts, u);
        // An edge keeps its vertices from step to step.
        if (e.gp0.get() != u) e.gp0 = core::Ref<RI_Vec2>(u);
        if (e.gp1.get() != w) e.gp1 = core::Ref<RI_Vec2>(w);
        worldEdge(e, c, s, px, py, u->x, u->y, w->x, w->y);
    }
    // Listed only after the walk has set every edge's gp0 and gp1, which the four-sided path
    // relies on and does not set itself.
    if (edgeCnt == 4) listQuad();
}

bool RI_Polygon::localCopyHolds(int32_t k) const {
    // Compared bit for bit, so that a copied NaN holds too.
    const geom::RI_Vec2& l = *quadLocal[k];
    return std::bit_cast<uint64_t>(quadLocalX[k]) == std::bit_cast<uint64_t>(l.x) &&
           std::bit_cast<uint64_t>(quadLocalY[k]) == std::bit_cast<uint64_t>(l.y);
}

// Gathers into local arrays and commits only if all three lists end together after four records,
// so a failed attempt leaves no partial listing. The stored pointers own nothing and hold only
// while the lists stay unchanged.
void RI_Polygon::listQuad() {
    RI_Vec2* v = gverts->next.get();
    RI_Vec2* l = lverts->next.get();
    const util::RINode_RI_Edge* node = edges->head;
    RI_Vec2* verts[4];
    RI_Vec2* locals[4];
    RI_Edge* sides[4];
    int32_t n = 0;
    for (; v && l && node; v = v->next.get(), l = l->next.get(), node = node->next, ++n) {
        // A fifth record would overrun the arrays.
        if (n == 4) return;
        verts[n] = v;
        locals[n] = l;
        sides[n] = node->elt.get();
    }
    if (n != 4 || v || l || node) return;
    for (int32_t i = 0; i < 4; ++i) {
        quadVerts[i] = verts[i];
        quadLocal[i] = locals[i];
        quadEdges[i] = sides[i];
        quadLocalX[i] = locals[i]->x;
        quadLocalY[i] = locals[i]->y;
    }
}

void RI_Polygon::validate_aabb_() {
    validate_gverts();
    // A box's vertices are listed: their loads need not wait for the links.
    const bool listed = quadVerts[0] != nullptr;
    RI_Vec2* g = listed ? quadVerts[0] : gverts->next.get();
    if (!g) return;  // no vertex: the box keeps its bounds
    // The bounds grow in locals and are written once.
    double minx = g->x;
    double maxx = minx;
    double miny = g->y;
    double maxy = miny;
    // The vertices (0, 0), (4, 1) and (2, 5) give bounds from (0, 0) to (4, 5).
    const auto grow = [&minx, &maxx, &miny, &maxy](const RI_Vec2& v) {
        const double x = v.x;
        const double y = v.y;
        if (x < minx) minx = x;
        if (x > maxx) maxx = x;
        if (y < miny) miny = y;
        if (y > maxy) maxy = y;
    };
    if (listed) {
        for (int32_t k = 1; k < 4; ++k) grow(*quadVerts[k]);
    } else {
        for (g = g->next.get(); g; g = g->next.get()) grow(*g);
    }
    geom::RI_AABB& box = *aabb;
    box.minx = minx;
    box.miny = miny;
    box.maxx = maxx;
    box.maxy = maxy;
}

// Works from the body's position and axis as they stand and writes the world vertices on the way,
// without reading or lowering a stale flag. The winding need not be settled, since order does not
// affect a box. With no vertices the box keeps its old bounds.
void RI_Polygon::_force_validate_aabb() {
    const phys::RI_Body& b = *body;
    geom::RI_AABB& box = *aabb;
    RI_Vec2* g = gverts->next.get();
    bool first = true;
    for (RI_Vec2* l = lverts->next.get(); l && g; l = l->next.get(), g = g->next.get()) {
        g->x = (l->x * b.axisy - b.axisx * l->y) + b.posx;
        g->y = (l->y * b.axisy + l->x * b.axisx) + b.posy;
        if (first) {
            first = false;
            box.minx = box.maxx = g->x;
            box.miny = box.maxy = g->y;
            continue;
        }
        if (g->x < box.minx) box.minx = g->x;
        if (g->x > box.maxx) box.maxx = g->x;
        if (g->y < box.miny) box.miny = g->y;
        if (g->y > box.maxy) box.maxy = g->y;
    }
}

// The centroid is derived here, unlike a circle's centre, so it is recomputed when stale and
// copied to the public vector if there is one.
void RI_Polygon::localCOM_validate() {
    if (!zip_localCOM) return;
    zip_localCOM = false;
    validate_localCOM_();
    if (wrap_localCOM) {
        RI_Vec2& t = *wrap_localCOM->ri_inner;
        t.x = localCOMx;
        t.y = localCOMy;
    }
}

void RI_Polygon::localCOM_invalidate(RI_Vec2* v) {
    // The wanted centre is read first: bringing the centroid up to date
    // writes it into this very vector.
    const double wantedx = v->x;
    const double wantedy = v->y;
    localCOM_validate();
    if (!std::isfinite(wantedx) || !std::isfinite(wantedy)) {
        // The view shows the centroid again.
        v->x = localCOMx;
        v->y = localCOMy;
        util::ri_refuseNonFinite("Shape::localCOM");
    }
    // A polygon stores no centre to overwrite, so the whole ring is shifted. With the centroid at
    // (1, 1) a write of (4, 3) moves every vertex by (3, 2). A shift cannot make a valid ring
    // invalid, so no check is made.
    const double dx = wantedx - localCOMx;
    const double dy = wantedy - localCOMy;
    for (RI_Vec2* l = lverts->next.get(); l; l = l->next.get()) {
        l->x += dx;
        l->y += dy;
    }
    invalidate_lverts();
    ri_geometryChanged();
}

void RI_Polygon::setupLocalCOM() {
    wrap_localCOM = RI_Vec2::takePublic(localCOMx, localCOMy, false);
    RI_Vec2& t = *wrap_localCOM->ri_inner;
    t.weak = false;
    t._inuse = true;
    t._validate = util::RI_Fn<void()>::bind<&RI_Polygon::localCOM_validate>(this);
    t._invalidate = util::RI_Fn<void(RI_Vec2*)>::bind<&RI_Polygon::localCOM_invalidate>(this);
}

// Writes the vertex records directly, past their hooks, so one invalidation after the loop covers
// them all. The scaling, turning and matrix methods work the same way.
void RI_Polygon::translate_(double dx, double dy) {
    for (RI_Vec2* l = lverts->next.get(); l; l = l->next.get()) {
        l->x += dx;
        l->y += dy;
    }
    invalidate_lverts();
}

// Factors of opposite sign mirror the ring and turn its area negative; the raised zip_lverts makes
// validate_lverts reverse it later.
void RI_Polygon::scale_(double sx, double sy) {
    for (RI_Vec2* l = lverts->next.get(); l; l = l->next.get()) {
        l->x *= sx;
        l->y *= sy;
    }
    invalidate_lverts();
}

void RI_Polygon::rotate_(double s, double c) {
    for (RI_Vec2* l = lverts->next.get(); l; l = l->next.get()) {
        // Both old coordinates are kept because the second line still needs x after the first has
        // replaced it.
        const double x = l->x;
        const double y = l->y;
        l->x = x * c - y * s;
        l->y = y * c + x * s;
    }
    invalidate_lverts();
}

void RI_Polygon::transform_(const rigid::geom::Mat23& m) {
    const geom::RI_Mat23& t = *m.ri_inner;
    for (RI_Vec2* l = lverts->next.get(); l; l = l->next.get()) {
        const double x = l->x;
        const double y = l->y;
        // The translation is part of the matrix, so the ring moves as well as changing shape.
        l->x = t.a * x + t.b * y + t.tx;
        l->y = t.c * x + t.d * y + t.ty;
    }
    invalidate_lverts();
}

core::Ref<rigid::shape::Shape> RI_Polygon::copy_() {
    // The copy is built from the public vertex list, which is made now if nobody has asked for it
    // yet.
    if (!wrap_lverts) getlverts();
    return core::make<rigid::shape::Polygon>(core::Value(wrap_lverts));
}

core::Ref<rigid::shape::Shape> RI_Polygon::wrapper() {
    // Handing back the existing public polygon keeps one public object per record.
    if (outer) return core::Ref<rigid::shape::Shape>(outer);
    return core::make<rigid::shape::Polygon>(this);
}

}  // namespace rigid_impl::shape

CORE_DEFINE_CLASS(rigid_impl::shape::RI_Polygon, "rigid_impl.shape.RI_Polygon", rigid_impl::shape::RI_Shape,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::shape::RI_Polygon;
                      // Registered by member pointer, so reading a flag this way shows it as it
                      // lies and triggers no validation.
                      c.field("edgeCnt", &T::edgeCnt);
                      c.field("reverse_flag", &T::reverse_flag);
                      c.field("zip_lverts", &T::zip_lverts);
                      c.field("zip_laxi", &T::zip_laxi);
                      c.field("zip_gverts", &T::zip_gverts);
                      c.field("zip_gaxi", &T::zip_gaxi);
                      c.field("zip_valid", &T::zip_valid);
                      c.field("zip_sanitation", &T::zip_sanitation);
                  })
