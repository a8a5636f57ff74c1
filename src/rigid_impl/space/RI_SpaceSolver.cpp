// The solver phases of a step: the pre-step of constraints and arbiters, the
// sort of the collision arbiters between dynamic bodies, velocity
// integration, the warm start and velocity iterations, position integration
// with swept boxes (which also decides which bodies take part in the
// continuous pass), and the position iterations. The arithmetic of one
// arbiter is the arbiter's own (its preStep, and the packed rows its
// warmStart, applyImpulseVel and applyImpulsePos run, which the iterations
// here walk as arrays).
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

#include "core/Reserve.h"
#include "rigid/Config.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/constraint/RI_JointSteps.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_ContactOrder.h"
#include "rigid_impl/space/RI_ShapeSync.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_Prefetch.h"

namespace rigid_impl::space {

using util::RI_Flags;

namespace {

bool accepted(const dynamics::RI_Arbiter* arb) {
    return arb->active && (arb->immState & RI_Flags::id_ImmState_ACCEPT) != 0;
}

// The head of a body that the contact rows read and write, from its
// velocities to the stamp of its last push.
void prefetchSolverHead(const phys::RI_Body* body) noexcept { util::ri_prefetchBytes(&body->velx, &body->movedAt); }

// The node `places` after `node`, or null.
template <class Node>
Node* nodeAfter(Node* node, int places) noexcept {
    for (int i = 0; i < places && node; ++i) node = node->next;
    return node;
}

void keepForSort(RI_SortKeys&, const dynamics::RI_Arbiter*, bool) {}

// `early`: the narrow phase pre-stepped the arbiter in this step, and kept
// the first contact's depth in the record.
void keepForSort(RI_SortKeys& keys, dynamics::RI_ColArbiter* arb, bool early) {
    keys.order.add(arb->active ? (early ? arb->prestepDepth : arb->oc1->dist) : 0.0, arb->active);
    keys.arbiters.push_back(arb);
}

}  // namespace

// Runs one solver step of every live constraint; a constraint that breaks
// leaves the live list (removed from its world or deactivated) and the walk
// goes on with the constraint after it.
template <class Op>
bool RI_Space::eachLiveConstraint(Op op) {
    bool broke = false;
    util::RINode_RI_Constraint* pre = nullptr;
    util::RINode_RI_Constraint* node = live_constraints->head;
    while (node) {
        constraint::RI_Constraint* con = node->elt.get();
        if (!op(con)) {
            pre = node;
            node = node->next;
            continue;
        }
        broke = true;
        core::Ref<constraint::RI_Constraint> held(con);
        node = live_constraints->erase(pre);
        con->broken();
        constraintCbBreak(con);
        if (con->removeOnBreak) {
            con->component->setSleeping(true);
            midstep = false;
            core::Ref<rigid::constraint::Constraint> shown(con->outer);
            if (con->compound)
                con->compound->wrap_constraints->remove(shown);
            else
                wrap_constraints->remove(shown);
            midstep = true;
        } else {
            con->active = false;
        }
        con->clearcache();
    }
    return broke;
}

void RI_Space::prestep(double dt) {
    eachLiveConstraint([dt](constraint::RI_Constraint* con) { return con->preStep(dt); });
    // The collision arbiters between dynamic bodies that stay on their list
    // are kept in list order for the contact sort that follows.
    auto walk = [this, dt](auto& list, bool sorted) {
        using Node = typename std::remove_reference_t<decltype(*list)>::Node;
        Node* pre = nullptr;
        Node* node = list->head;
        while (node) {
            const bool early = node->elt->prestepped;
            if (presteparb(node->elt.get(), dt, false)) {
                node = list->erase(pre);
            } else {
                if (sorted) keepForSort(sortKeys, node->elt.get(), early);
                pre = node;
                node = node->next;
            }
        }
    };
    sortKeys.order.clear();
    sortKeys.arbiters.clear();
    sortKeys.filled = sortcontacts;
    walk(c_arbiters_true, false);
    walk(c_arbiters_false, sortcontacts);
    walk(f_arbiters, false);
    walk(s_arbiters, false);
}

namespace {

// Collision arbiters a world makes room for per dynamic body: a box in a
// packed pile rests on two, and some touch a neighbour beside them too.
constexpr int64_t kRowsPerTwoBodies = 5;

}  // namespace

void RI_Space::reserveRows(int64_t bodies) {
    const auto room = static_cast<size_t>(bodies * kRowsPerTwoBodies / 2);
    core::reserveDoubling(velRows, room);
    core::reserveDoubling(posRows, room);
    core::reserveDoubling(posArbiters, room);
    core::reserveDoubling(sortKeys.arbiters, room);
    sortKeys.order.reserve(sortKeys.arbiters.capacity());
}

// The order is the one RI_ContactOrder defines, that of a bottom-up merge
// sort by first-contact depth. In a step it runs right after the pre-step,
// which left the list's arbiters and their keys in the sort's arrays;
// otherwise it gathers them here.
void RI_Space::sortContacts() {
    util::RIList_RI_ColArbiter& list = *c_arbiters_false;
    std::vector<dynamics::RI_ColArbiter*>& arbiters = sortKeys.arbiters;
    if (!sortKeys.filled || arbiters.size() != static_cast<size_t>(list.length)) {
        sortKeys.order.clear();
        arbiters.clear();
        for (util::RINode_RI_ColArbiter* node = list.head; node; node = node->next)
            keepForSort(sortKeys, node->elt.get(), false);
    }
    sortKeys.filled = false;
    assert(arbiters.size() == static_cast<size_t>(list.length));
    if (!list.head || !list.head->next) return;
    const std::span<const uint32_t> sorted = sortKeys.order.sort();
    // The arbiters move between the nodes, which keep their order: each
    // node's reference passes to the node that now holds its arbiter. The list's flags change as a relinking would
    // change them.
    size_t i = 0;
    for (util::RINode_RI_ColArbiter* node = list.head; node; node = node->next) {
        assert(node->elt.get() == arbiters[i]);
        (void)node->elt.detach();
        node->elt = core::Ref<dynamics::RI_ColArbiter>::adopt(arbiters[sorted[i++]]);
    }
    list.modified = true;
    list.pushmod = true;
}

void RI_Space::updateVel(double dt) {
    const double a = 1 - global_lin_drag * dt;
    const double b = 1 - global_ang_drag * dt;
    for (auto* node = live->head; node; node = node->next) {
        phys::RI_Body& o = *node->elt;
        if (o.smass != 0) {
            const double t = o.imass * dt;
            o.velx = t * (o.gravMass * gravityx + o.forcex) + o.velx * a;
            o.vely = t * (o.gravMass * gravityy + o.forcey) + o.vely * a;
        }
        if (o.sinertia != 0) {
            // An infinite mass pins the body where it is: its weight (infinite
            // too) turns it no more than it moves it.
            const double weight = std::isfinite(o.gravMass) ? o.gravMass : 0;
            const double arm = (o.worldCOMx - o.posx) * gravityy - (o.worldCOMy - o.posy) * gravityx;
            o.angvel = (arm * weight + o.torque) * dt * o.iinertia + o.angvel * b;
        }
    }
}

namespace {

// Fills the position rows anew in the order they are given; each row pairs
// with the row before it when that row is not the second of a pair and the
// two may be evaluated together.
class PosRowsAdded {
public:
    PosRowsAdded(util::RI_RowArray<dynamics::RI_PosRow>& rows, std::vector<dynamics::RI_ColArbiter*>& arbiters,
                 bool pairing)
        : rows(rows), arbiters(arbiters), pairing(pairing) {
        rows.clear();
        arbiters.clear();
    }

