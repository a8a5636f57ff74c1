#include "rigid_impl/space/RI_SweepPhase.h"

#include <cassert>

#include "rigid/geom/Mat23.h"
#include "rigid/phys/BodyList.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

using util::RI_Flags;

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_SweepData::clearPool>()))

bool RI_SweepData::gt(const RI_SweepData& other) const noexcept { return aabb->minx > other.aabb->minx; }

void RI_SweepData::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

RI_SweepPhase::RI_SweepPhase(RI_Space* owner) {
    space = owner;
    is_sweep = true;
    sweep = this;
}

RI_SweepPhase::~RI_SweepPhase() {
    // The world empties its broadphase (its `clear`) before it lets go of it.
    assert(!list && "a broadphase is cleared before it goes");
}

void RI_SweepPhase::__insert(shape::RI_Shape* shape) {
    RI_SweepData* entry = util::ri_takeFree(RI_SweepData::ri_pool);
    shape->sweep = entry;
    entry->shape = shape;
    entry->aabb = shape->aabb.get();
    entry->prev = nullptr;
    entry->next = list;
    if (list) list->prev = entry;
    list = entry;
}

void RI_SweepPhase::__remove(shape::RI_Shape* shape) {
    RI_SweepData* entry = shape->sweep;
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        list = entry->next;
    if (entry->next) entry->next->prev = entry->prev;
    shape->sweep = nullptr;
    entry->free();
    util::ri_pushFree(RI_SweepData::ri_pool, entry);
}

void RI_SweepPhase::__sync(shape::RI_Shape* shape) {
    if (!space->continuous) shape->validate_aabb();
}

void RI_SweepPhase::sync_broadphase() {
    space->validation();
    if (list) resort();
}

void RI_SweepPhase::sync_broadphase_fast() {
    if (list) resort();
}

void RI_SweepPhase::resort() noexcept {
    RI_SweepData* a = list->next;
    while (a) {
        RI_SweepData* const n = a->next;
        RI_SweepData* b = a->prev;
        if (!a->gt(*b)) {
            // Equal keys count as out of place: a passes its predecessor and
            // stops there, so two entries with one minimum x swap at every
            // re-sort (what keeps the order of equal keys from mattering).
            while (b->prev && b->prev->gt(*a)) b = b->prev;
            a->prev->next = a->next;
            if (a->next) a->next->prev = a->prev;
            if (b->prev) {
                a->prev = b->prev;
                b->prev = a;
                a->prev->next = a;
                a->next = b;
            } else {
                a->prev = nullptr;
                list = a;
                a->next = b;
                b->prev = a;
            }
        }
        a = n;
    }
}

void RI_SweepPhase::broadphase(RI_Space* world, bool discrete) {
    if (!list) return;
    resort();
    for (RI_SweepData* d1 = list; d1->next; d1 = d1->next) {
        shape::RI_Shape* s1 = d1->shape;
        phys::RI_Body* b1 = s1->body;
        const double maxx = d1->aabb->maxx;
        for (RI_SweepData* d2 = d1->next; d2; d2 = d2->next) {
            // Entries that merely touch d1 in x still pair with it.
            if (d2->aabb->minx > maxx) break;
            shape::RI_Shape* s2 = d2->shape;
            phys::RI_Body* b2 = s2->body;
            if (b2 == b1) continue;
            if (b1->type == RI_Flags::id_BodyType_STATIC && b2->type == RI_Flags::id_BodyType_STATIC) continue;
            if (b1->component->sleeping && b2->component->sleeping) continue;
            if (s2->aabb->miny > s1->aabb->maxy || s1->aabb->miny > s2->aabb->maxy) continue;
            const bool stat = b1->type != RI_Flags::id_BodyType_DYNAMIC || b2->type != b1->type;
            if (discrete)
                world->narrowPhase(s1, s2, stat, nullptr, false);
            else
                world->continuousEvent(s1, s2, stat, nullptr, false);
        }
    }
}

void RI_SweepPhase::clear() {
    while (list) {
        shape::RI_Shape* s = list->shape;
        s->removedFromSpace();
        __remove(s);
    }
}

}  // namespace rigid_impl::space
