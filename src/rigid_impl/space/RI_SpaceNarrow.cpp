// The narrow phase: for one candidate pair of shapes, whether and how they
// interact (constraint ignore, interaction groups, then sensor, fluid and
// collision filters with the mass condition), the arbiter that carries the
// interaction from step to step, the geometric test, first contact and
// freshness, and the PRE pass, whose listeners decide whether the
// interaction is solved in this step. Also the interactor chains of two
// shapes below their most recent common compound.
#include <cassert>
#include <span>
#include <utility>

#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/PreCallback.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/constraint/RI_AngleJoint.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/constraint/RI_DistanceJoint.h"
#include "rigid_impl/constraint/RI_LineJoint.h"
#include "rigid_impl/constraint/RI_MotorJoint.h"
#include "rigid_impl/constraint/RI_PivotJoint.h"
#include "rigid_impl/constraint/RI_WeldJoint.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_IContact.h"
#include "rigid_impl/dynamics/RI_InteractionFilter.h"
#include "rigid_impl/dynamics/RI_InteractionGroup.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_InteractionTests.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"

namespace rigid_impl::space {

using dynamics::RI_Arbiter;
using util::RI_Flags;

namespace {

constexpr int32_t kNone = -1;
constexpr int32_t kFluid = 0;
constexpr int32_t kCollision = 1;
constexpr int32_t kSensor = 2;

// The shape and its body hold no group and the body belongs to no
// compound: the search for the shape's group then ends with none. Told by
// their flags, which lie on the lines the narrow phase reads of every pair
// (the groups and the compound link lie on lines it would read for these
// alone).
bool groupless(const shape::RI_Shape* s) noexcept {
    const phys::RI_Body* b = s->body;
    assert(s->ungrouped == !s->group && (!b || b->ungrouped == (!b->group && !b->compound)) &&
           "the group flags follow the groups and the compound");
    return s->ungrouped && b && b->ungrouped;
}

// Whether the joint joins the two bodies, as its `pair_exists` answers for
// their ids (two live bodies never share an id, so the records compare as
// their ids do), read straight from the two-body joints' fields.
template <class Joint>
bool joinsPair(const constraint::RI_Constraint* con, const phys::RI_Body* p, const phys::RI_Body* q) {
    const Joint* j = static_cast<const Joint*>(con);
    return (j->b1.get() == p && j->b2.get() == q) || (j->b1.get() == q && j->b2.get() == p);
}

bool joinsPair(constraint::RI_Constraint* con, const phys::RI_Body* p, const phys::RI_Body* q) {
    using constraint::RI_JointKind;
    switch (con->kind) {
        case RI_JointKind::Pivot:
            return joinsPair<constraint::RI_PivotJoint>(con, p, q);
        case RI_JointKind::Distance:
            return joinsPair<constraint::RI_DistanceJoint>(con, p, q);
        case RI_JointKind::Weld:
            return joinsPair<constraint::RI_WeldJoint>(con, p, q);
        case RI_JointKind::Line:
            return joinsPair<constraint::RI_LineJoint>(con, p, q);
        case RI_JointKind::Angle:
            return joinsPair<constraint::RI_AngleJoint>(con, p, q);
        case RI_JointKind::Motor:
            return joinsPair<constraint::RI_MotorJoint>(con, p, q);
        case RI_JointKind::Pulley:
        case RI_JointKind::Other:
            break;
    }
    return con->pair_exists(p->id, q->id);
}

// A constraint between the two bodies that asks them to ignore each other.
// Such a joint is listed on both bodies, so the shorter of the two lists is
// walked.
bool constraintIgnores(const phys::RI_Body* b1, const phys::RI_Body* b2) {
    const util::RIList_RI_Constraint* list = b1->constraints.get();
    if (b2->constraints->length < list->length) list = b2->constraints.get();
    for (auto* node = list->head; node; node = node->next) {
        constraint::RI_Constraint* con = node->elt.get();
        if (con->ignore && joinsPair(con, b1, b2)) return true;
    }
    return false;
}

// The groups of the two shapes, searched up their chains, meet at a group
// that ignores its members' interactions.
bool groupsIgnore(const shape::RI_Shape* s1, const shape::RI_Shape* s2) {
    // Most shapes belong to no group: the second is then not looked up.
    if (groupless(s1)) return false;
    dynamics::RI_InteractionGroup* g1 = s1->lookup_group();
    if (!g1) return false;
    dynamics::RI_InteractionGroup* g2 = s2->lookup_group();
    if (!g2) return false;
    while (g1 != g2) {
        if (g1->depth < g2->depth)
            g2 = g2->group.get();
        else
            g1 = g1->group.get();
        if (!g1 || !g2) return false;
    }
    return g1->ignore;
}

// The interaction code of two shapes on the given bodies as their groups
// and filters make it, before any joint between the bodies is asked.
inline int32_t filteredCode(const shape::RI_Shape* s1, const shape::RI_Shape* s2, const phys::RI_Body* b1,
                            const phys::RI_Body* b2) {
    // The shapes' flags follow every write of a word.
    assert(s1->filterPlain == s1->filter->plain() && s2->filterPlain == s2->filter->plain());
    assert(s1->sensorGroup == s1->filter->sensorGroup && s1->sensorMask == s1->filter->sensorMask &&
           s2->sensorGroup == s2->filter->sensorGroup && s2->sensorMask == s2->filter->sensorMask);
    if (!groupless(s1) && groupsIgnore(s1, s2)) return kNone;
    if (senses(s1, s2)) return kSensor;
    // Fluid and collision alike need a body an impulse can move: neither
    // filter is read for two that cannot move (two kinematic shots).
    if (!moveable(b1, b2)) return kNone;
    // Two filters of default words pass every test: neither is read.
    if (s1->filterPlain && s2->filterPlain) return s1->fluidEnabled || s2->fluidEnabled ? kFluid : kCollision;
    const dynamics::RI_InteractionFilter& f1 = *s1->filter;
    const dynamics::RI_InteractionFilter& f2 = *s2->filter;
    if ((s1->fluidEnabled || s2->fluidEnabled) && (f2.fluidGroup & f1.fluidMask) != 0 &&
        (f1.fluidGroup & f2.fluidMask) != 0)
        return kFluid;
    if ((f2.collisionGroup & f1.collisionMask) == 0 || (f1.collisionGroup & f2.collisionMask) == 0) return kNone;
    return kCollision;
}

// The interaction code of two shapes on the given bodies; inline in the
// narrow phase, which asks it for every candidate pair of every step. Every
// test is pure: the bodies' joints, the dearest, are walked only for a pair
// the groups and filters let interact.
inline int32_t interactionCode(const shape::RI_Shape* s1, const shape::RI_Shape* s2, const phys::RI_Body* b1,
                               const phys::RI_Body* b2) {
    const int32_t code = filteredCode(s1, s2, b1, b2);
    // The bodies' flags follow every edit of their constraint lists; a
    // joint of the two is listed on both.
    assert(b1->hasConstraints == !b1->constraints->empty() && b2->hasConstraints == !b2->constraints->empty());
    if (code != kNone && b1->hasConstraints && b2->hasConstraints && constraintIgnores(b1, b2)) return kNone;
    return code;
}

// The interaction code of a tree broadphase pair's shapes. The pair keeps
// what the bodies' joints answered until a joint list or ignore flag
// changes anywhere: a pair they keep apart reads nothing more, and one they
// let meet is not walked again. A pair's shapes keep their bodies for its
// life.
int32_t pairCode(RI_AABBPair* pair) {
    const shape::RI_Shape* s1 = pair->s1;
    const shape::RI_Shape* s2 = pair->s2;
    const phys::RI_Body* b1 = s1->body;
    const phys::RI_Body* b2 = s2->body;
    const bool known = pair->jointsAt == phys::RI_Body::jointsEdited;
    assert((!known || pair->jointsApart == constraintIgnores(b1, b2)) && "a pair's joint answer holds until an edit");
    if (known && pair->jointsApart) return kNone;
    const int32_t code = filteredCode(s1, s2, b1, b2);
    if (code == kNone || known || !b1->hasConstraints || !b2->hasConstraints) return code;
    pair->jointsApart = constraintIgnores(b1, b2);
    pair->jointsAt = phys::RI_Body::jointsEdited;
    return pair->jointsApart ? kNone : code;
}

}  // namespace

bool RI_Space::group_ignore(shape::RI_Shape* s1, shape::RI_Shape* s2) { return groupsIgnore(s1, s2); }

int32_t RI_Space::interactionType(shape::RI_Shape* s1, shape::RI_Shape* s2, phys::RI_Body* b1, phys::RI_Body* b2) {
    return interactionCode(s1, s2, b1, b2);
}

void RI_Space::MRCA_chains(shape::RI_Shape* s1, shape::RI_Shape* s2) {
    mrca1->clear();
    mrca2->clear();
    if (s1->cbSet) mrca1->add(s1);
    if (s1->body->cbSet) mrca1->add(s1->body);
    if (s2->cbSet) mrca2->add(s2);
    if (s2->body->cbSet) mrca2->add(s2->body);
    phys::RI_Compound* c1 = s1->body->compound;
    phys::RI_Compound* c2 = s2->body->compound;
    while (c1 != c2) {
        const int32_t d1 = c1 ? c1->depth : 0;
        const int32_t d2 = c2 ? c2->depth : 0;
        if (d1 < d2) {
            if (c2->cbSet) mrca2->add(c2);
            c2 = c2->compound;
        } else {
            if (c1->cbSet) mrca1->add(c1);
            c1 = c1->compound;
        }
    }
}

namespace {

// The PRE cache of a callback set, by the kind's bit.
int32_t& stateOf(RI_CallbackSet& set, int32_t kind) {
    return kind == RI_Arbiter::COL ? set.COLLISIONstate : kind == RI_Arbiter::SENSOR ? set.SENSORstate : set.FLUIDstate;
}
int32_t& stampOf(RI_CallbackSet& set, int32_t kind) {
    return kind == RI_Arbiter::COL ? set.COLLISIONstamp : kind == RI_Arbiter::SENSOR ? set.SENSORstamp : set.FLUIDstamp;
}

// The state bits of a pre-handler's answer; `current` for no answer.
int32_t answerState(const core::Value& answer, int32_t current) {
    core::Object* flag = answer.objectPtr();
    if (!flag) return current;
    if (flag == RI_Flags::PreFlag_ACCEPT.value.get())
        return RI_Flags::id_ImmState_ACCEPT | RI_Flags::id_ImmState_ALWAYS;
    if (flag == RI_Flags::PreFlag_ACCEPT_ONCE.value.get()) return RI_Flags::id_ImmState_ACCEPT;
    if (flag == RI_Flags::PreFlag_IGNORE.value.get())
        return RI_Flags::id_ImmState_IGNORE | RI_Flags::id_ImmState_ALWAYS;
    if (flag == RI_Flags::PreFlag_IGNORE_ONCE.value.get()) return RI_Flags::id_ImmState_IGNORE;
    return current;
}

}  // namespace

bool RI_Space::listensForPre() const noexcept {
    for (auto* node = listeners->head; node; node = node->next)
        if (node->elt->event == RI_Flags::id_CbEvent_PRE) return true;
    return false;
}

void RI_Space::prePass(RI_Arbiter* arb, int32_t kind, bool cont) {
    shape::RI_Shape* first = arb->ws1;
    shape::RI_Shape* second = arb->ws2;
    if (second->id < first->id) std::swap(first, second);
    MRCA_chains(first, second);
    // The handlers may run operations that refill the world's chain lists.
    preChain1.clear();
    preChain2.clear();
    for (auto* node = mrca1->head; node; node = node->next) preChain1.push_back(node->elt.get());
    for (auto* node = mrca2->head; node; node = node->next) preChain2.push_back(node->elt.get());

    bool impure = false;
    for (phys::RI_Interactor* i1 : preChain1) {
        for (phys::RI_Interactor* i2 : preChain2) {
            callbacks::RI_CbSetPair* pair = callbacks::RI_CbSetPair::lookup(i1->cbSet.get(), i2->cbSet.get());
            if (pair->listeners->empty()) continue;
            prelisteners->clear();
            bool any = false;
            util::RINode_RI_InteractionListener* tail = nullptr;
            for (auto* node = pair->listeners->head; node; node = node->next) {
                callbacks::RI_InteractionListener* x = node->elt.get();
                if (x->event != RI_Flags::id_CbEvent_PRE || (x->itype & kind) == 0) continue;
                tail = prelisteners->insert(tail, x);
                if (!x->pure) impure = true;
                if (x->itype == RI_Flags::id_InteractionType_ANY) any = true;
            }
            if (prelisteners->empty()) continue;

            RI_CallbackSet* cb = phys::RI_Interactor::get(i1, i2);
            if (cb &&
                ((stampOf(*cb, kind) == stamp && !cont) || (stateOf(*cb, kind) & RI_Flags::id_ImmState_ALWAYS) != 0)) {
                arb->immState = stateOf(*cb, kind);
                continue;
            }
            core::Ref<RI_CallbackSet> held;
            if (!cb) {
                held = RI_CallbackSet::get(i1, i2);
                cb = held.get();
                add_callbackset(cb);
            }
            stampOf(*cb, kind) = stamp;
            if (any) {
                cb->COLLISIONstamp = stamp;
                cb->SENSORstamp = stamp;
                cb->FLUIDstamp = stamp;
            }

            const bool wasActive = arb->active;
            arb->active = true;
            if (arb->colarb) arb->colarb->cleanupContacts();
            callbacks::RI_Callback& rec = *prerecord;
            rec.pre_arbiter = arb;
            rec.set = core::Ref<RI_CallbackSet>(cb);
            const core::Value argument(precb);
            for (auto* node = prelisteners->head; node; node = node->next) {
                core::Ref<callbacks::RI_InteractionListener> x(node->elt.get());
                rec.listener = core::Ref<callbacks::RI_Listener>(x.get());
                phys::RI_Interactor::int_callback(cb, x.get(), &rec);
                rec.pre_swapped = rec.int1.get() != i1;
                // A listener without a pre-handler gives no answer.
                core::Ref<core::Function> handler = x->handlerp;
                if (!handler) continue;
                arb->immState = answerState(handler->call(std::span<const core::Value>(&argument, 1)), arb->immState);
            }
            arb->active = wasActive;
            stateOf(*cb, kind) = arb->immState;
            if (any) {
                cb->COLLISIONstate = arb->immState;
                cb->SENSORstate = arb->immState;
                cb->FLUIDstate = arb->immState;
            }
        }
    }

    if (!impure || (arb->immState & RI_Flags::id_ImmState_ALWAYS) != 0) return;
    for (phys::RI_Body* b : {arb->b1, arb->b2}) {
        const bool follows = kind == RI_Arbiter::SENSOR ? !b->isStatic() : b->isDynamic();
        if (!follows || b->world) continue;
        b->component->waket = wakeStamp();
        if (b->isKinematic()) b->kinematicDelaySleep = true;
        if (b->component->sleeping) really_wake(b, false);
    }
}

namespace {

// The arbiter kinds, by what the narrow phase does with each.
template <class Kind>
Kind* takeArbiter() {
    return util::ri_takeFree(Kind::ri_pool);
}

// The second shape leads in the arbiters of the two: the lower type, then
// the lower id.
bool secondLeads(const shape::RI_Shape* s1, const shape::RI_Shape* s2) noexcept {
    return s2->type < s1->type || (s2->type == s1->type && s2->id < s1->id);
}

}  // namespace

RI_Arbiter* RI_Space::arbiterBetween(shape::RI_Shape* s1, shape::RI_Shape* s2) {
    const bool rev = secondLeads(s1, s2);
    shape::RI_Shape* lead = rev ? s2 : s1;
    shape::RI_Shape* partner = rev ? s1 : s2;
    phys::RI_Body* b1 = s1->body;
    phys::RI_Body* b2 = s2->body;
    const util::RIList_RI_Arbiter& list = b1->arbiters->length < b2->arbiters->length ? *b1->arbiters : *b2->arbiters;
    for (auto* node = list.head; node; node = node->next) {
        RI_Arbiter* a = node->elt.get();
        if (a->id == lead->id && a->di == partner->id) return a;
    }
    return nullptr;
}

// One shape pair on its way through the narrow phase's stages: the shapes
// as given, the one that leads the arbiter and its partner, the kind of
// arbiter their interaction makes, and the flags the step passed.
struct RI_Space::NarrowPair {
    shape::RI_Shape* s1;
    shape::RI_Shape* s2;
    shape::RI_Shape* lead;
    shape::RI_Shape* partner;
    int32_t kind;
    // The arbiter's first shape is the lead's partner.
    bool rev;
    bool stat;
    bool cont;
};

// Finds the arbiter the pair's shapes hold, keeps it if it is of the pair's
// kind (relisted when the pair's static flag changed) and else retires it
// and takes a new one. Answers what the narrow phase does next.
RI_Space::ArbiterFound RI_Space::findOrRecycleArbiter(NarrowPair& p, RI_Arbiter*& arb) {
    if (arb && arb->type == p.kind) {
        if (dynamics::RI_ColArbiter* col = arb->colarb) {
            p.rev = p.lead != col->s1;
            if (col->stat != p.stat) {
                if (!arb->sleeping) {
                    (col->stat ? c_arbiters_true : c_arbiters_false)->remove(col);
                    (p.stat ? c_arbiters_true : c_arbiters_false)->add(col);
                }
                col->stat = p.stat;
            }
        }
        return arb->stamp == stamp && !p.cont ? ArbiterFound::Current : ArbiterFound::Kept;
    }
    const bool replaces = arb != nullptr;
    // Two circles that hold no arbiter and lie apart would have one taken,
    // find no contact and give it back untouched but for its stamp and
    // static flag, which a taker writes first.
    if (!replaces && p.kind == RI_Arbiter::COL && p.lead->isCircle() && p.partner->isCircle() &&
        geom::RI_Collide::circlesApart(p.lead, p.partner))
        return ArbiterFound::None;
    if (replaces) arb->lazyRetire(this, nullptr);
    if (p.kind == RI_Arbiter::COL) {
        dynamics::RI_ColArbiter* col = takeArbiter<dynamics::RI_ColArbiter>();
        col->stat = p.stat;
        arb = col;
    } else if (p.kind == RI_Arbiter::SENSOR) {
        arb = takeArbiter<dynamics::RI_SensorArbiter>();
    } else {
        arb = takeArbiter<dynamics::RI_FluidArbiter>();
    }
    if (replaces) arb->intchange = true;
    return replaces ? ArbiterFound::Replaced : ArbiterFound::Made;
}

// The contact test of the pair's kind; a new arbiter that finds no contact
// goes back to its pool (false).
bool RI_Space::collidePair(const NarrowPair& p, RI_Arbiter* arb, bool made) {
    bool touching;
    if (p.kind == RI_Arbiter::COL)
        touching = geom::RI_Collide::contactCollide(p.lead, p.partner, arb->colarb, p.rev);
    else if (p.kind == RI_Arbiter::SENSOR)
        touching = geom::RI_Collide::testCollide(p.lead, p.partner);
    else
        touching = geom::RI_Collide::flowCollide(p.lead, p.partner, arb->fluidarb);
    if (touching || !made) return touching;
    if (dynamics::RI_ColArbiter* col = arb->colarb) {
        col->free();
        util::ri_pushFree(dynamics::RI_ColArbiter::ri_pool, col);
    } else if (dynamics::RI_SensorArbiter* sensor = arb->sensorarb) {
        util::ri_pushFree(dynamics::RI_SensorArbiter::ri_pool, sensor);
    } else {
        util::ri_pushFree(dynamics::RI_FluidArbiter::ri_pool, arb->fluidarb);
    }
    return false;
}

// A new arbiter takes its shapes and joins the world's list of its kind;
// `fresh` tells whether the pair begins touching in this step.
void RI_Space::listArbiter(const NarrowPair& p, RI_Arbiter* arb, ArbiterFound found) {
    if (found == ArbiterFound::Made || found == ArbiterFound::Replaced) {
        if (dynamics::RI_ColArbiter* col = arb->colarb) {
            col->assign(p.s1, p.s2, p.lead->id, p.partner->id);
            (col->stat ? c_arbiters_true : c_arbiters_false)->add(col);
        } else if (dynamics::RI_SensorArbiter* sensor = arb->sensorarb) {
            sensor->assign(p.s1, p.s2, p.lead->id, p.partner->id);
            s_arbiters->add(sensor);
        } else {
            arb->fluidarb->assign(p.s1, p.s2, p.lead->id, p.partner->id);
            f_arbiters->add(arb->fluidarb);
        }
        arb->fresh = found == ArbiterFound::Made;
    } else {
        arb->fresh = arb->up_stamp < core::wrapSub(stamp, 1) || (arb->endGenerated == stamp && p.cont);
    }
    arb->up_stamp = stamp;
}

// Wakes the sleeping bodies of an accepted arbiter that is not a sensor and
// puts a sleeping arbiter back on its list. Answers whether both bodies
// still sleep (a sensor, or a contact that a PRE listener ignored, wakes
// neither).
bool RI_Space::wakePair(RI_Arbiter* arb, int32_t kind) {
    // Whether each body sleeps, read once: only a wake changes it here. Read
    // from the bodies' copies, on the lines of their types, which the pair
    // pass has just read; the components lie on lines of their own.
    phys::RI_Body* w1 = arb->b1;
    phys::RI_Body* w2 = arb->b2;
    assert(w1->asleep == w1->component->sleeping && w2->asleep == w2->component->sleeping &&
           "a body's copy of its sleep state follows its component");
    bool asleep1 = w1->asleep;
    bool asleep2 = w2->asleep;
    if ((asleep1 || asleep2) && kind != RI_Arbiter::SENSOR && (arb->immState & RI_Flags::id_ImmState_ACCEPT) != 0) {
        const auto wake = [this](phys::RI_Body* b) {
            if (!b->isDynamic() || !b->component->sleeping || b->world) return;
            b->component->waket = wakeStamp();
            really_wake(b, false);
        };
        wake(w1);
        wake(w2);
        // Waking one may have woken the other's island too.
        asleep1 = w1->asleep;
        asleep2 = w2->asleep;
    }
    if (arb->sleeping) {
        arb->sleeping = false;
        if (dynamics::RI_ColArbiter* col = arb->colarb)
            (col->stat ? c_arbiters_true : c_arbiters_false)->add(col);
        else if (arb->sensorarb)
            s_arbiters->add(arb->sensorarb);
        else
            f_arbiters->add(arb->fluidarb);
    }
    return asleep1 && asleep2;
}

// The world's pre-step would run this arbiter's solver pre-step with what it
// reads unchanged: until then no handler runs, no body moves, changes speed
// or falls asleep, and nothing else reads or writes the arbiter's solver
// fields. It runs here, while the contacts just renewed are in the cache.
void RI_Space::prestepEarly(dynamics::RI_ColArbiter* col) {
    const bool none = col->preStep(pre_dt);
    col->prestepNone = none;
    col->prestepDepth = none ? 0.0 : col->oc1->dist;
    col->prestepped = true;
}

// The narrow phase of one shape pair, stage by stage: the filter, the
// arbiter found or recycled, the contact test, the arbiter listed, the PRE
// listeners, the wake, and the early pre-step.
//
// An arbiter enters its bodies' lists only here, and the pair pass is the
// only caller for the shapes of a tree broadphase pair, whose arbiter it
// keeps; any other call advances `looseMark`. So a pair whose `soleAt` is
// the mark knows that its shapes hold no arbiter but its own.
template <bool Paired>
RI_Arbiter* RI_Space::narrowPhaseWith(shape::RI_Shape* s1, shape::RI_Shape* s2, bool stat, RI_Arbiter* in_arb,
                                      bool cont, RI_AABBPair* pair) {
    if constexpr (!Paired) ++looseMark;
    int32_t code;
    if constexpr (Paired)
        code = pairCode(pair);
    else
        code = interactionCode(s1, s2, s1->body, s2->body);
    if (code == kNone) {
        // The arbiter given stays with the shapes, held by no pair.
        if constexpr (Paired)
            if (in_arb) pair->soleAt = 0;
        return nullptr;
    }

    // A pair keeps which shape leads: the shapes' ids lie on a line nothing
    // else here reads.
    bool rev;
    if constexpr (Paired) {
        if (pair->lead == 0) pair->lead = secondLeads(s1, s2) ? 2 : 1;
        rev = pair->lead == 2;
    } else {
        rev = secondLeads(s1, s2);
    }
    const int32_t kind = code == kCollision ? RI_Arbiter::COL
                         : code == kSensor  ? RI_Arbiter::SENSOR
                                            : RI_Arbiter::FLUID;
    NarrowPair p{s1, s2, rev ? s2 : s1, rev ? s1 : s2, kind, rev, stat, cont};

    RI_Arbiter* arb = in_arb;
    if (!arb) {
        if constexpr (Paired) {
            if (pair->soleAt != looseMark) arb = arbiterBetween(s1, s2);
        } else {
            arb = arbiterBetween(s1, s2);
        }
    }
    // From here on the shapes hold the arbiter returned and no other: one
    // of another kind is retired, and one that finds no contact goes back.
    if constexpr (Paired) pair->soleAt = looseMark;
    const ArbiterFound found = findOrRecycleArbiter(p, arb);
    if (found == ArbiterFound::None) return nullptr;
    if (found == ArbiterFound::Current) return arb;
    const bool made = found == ArbiterFound::Made || found == ArbiterFound::Replaced;

    arb->stamp = stamp;
    if (!collidePair(p, arb, made)) return made ? nullptr : arb;
    listArbiter(p, arb, found);

    if (arb->fresh || (arb->immState & RI_Flags::id_ImmState_ALWAYS) == 0) {
        arb->immState = RI_Flags::id_ImmState_ACCEPT;
        // With no PRE listener in the world the pass would find none to ask.
        if (preListening) prePass(arb, kind, cont);
    }

    // A listed arbiter between two sleeping bodies is taken off the lists by
    // the sweep at the end of the step.
    if (wakePair(arb, kind))
        sleepSweepDue = true;
    else if (kind == RI_Arbiter::COL && !cont && !preListening && !arb->cleared &&
             (arb->immState & RI_Flags::id_ImmState_ACCEPT) != 0)
        prestepEarly(arb->colarb);
    return arb;
}

RI_Arbiter* RI_Space::narrowPhase(shape::RI_Shape* s1, shape::RI_Shape* s2, bool stat, RI_Arbiter* in_arb, bool cont) {
    return narrowPhaseWith<false>(s1, s2, stat, in_arb, cont, nullptr);
}

RI_Arbiter* RI_Space::narrowPhaseOf(RI_AABBPair* pair, bool stat) {
    return narrowPhaseWith<true>(pair->s1, pair->s2, stat, pair->arb, false, pair);
}

}  // namespace rigid_impl::space