    void add(dynamics::RI_ColArbiter& arb) {
        dynamics::RI_PosRow& row = rows.emplace_back();
        row.load(arb);
        arbiters.push_back(&arb);
        if (open && rows.end()[-2].pairs(row)) {
            rows.end()[-2].pairsNext = true;
            open = false;
            ++pairs;
            return;
        }
        open = pairing;
    }

    int64_t pairs = 0;

private:
    util::RI_RowArray<dynamics::RI_PosRow>& rows;
    std::vector<dynamics::RI_ColArbiter*>& arbiters;
    bool pairing;
    // The last row may take the next as its second.
    bool open = false;
};

}  // namespace

// An arbiter joins the row of the arbiter before it when the two may be
// solved together (dynamics::RI_VelPair), and else starts a row of its own;
// a row left with one arbiter holds it in both lanes. A row is filled when
// it is complete, both lanes at once. The position rows are
// loaded in the same walk, while the arbiter and its contacts are at hand.
// With `warm`, each row runs its warm start as soon as it is complete: the
// loads read no velocity, so the impulses reach the bodies in row order as
// they would after the whole walk.
void RI_Space::loadVelRows(bool warm) {
    velRows.clear();
    PosRowsAdded added(posRows, posArbiters, posPairs);
    dynamics::RI_VelPair* open = nullptr;
    auto close = [warm, &open](dynamics::RI_ColArbiter& second) {
        open->load(*open->arbiter[0], second);
        if (warm) open->warmStart();
        open = nullptr;
    };
    auto add = [&](dynamics::RI_ColArbiter* a) {
        dynamics::RI_ColArbiter& arb = *a;
        if (!accepted(&arb)) return;
        added.add(arb);
        if (open && open->pairs(arb)) {
            close(arb);
            return;
        }
        if (open) close(*open->arbiter[0]);
        open = &velRows.emplace_back();
        open->open(arb);
    };
    // Ahead of the walk: the arbiter four places on, and the first contact's
    // solver terms and both bodies' solver heads of the one two places on
    // (figures: docs/PERFORMANCE.md, "Prefetch hints").
    for (auto* list : {c_arbiters_false.get(), c_arbiters_true.get()}) {
        auto* far = nodeAfter(list->head, 4);
        auto* near = nodeAfter(list->head, 2);
        for (auto* node = list->head; node; node = node->next) {
            if (far) {
                util::ri_prefetchRecord(far->elt.get());
                far = far->next;
            }
            if (near) {
                const dynamics::RI_ColArbiter& arb = *near->elt;
                if (arb.c1) util::ri_prefetchRecord(arb.c1);
                prefetchSolverHead(arb.b1);
                prefetchSolverHead(arb.b2);
                near = near->next;
            }
            add(node->elt.get());
        }
    }
    if (open) close(*open->arbiter[0]);
    posRowPairs = added.pairs;
    posRowsCurrent = true;
}

void RI_Space::storeVelRows() {
    for (const dynamics::RI_VelPair& row : velRows) row.store();
}

void RI_Space::loadPosRows() {
    PosRowsAdded added(posRows, posArbiters, posPairs);
    for (auto* list : {c_arbiters_false.get(), c_arbiters_true.get()})
        for (auto* node = list->head; node; node = node->next)
            if (accepted(node->elt.get())) added.add(*node->elt);
    posRowPairs = added.pairs;
}

void RI_Space::storePosRows() {
    for (size_t i = 0; i < posRows.size(); ++i) posRows[i].store(*posArbiters[i]);
}

// The velocity rows are loaded here, after the sort, and warm-started as
// they are loaded; they are stored back at the end of the velocity
// iterations.
void RI_Space::warmStart() {
    for (auto* node = f_arbiters->head; node; node = node->next)
        if (accepted(node->elt.get())) node->elt->warmStart();
    loadVelRows(true);
    for (auto* node = live_constraints->head; node; node = node->next) node->elt->warmStart();
}

void RI_Space::iterateVel(int32_t times) {
    for (int32_t i = 0; i < times; ++i) {
        for (auto* node = f_arbiters->head; node; node = node->next) {
            dynamics::RI_FluidArbiter* f = node->elt.get();
            if (accepted(f) && !f->nodrag) f->applyImpulseVel();
        }
        if (eachLiveConstraint([](constraint::RI_Constraint* con) { return constraint::ri_jointVelStep(con); })) {
            storeVelRows();
            loadVelRows(false);
        }
        for (dynamics::RI_VelPair& row : velRows) row.applyImpulse();
    }
    storeVelRows();
}

namespace {

// The shape's box at the body's present pose, written over its cached world
// data without touching the validity flags. A circle's is a few lines, kept
// where the position update's walk can inline them.
void posePolygonBox(const phys::RI_Body& o, shape::RI_Shape& s);

void poseBox(const phys::RI_Body& o, shape::RI_Shape& s) {
    if (!s.isCircle()) {
        posePolygonBox(o, s);
        return;
    }
    geom::RI_AABB& box = *s.aabb;
    const double x = o.posx + o.axisy * s.localCOMx - o.axisx * s.localCOMy;
    const double y = o.posy + o.axisx * s.localCOMx + o.axisy * s.localCOMy;
    s.worldCOMx = x;
    s.worldCOMy = y;
    const double r = s.circle->radius;
    box.minx = x - r;
    box.miny = y - r;
    box.maxx = x + r;
    box.maxy = y + r;
}

void posePolygonBox(const phys::RI_Body& o, shape::RI_Shape& s) {
    geom::RI_AABB& box = *s.aabb;
    shape::RI_Polygon& p = *s.polygon;
    bool firstVertex = true;
    const auto vertex = [&o, &box, &firstVertex](const geom::RI_Vec2* l, geom::RI_Vec2* g) {
        g->x = o.posx + o.axisy * l->x - o.axisx * l->y;
        g->y = o.posy + o.axisx * l->x + o.axisy * l->y;
        if (firstVertex) {
            box.minx = box.maxx = g->x;
            box.miny = box.maxy = g->y;
            firstVertex = false;
            return;
        }
        if (g->x < box.minx) box.minx = g->x;
        if (g->x > box.maxx) box.maxx = g->x;
        if (g->y < box.miny) box.miny = g->y;
        if (g->y > box.maxy) box.maxy = g->y;
    };
    // A box keeps its four vertices at hand.
    if (p.quadVerts[0]) {
        for (int k = 0; k < 4; ++k) vertex(p.quadLocal[k], p.quadVerts[k]);
        return;
    }
    geom::RI_Vec2* g = p.gverts->next.get();
    for (geom::RI_Vec2* l = p.lverts->next.get(); l && g; l = l->next.get(), g = g->next.get()) vertex(l, g);
}

void growBox(geom::RI_AABB& box, double minx, double miny, double maxx, double maxy) {
    if (minx < box.minx) box.minx = minx;
    if (miny < box.miny) box.miny = miny;
    if (maxx > box.maxx) box.maxx = maxx;
    if (maxy > box.maxy) box.maxy = maxy;
}

}  // namespace

void RI_Space::updatePos(double dt) {
    const double wrap = 2 * 3.141592653589793 / dt;
    const double linear = rigid::Config::staticCCDLinearThreshold;
    const double angular = rigid::Config::staticCCDAngularThreshold;
    auto integrate = [&](phys::RI_Body* body) {
        phys::RI_Body& o = *body;
        o.pre_posx = o.posx;
        o.pre_posy = o.posy;
        o.pre_rot = o.rot;
        o.sweepTime = 0;
        // The remainder of a smaller magnitude is the number itself.
        o.sweep_angvel = std::fabs(o.angvel) < wrap ? o.angvel : std::fmod(o.angvel, wrap);
        o.sweepIntegrate(dt);
        const double v2 = (o.velx * o.velx + o.vely * o.vely) * dt * dt;
        const double w2 = o.angvel * o.angvel * dt * dt;
        const double linearLimit = linear * o.sweepRadius;
        if (o.disableCCD || (v2 <= linearLimit * linearLimit && w2 <= angular * angular && !o.isKinematic())) {
            o.sweepFrozen = true;
            o.bullet = false;
            return;
        }
        const double s = std::fabs(o.sweep_angvel);
        for (auto* sn = o.shapes->head; sn; sn = sn->next) {
            shape::RI_Shape& shape = *sn->elt;
            const geom::RI_AABB& box = *shape.aabb;
            const double kminx = box.minx, kminy = box.miny, kmaxx = box.maxx, kmaxy = box.maxy;
            // At most 8 samples; none for a NaN, and none where the body does
            // not turn (the count would come to 0 or a NaN).
            int32_t n = 0;
            if (s != 0) {
                const double samples = shape.sweepCoef * s * dt * 0.008333333333333333;
                n = samples >= 8 ? 8 : samples >= 1 ? static_cast<int32_t>(samples) : 0;
            }
            o.sweepIntegrate(dt);
            poseBox(o, shape);
            growBox(*shape.aabb, kminx, kminy, kmaxx, kmaxy);
            for (int32_t i = 1; i < n; ++i) {
                o.sweepIntegrate(i * (s * dt / n) * (1 / s));
                const double gminx = box.minx, gminy = box.miny, gmaxx = box.maxx, gmaxy = box.maxy;
                poseBox(o, shape);
                growBox(*shape.aabb, gminx, gminy, gmaxx, gmaxy);
            }
            ri_syncShape(*bphase, &shape);
        }
        o.sweepFrozen = false;
        const double bulletLinear = rigid::Config::bulletCCDLinearThreshold * o.sweepRadius;
        const double bulletAngular = rigid::Config::bulletCCDAngularThreshold;
        if (o.isDynamic() && o.bulletEnabled &&
            (v2 > bulletLinear * bulletLinear || w2 > bulletAngular * bulletAngular))
            o.bullet = true;
        if (o.bullet) ++awakeBullets;
    };
    awakeBullets = 0;
    for (auto* node = live->head; node; node = node->next) integrate(node->elt.get());
    assert(kinematicsListed() && "the kinematic bodies are listed as the step began");
    for (phys::RI_Body* body : kinematicBodies) integrate(body);
}

void RI_Space::iteratePos(int32_t times) {
    // The rows loaded with the velocity rows hold, unless the continuous
    // pass renewed an arbiter since.
    if (!posRowsCurrent) loadPosRows();
    posRowsCurrent = false;
    // The rows are fresh: no row remembers an evaluation from before the
    // bodies were integrated; nor does a pivot, whose marks hold from
    // `since` on (a broken joint's callback may have moved anything, and
    // renews it with the rows).
    uint64_t clock = posClock + 1;
    uint64_t since = clock;
    // Soft and velocity-only joints take no position step, and nothing joins
    // the live list during the iterations: once a walk found no joint to
    // move, the later iterations need not walk it.
    bool positionJoints = true;
    for (int32_t i = 0; i < times; ++i) {
        // Every push advances the clock: an iteration that leaves it where
        // it was moved nothing, and every later one would find the same.
        const uint64_t iterationStart = clock;
        bool jointsStepped = false;
        // A program's own constraint may move any body, stamped or not:
        // after its step no mark holds.
        bool unnamedMoves = false;
        if (positionJoints && eachLiveConstraint([&](constraint::RI_Constraint* con) {
                if (con->velocity_ || !con->stiff) return false;
                jointsStepped = true;
                const bool broke = constraint::ri_jointPosStep(con, clock, since);
                if (con->kind == constraint::RI_JointKind::Other) unnamedMoves = true;
                if (broke || con->kind == constraint::RI_JointKind::Other) since = ++clock;
                return broke;
            })) {
            storePosRows();
            loadPosRows();
            since = ++clock;
        } else if (unnamedMoves) {
            for (dynamics::RI_PosRow& row : posRows) row.idleAt = 0;
        }
        positionJoints = jointsStepped;
        // A row whose bodies have not moved since it last found nothing to
        // correct would find nothing again. (A row that pushed has no record:
        // its bodies' stamps need not be read.) Two rows that pair and are
        // both due are evaluated at once; a push by the first does not touch
        // the bodies of the second.
        auto due = [](const dynamics::RI_PosRow& row) {
            return row.idleAt == 0 || std::max(row.a->movedAt, row.b->movedAt) >= row.idleAt;
        };
        dynamics::RI_PosRow* row = posRows.data();
        dynamics::RI_PosRow* const end = row + posRows.size();
        if (posRowPairs == 0) {
            for (; row != end; ++row)
                if (due(*row)) row->applyImpulse(clock);
            if (clock == iterationStart) break;
            continue;
        }
        // Evaluates the row at `row`, or the pair it starts, and gives the
        // row after them.
        auto evaluate = [&clock, &due](dynamics::RI_PosRow* row) {
            const bool first = due(*row);
            if (!row->pairsNext) {
                if (first) row->applyImpulse(clock);
                return row + 1;
            }
            dynamics::RI_PosRow& next = row[1];
            const bool second = due(next);
            if (first && second) {
                dynamics::RI_PosRow::applyPair(*row, next, clock);
            } else {
                if (first) row->applyImpulse(clock);
                if (second) next.applyImpulse(clock);
            }
            return row + 2;
        };
        // Both bodies' solver heads of the rows six places on (figures:
        // docs/PERFORMANCE.md, "Prefetch hints"); a pair asks for both its rows' at once.
        constexpr ptrdiff_t kAhead = 6;
        while (end - row > kAhead + 1) {
            for (const dynamics::RI_PosRow* ahead = row + kAhead; ahead <= row + kAhead + row->pairsNext; ++ahead) {
                prefetchSolverHead(ahead->a);
                prefetchSolverHead(ahead->b);
            }
            row = evaluate(row);
        }
        while (row != end) row = evaluate(row);
        if (clock == iterationStart) break;
    }
    posClock = clock;
    storePosRows();
}

}  // namespace rigid_impl::space
