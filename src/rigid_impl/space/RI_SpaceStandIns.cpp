// Stand-ins for the operations the world calls on its arbiters and for the
// contact and fluid overlap generation, which are built apart. Until they
// join, pairs of shapes sense each other but never collide or flow: contact
// and flow generation answer "apart", so no collision or fluid arbiter is
// ever assigned, and the operations below that only such an arbiter runs
// stop the program. This file goes when the real operations join.
#include <cstdlib>

#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_FreeList.h"

namespace rigid_impl {
namespace dynamics {
void RI_Arbiter::lazyRetire(space::RI_Space* s, phys::RI_Body* b) {
    cleared = true;
    if (!b || b == b2) b1->arbiters->remove(this);
    if (!b || b == b1) b2->arbiters->remove(this);
    if (pair) {
        pair->arb = nullptr;
        pair = nullptr;
    }
    active = false;
    s->f_arbiters->modified = true;
}
static void supAssign(RI_Arbiter* a, shape::RI_Shape* s1, shape::RI_Shape* s2, int32_t id, int32_t di) {
    a->b1 = s1->body;
    a->ws1 = s1;
    a->b2 = s2->body;
    a->ws2 = s2;
    a->id = id;
    a->di = di;
    a->b1->arbiters->add(a);
    a->b2->arbiters->add(a);
    a->active = true;
    a->present = 0;
    a->cleared = a->sleeping = a->fresh = a->presentable = false;
}
static void supRetire(RI_Arbiter* a) {
    if (!a->cleared) {
        a->b1->arbiters->remove(a);
        a->b2->arbiters->remove(a);
        if (a->pair) {
            a->pair->arb = nullptr;
            a->pair = nullptr;
        }
    }
    a->b1 = a->b2 = nullptr;
    a->active = a->intchange = false;
}
void RI_SensorArbiter::assign(shape::RI_Shape* s1, shape::RI_Shape* s2, int32_t id, int32_t di) {
    supAssign(this, s1, s2, id, di);
}
void RI_SensorArbiter::retire() {
    supRetire(this);
    util::ri_pushFree(ri_pool, this);
}
void RI_ColArbiter::assign(shape::RI_Shape*, shape::RI_Shape*, int32_t, int32_t) { std::abort(); }
void RI_ColArbiter::free() {}
void RI_ColArbiter::retire() { std::abort(); }
bool RI_ColArbiter::preStep(double) { std::abort(); }
bool RI_ColArbiter::cleanupContacts() { std::abort(); }
void RI_ColArbiter::warmStart() { std::abort(); }
void RI_ColArbiter::applyImpulseVel() { std::abort(); }
void RI_ColArbiter::applyImpulsePos() { std::abort(); }
void RI_FluidArbiter::assign(shape::RI_Shape*, shape::RI_Shape*, int32_t, int32_t) { std::abort(); }
void RI_FluidArbiter::retire() { std::abort(); }
void RI_FluidArbiter::preStep(space::RI_Space*, double) { std::abort(); }
void RI_FluidArbiter::warmStart() { std::abort(); }
void RI_FluidArbiter::applyImpulseVel() { std::abort(); }
}  // namespace dynamics
namespace geom {
bool RI_Collide::contactCollide(shape::RI_Shape*, shape::RI_Shape*, dynamics::RI_ColArbiter*, bool) { return false; }
bool RI_Collide::flowCollide(shape::RI_Shape*, shape::RI_Shape*, dynamics::RI_FluidArbiter*) { return false; }
}  // namespace geom
}  // namespace rigid_impl
