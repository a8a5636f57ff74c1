// Emptying the physics engine's free lists: every list is empty afterwards,
// records in use go on working, and the lists are left alone while an
// operation that uses them runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid/dynamics/ContactList.h"
#include "rigid/dynamics/InteractionGroupList.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/ConvexResultList.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/MarchingSquares.h"
#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/phys/InteractorList.h"
#include "rigid/shape/EdgeList.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/util/ShapeDebug.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_InteractionFilter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_ConvexRayResult.h"
#include "rigid_impl/geom/RI_CutInt.h"
#include "rigid_impl/geom/RI_CutVert.h"
#include "rigid_impl/geom/RI_GeomPoly.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_GeomVertexIterator.h"
#include "rigid_impl/geom/RI_MarchPair.h"
#include "rigid_impl/geom/RI_MarchSpan.h"
#include "rigid_impl/geom/RI_Mat23.h"
#include "rigid_impl/geom/RI_PartitionPair.h"
#include "rigid_impl/geom/RI_PartitionVertex.h"
#include "rigid_impl/geom/RI_PartitionedPoly.h"
#include "rigid_impl/geom/RI_SimpleEvent.h"
#include "rigid_impl/geom/RI_SimpleSeg.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"
#include "rigid_impl/geom/RI_SimpleVert.h"
#include "rigid_impl/geom/RI_SimplifyP.h"
#include "rigid_impl/geom/RI_SimplifyV.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_FluidProperties.h"
#include "rigid_impl/phys/RI_Material.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Island.h"
#include "rigid_impl/space/RI_SweepPhase.h"
#include "rigid_impl/util/Hashable2_Boolfalse.h"
#include "rigid_impl/util/RINode.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "rigid_impl/util/RI_Set.h"
#include "support/FreshPhysics.h"
#include "support/physics/DebugCallRecorder.h"
#include "support/physics/DebugDrawScene.h"

namespace clear_object_pools_test {

using rigid::util::ShapeDebug;
using namespace rigid_impl;

// The tests fill the engine's free lists by running real work, call
// ShapeDebug::clearObjectPools(), and look at the lists directly. fillTheFreeLists() does the work
// and everyPool() gives one probe for each list, which reads the live list whenever it is asked,
// so the same probes serve before and after clearing. The lists are static and shared by all
// worlds, which is why clearing while one is in use has to be refused with core::Error. The other
// tests check that refusal in a step, a draw and a polygon run, and that a world moves the same
// with or without clearing.
class ClearObjectPoolsTest : public testsupport::FreshPhysics {};

// Hides the kind of list behind one question, so raw heads, strong references, address stacks and
// value pools can sit in one vector. The name serves for failure messages and for picking out the
// polygon toolkit's lists.
struct Pool {
    const char* name;
    std::function<bool()> empty;
};

// A free list by its head: a raw pointer or a strong reference.
template <class Head>
Pool headPool(const char* name, Head& head) {
    // Captures the head by reference, not its value at this moment, so the answer follows later
    // changes. That is sound only for heads that outlive the probe, such as the static ones passed
    // in everyPool().
    return {name, [&head] { return !head; }};
}
// An address stack has no head to test for null, so this overload looks at its count. It is the
// more specialised template, so overload resolution picks it over the one above without a
// different name at the call.
template <class R>
Pool headPool(const char* name, util::RI_AddressStack<R>& stack) {
    return {name, [&stack] { return stack.size == 0; }};
}
// Pools of public values answer for themselves through empty(), so the probe does not depend on
// how they store their records.
template <class T>
Pool valuePool(const char* name, util::RI_ValuePool<T>& pool) {
    return {name, [&pool] { return pool.empty(); }};
}

// The engine's free lists, by the part of the engine that owns them: the
// public iterators, the list nodes, the sets and pooled public values, the
// geometry records, the broadphase, the step, the callbacks and the polygon
// toolkit (97 lists), and last the two lists of ray and convex cast results
// and the records of polygons the toolkit hands out.
std::vector<Pool> everyPool() {
    using util::RI_Set;
    using util::RINode;
    // A free list missing here goes unchecked, so a new one needs an entry. Names matter too: the
    // first test searches them for the toolkit's record names, so "RINode_RI_CutVert" and
    // "RI_CutVert" both count as lists that must hold something after the fill.
    return {
        headPool("ConstraintIterator", rigid::constraint::ConstraintIterator::ri_pool),
        headPool("InteractorIterator", rigid::phys::InteractorIterator::ri_pool),
        headPool("BodyIterator", rigid::phys::BodyIterator::ri_pool),
        headPool("CompoundIterator", rigid::phys::CompoundIterator::ri_pool),
        headPool("ListenerIterator", rigid::callbacks::ListenerIterator::ri_pool),
        headPool("CbTypeIterator", rigid::callbacks::CbTypeIterator::ri_pool),
        headPool("ConvexResultIterator", rigid::geom::ConvexResultIterator::ri_pool),
        headPool("GeomPolyIterator", rigid::geom::GeomPolyIterator::ri_pool),
        headPool("Vec2Iterator", rigid::geom::Vec2Iterator::ri_pool),
        headPool("RayResultIterator", rigid::geom::RayResultIterator::ri_pool),
        headPool("ShapeIterator", rigid::shape::ShapeIterator::ri_pool),
        headPool("EdgeIterator", rigid::shape::EdgeIterator::ri_pool),
        headPool("ContactIterator", rigid::dynamics::ContactIterator::ri_pool),
        headPool("ArbiterIterator", rigid::dynamics::ArbiterIterator::ri_pool),
        headPool("InteractionGroupIterator", rigid::dynamics::InteractionGroupIterator::ri_pool),

        headPool("RINode_RI_CbType", RINode<callbacks::RI_CbType>::ri_pool),
        headPool("RINode_RI_CallbackSet", RINode<space::RI_CallbackSet>::ri_pool),
        headPool("RINode_RI_Shape", RINode<shape::RI_Shape>::ri_pool),
        headPool("RINode_RI_Body", RINode<phys::RI_Body>::ri_pool),
        headPool("RINode_RI_Constraint", RINode<constraint::RI_Constraint>::ri_pool),
        headPool("RINode_RI_Compound", RINode<phys::RI_Compound>::ri_pool),
        headPool("RINode_RI_Arbiter", RINode<dynamics::RI_Arbiter>::ri_pool),
        headPool("RINode_RI_InteractionListener", RINode<callbacks::RI_InteractionListener>::ri_pool),
        headPool("RINode_RI_CbSet", RINode<callbacks::RI_CbSet>::ri_pool),
        headPool("RINode_RI_Interactor", RINode<phys::RI_Interactor>::ri_pool),
        headPool("RINode_RI_BodyListener", RINode<callbacks::RI_BodyListener>::ri_pool),
        headPool("RINode_RI_CbSetPair", RINode<callbacks::RI_CbSetPair>::ri_pool),
        headPool("RINode_RI_ConstraintListener", RINode<callbacks::RI_ConstraintListener>::ri_pool),
        headPool("RINode_RI_CutInt", RINode<geom::RI_CutInt>::ri_pool),
        headPool("RINode_RI_CutVert", RINode<geom::RI_CutVert>::ri_pool),
        headPool("RINode_RI_PartitionVertex", RINode<geom::RI_PartitionVertex>::ri_pool),
        headPool("RINode_RI_PartitionedPoly", RINode<geom::RI_PartitionedPoly>::ri_pool),
        headPool("RINode_RI_SimplifyP", RINode<geom::RI_SimplifyP>::ri_pool),
        headPool("RINode_RI_GeomVert", RINode<geom::RI_GeomVert>::ri_pool),
        headPool("RINode_RI_SimpleVert", RINode<geom::RI_SimpleVert>::ri_pool),
        headPool("RINode_RI_SimpleEvent", RINode<geom::RI_SimpleEvent>::ri_pool),
        headPool("RINode_RI_AABBPair", RINode<space::RI_AABBPair>::ri_pool),
        headPool("RINode_RI_Vec2", RINode<geom::RI_Vec2>::ri_pool),
        headPool("RINode_RI_Edge", RINode<shape::RI_Edge>::ri_pool),
        headPool("RINode_RI_AABBNode", RINode<space::RI_AABBNode>::ri_pool),
        headPool("RINode_RI_Component", RINode<space::RI_Component>::ri_pool),
        headPool("RINode_RI_InteractionGroup", RINode<dynamics::RI_InteractionGroup>::ri_pool),
        headPool("RINode_RI_ColArbiter", RINode<dynamics::RI_ColArbiter>::ri_pool),
        headPool("RINode_RI_FluidArbiter", RINode<dynamics::RI_FluidArbiter>::ri_pool),
        headPool("RINode_RI_SensorArbiter", RINode<dynamics::RI_SensorArbiter>::ri_pool),
        headPool("RINode_RI_Listener", RINode<callbacks::RI_Listener>::ri_pool),
        headPool("RINode_RI_ToiEvent", RINode<geom::RI_ToiEvent>::ri_pool),
        headPool("RINode_ConvexResult", RINode<rigid::geom::ConvexResult>::ri_pool),
        headPool("RINode_RI_GeomPoly", RINode<geom::RI_GeomPoly>::ri_pool),
        headPool("RINode_RayResult", RINode<rigid::geom::RayResult>::ri_pool),

        headPool("RI_Set_RI_Body", RI_Set<phys::RI_Body>::ri_pool),
        headPool("RI_Set_RI_CbSetPair", RI_Set<callbacks::RI_CbSetPair>::ri_pool),
        headPool("RI_Set_RI_PartitionPair", RI_Set<geom::RI_PartitionPair>::ri_pool),
        headPool("RI_Set_RI_PartitionVertex", RI_Set<geom::RI_PartitionVertex>::ri_pool),
        headPool("RI_Set_RI_SimpleVert", RI_Set<geom::RI_SimpleVert>::ri_pool),
        headPool("RI_Set_RI_SimpleSeg", RI_Set<geom::RI_SimpleSeg>::ri_pool),
        headPool("Hashable2_Boolfalse", util::Hashable2_Boolfalse::ri_pool),
        headPool("RI_Set_RI_CbSet", RI_Set<callbacks::RI_CbSet>::ri_pool),
        valuePool("poolGeomPoly", util::RI_PubPool::poolGeomPoly),
        valuePool("poolVec2", util::RI_PubPool::poolVec2),
        valuePool("poolVec3", util::RI_PubPool::poolVec3),

        headPool("RI_Material", phys::RI_Material::ri_pool),
        headPool("RI_FluidProperties", phys::RI_FluidProperties::ri_pool),
        headPool("RI_Mat23", geom::RI_Mat23::ri_pool),
        headPool("RI_Vec2", geom::RI_Vec2::ri_pool),
        headPool("RI_AABB", geom::RI_AABB::ri_pool),
        headPool("RI_Edge", shape::RI_Edge::ri_pool),

        headPool("RI_ToiEvent", geom::RI_ToiEvent::ri_pool),
        headPool("RI_SweepData", space::RI_SweepData::ri_pool),
        headPool("RI_AABBNode", space::RI_AABBNode::ri_pool),
        headPool("RI_AABBPair", space::RI_AABBPair::ri_pool),

        headPool("RI_Contact", dynamics::RI_Contact::ri_pool),
        headPool("RI_Island", space::RI_Island::ri_pool),
        headPool("RI_Component", space::RI_Component::ri_pool),
        headPool("RI_CallbackSet", space::RI_CallbackSet::ri_pool),
        headPool("RI_InteractionFilter", dynamics::RI_InteractionFilter::ri_pool),
        headPool("RI_SensorArbiter", dynamics::RI_SensorArbiter::ri_pool),
        headPool("RI_FluidArbiter", dynamics::RI_FluidArbiter::ri_pool),
        headPool("RI_ColArbiter", dynamics::RI_ColArbiter::ri_pool),

        headPool("RI_CbSetPair", callbacks::RI_CbSetPair::ri_pool),
        headPool("RI_Callback", callbacks::RI_Callback::ri_pool),
        headPool("RI_CbSet", callbacks::RI_CbSet::ri_pool),

        headPool("RI_GeomVert", geom::RI_GeomVert::ri_pool),
        headPool("RI_GeomVertexIterator", geom::RI_GeomVertexIterator::ri_pool),
        headPool("RI_CutVert", geom::RI_CutVert::ri_pool),
        headPool("RI_CutInt", geom::RI_CutInt::ri_pool),
        headPool("RI_PartitionPair", geom::RI_PartitionPair::ri_pool),
        headPool("RI_PartitionVertex", geom::RI_PartitionVertex::ri_pool),
        headPool("RI_PartitionedPoly", geom::RI_PartitionedPoly::ri_pool),
        headPool("RI_SimplifyV", geom::RI_SimplifyV::ri_pool),
        headPool("RI_SimplifyP", geom::RI_SimplifyP::ri_pool),
        headPool("RI_SimpleVert", geom::RI_SimpleVert::ri_pool),
        headPool("RI_SimpleSeg", geom::RI_SimpleSeg::ri_pool),
        headPool("RI_SimpleEvent", geom::RI_SimpleEvent::ri_pool),
        headPool("RI_MarchPair", geom::RI_MarchPair::ri_pool),
        headPool("RI_MarchSpan", geom::RI_MarchSpan::ri_pool),

        headPool("RI_ConvexRayResult rays", geom::RI_ConvexRayResult::rayPool),
        headPool("RI_ConvexRayResult casts", geom::RI_ConvexRayResult::convexPool),
        headPool("RI_GeomPoly", geom::RI_GeomPoly::ri_pool),
    };
}

// Walks an empty public list of each kind to its end, which gives its
// iterator back to the iterator's free list.
template <class... Lists>
void walkEmptyLists() {
    (core::make<Lists>()->iterator()->hasNext(), ...);
}

// The records of the sweep line over a polygon's edges, which no polygon
// operation takes any more: taken and given back here, with their sets and
// list nodes.
void fillTheSweepLists() {
    using namespace rigid_impl::geom;
    auto sweep = core::make<RI_SimpleSweep>();
    // Two edges that share the end b are enough: a to b, from (0, 0) to (2, 1), and c to b, from
    // (1, 3) to (2, 1). They meet only in b.
    RI_SimpleVert* a = RI_SimpleVert::get(0, 0);
    RI_SimpleVert* b = RI_SimpleVert::get(2, 1);
    RI_SimpleVert* c = RI_SimpleVert::get(1, 3);
    // Puts an entry in the vertex's own set of links, so the sets of vertices are used as well as
    // the vertices.
    a->links->insert(b);
    RI_SimpleSeg* s = RI_SimpleSeg::get(a, b);
    RI_SimpleSeg* t = RI_SimpleSeg::get(c, b);
    sweep->add(s);
    sweep->add(t);
    RI_SimpleEvent* e = RI_SimpleEvent::get(a);
    auto events = util::RI_Set_RI_SimpleEvent::take();
    // The order has to be set before the first insert, because the set places its entries by it.
    events->lt = util::RI_Set_RI_SimpleEvent::Lt::of<&RI_SimpleEvent::less_xy>();
    // The event remembers its node in the set, which lets remove_node() below take it out directly
    // instead of searching for it.
    e->node = events->insert(e);
    auto points = core::make<util::RIList_RI_SimpleVert>();
    // Adding to a list takes a list node and popping gives it back, so one add and one pop leave a
    // node on the free list of each kind.
    points->add(c);
    auto queue = core::make<util::RIList_RI_SimpleEvent>();
    queue->add(e);
    (void)points->pop_unsafe();
    (void)queue->pop_unsafe();
    // From here everything is undone in the opposite direction. The event leaves the set before
    // either goes back, since a record on a free list may be handed out again while a set still
    // points at it.
    events->remove_node(e->node);
    util::RI_Set_RI_SimpleEvent::giveBack(events);
    // The segments leave the sweep before they are given back, for the same reason.
    sweep->remove(t);
    sweep->remove(s);
    RI_SimpleEvent::giveBack(e);
    RI_SimpleSeg::giveBack(t);
    RI_SimpleSeg::giveBack(s);
    // The vertices go last, because the segments and the event were made from them.
    for (RI_SimpleVert* v : {c, b, a}) RI_SimpleVert::giveBack(v);
}

// Uses every part of the engine that keeps a free list, so that the lists
// hold released records: a stepped world with joints, queries and casts,
// every polygon operation, marching squares, and an iterator of every list.
void fillTheFreeLists() {
    using rigid::geom::GeomPoly;
    using rigid::geom::Vec2;
    // The scene is local, so the world and what it holds are released when this function returns,
    // and the caller sees the lists after that.
    testsupport::physics::DebugDrawScene scene;
    scene.step(90);
    // The walk must run until hasNext() is false: that is what returns the iterator, and leaving
    // the loop early would keep it out of its free list.
    for (auto it = scene.space->get_bodies()->iterator(); it->hasNext();) it->next();
    // A level ray through y = 300, heading in the direction of positive x. Each result is disposed
    // while the list is walked, which gives its record back.
    auto rays = scene.space->rayMultiCast(core::make<rigid::geom::Ray>(Vec2::get(0, 300), Vec2::get(1, 0)));
    for (auto it = rays->iterator(); it->hasNext();) it->next()->dispose();
    // Sweeps the first shape of one of the scene's bodies through 0.1 seconds of motion, to use
    // the convex cast and its own results.
    auto casts = scene.space->convexMultiCast(scene.bodies[12]->get_shapes()->at(0), 0.1);
    for (auto it = casts->iterator(); it->hasNext();) it->next()->dispose();
    // A comb: not convex, not monotone in y, and with edges to merge.
    auto comb = [] {
        std::vector<core::Value> points;
        // Each round adds one tooth, four units after the last: for i = 0 the points are (0, 0),
        // (1, 5), (2, 5.01) and (3, 0). With the two base points added after the loop the ring has
        // 18 vertices.
        for (int i = 0; i < 4; ++i) {
            points.push_back(Vec2::get(4 * i, 0));
            points.push_back(Vec2::get(4 * i + 1, 5));
            // The top of a tooth rises by only 0.01, far below the tolerance of 0.5 given to
            // simplify() later.
            points.push_back(Vec2::get(4 * i + 2, 5.01));
            points.push_back(Vec2::get(4 * i + 3, 0));
        }
        // Closes the ring under the teeth, from the right end back to the left.
        points.push_back(Vec2::get(16, -3));
        points.push_back(Vec2::get(0, -3));
        return core::make<GeomPoly>(core::Value(core::make<core::Array>(points)));
    };
    auto polygon = comb();
    // The answers of these two calls do not matter. They are made for the records they take and
    // give back.
    polygon->isSimple();
    polygon->isMonotone();
    // simplify() returns a polygon of its own, so disposing the result leaves the comb whole for
    // the calls that follow.
    polygon->simplify(0.5)->dispose();
    // All five results exist before the first is walked, so their records are in use at the same
    // time and the lists grow longer. The cut along y = 2 passes through all four teeth, which
    // reach from 0 to about 5.
    for (auto list :
         {polygon->simpleDecomposition(), polygon->monotoneDecomposition(), polygon->convexDecomposition(true),
          polygon->triangularDecomposition(true), polygon->cut(Vec2::get(-1, 2), Vec2::get(20, 2))})
        for (auto it = list->iterator(); it->hasNext();) it->next()->dispose();
    // Two crossing edges make the simple decomposition split the ring.
    auto bow = core::make<GeomPoly>(core::Value(core::make<core::Array>(
        std::vector<core::Value>{Vec2::get(0, 0), Vec2::get(4, 4), Vec2::get(4, 0), Vec2::get(0, 4)})));
    // The edges from (0, 0) to (4, 4) and from (4, 0) to (0, 4) cross at (2, 2), a point that is
    // not a vertex of the ring.
    for (auto it = bow->simpleDecomposition()->iterator(); it->hasNext();) it->next()->dispose();
    fillTheSweepLists();
    // Walks the vertices of the polygon itself, which uses a vertex iterator instead of the
    // iterator of a list.
    for (auto it = polygon->iterator(); it->hasNext();) it->next();
    // The smaller of the two values is negative inside either circle, so the outline is that of
    // their union. The radii are 2 and about 1.41 and the centres 3 apart, so the circles overlap.
    // The bounds of 8 by 6 with cells of 0.5 give a grid of 16 by 12.
    auto rings = rigid::geom::MarchingSquares::run(
        [](double x, double y) { return std::min(x * x + y * y - 4, (x - 3) * (x - 3) + y * y - 2); },
        core::make<rigid::geom::AABB>(-3, -3, 8, 6), Vec2::weak(0.5, 0.5), 2, nullptr, true);
    for (auto it = rings->iterator(); it->hasNext();) it->next()->dispose();
    // Only now may the comb go, as the operations above all read it.
    polygon->dispose();
    rigid::geom::Vec3::get(1, 2, 3)->dispose();
    // One list type for each iterator entry in everyPool(), so even the kinds of list that the
    // work above does not walk leave an iterator behind. Being empty, each ends at its first
    // hasNext().
    walkEmptyLists<rigid::constraint::ConstraintList, rigid::phys::InteractorList, rigid::phys::BodyList,
                   rigid::phys::CompoundList, rigid::callbacks::ListenerList, rigid::callbacks::CbTypeList,
                   rigid::geom::ConvexResultList, rigid::geom::GeomPolyList, rigid::geom::Vec2List,
                   rigid::geom::RayResultList, rigid::shape::ShapeList, rigid::shape::EdgeList,
                   rigid::dynamics::ContactList, rigid::dynamics::ArbiterList, rigid::dynamics::InteractionGroupList>();
}

TEST_F(ClearObjectPoolsTest, EveryFreeListIsEmptiedAndTheNextRequestMakesANewRecord) {
    // Has to come first: in a fresh engine the lists could be empty already, and clearing them
    // would prove nothing.
    fillTheFreeLists();
    std::vector<Pool> pools = everyPool();
    // The lists left empty hold records that only go back when a listener,
    // a material or an edge goes; the polygon toolkit's lists, with their
    // nodes and sets, all hold records to drop.
    const std::string toolkitRecords[] = {
        "GeomVert",  "CutVert",    "CutInt",    "PartitionPair", "PartitionVertex", "PartitionedPoly", "SimplifyV",
        "SimplifyP", "SimpleVert", "SimpleSeg", "SimpleEvent",   "MarchPair",       "MarchSpan"};
    int filled = 0;
    for (const Pool& p : pools) {
        filled += p.empty() ? 0 : 1;
        const std::string name = p.name;
        // A match anywhere in the name is enough, so one record name covers the record's own list,
        // its list nodes and its sets. "GeomVert" also matches "RI_GeomVertexIterator", which must
        // therefore be filled too.
        const bool toolkit = std::any_of(std::begin(toolkitRecords), std::end(toolkitRecords),
                                         [&name](const std::string& r) { return name.find(r) != std::string::npos; });
        if (toolkit) {
            // An EXPECT, not an ASSERT, so one run names each toolkit list that was left empty.
            EXPECT_FALSE(p.empty()) << name << " holds nothing to drop";
        }
    }
    // A lower bound instead of an exact number, since some lists may stay empty. It fails if the
    // fill stops reaching large parts of the engine.
    EXPECT_GT(filled, 70);
    auto released = rigid::geom::Vec2::get(1, 1);
    // Kept as a bare address for comparing. It is never followed, since the record may be gone
    // after the clearing.
    rigid::geom::Vec2* address = released.get();
    released->dispose();
    // Shows that dispose() put this very vector at the front of the pool, where the next request
    // would find it. Without that, the comparison after clearing would hold for no good reason.
    ASSERT_EQ(util::RI_PubPool::poolVec2.head(), address);
    // Drops the test's own reference, so it does not keep the record alive through the clearing.
    released = nullptr;
    ShapeDebug::clearObjectPools();
    for (const Pool& p : pools) EXPECT_TRUE(p.empty()) << p.name;
    // The pool no longer offers the old record, so a later request cannot be served with it.
    EXPECT_NE(util::RI_PubPool::poolVec2.head(), address);
    // Clearing lists that are already empty has to be harmless.
    ShapeDebug::clearObjectPools();
    for (const Pool& p : pools) EXPECT_TRUE(p.empty()) << p.name;
}

TEST_F(ClearObjectPoolsTest, AWorldKeepsSteppingAsIfNothingHappened) {
    // Two scenes built alike, with plain as the yardstick. They share the static free lists, so a
    // clearing also drops records that plain has released, and neither may depend on whether a
    // record is reused or new.
    testsupport::physics::DebugDrawScene plain, cleared;
    for (int i = 0; i < 120; ++i) {
        plain.step();
        cleared.step();
        // Clears between steps, when i is 0, 10 and so on up to 110, which makes 12 times in 120
        // steps. The world then has to go on with fresh records where it would have reused old
        // ones.
        if (i % 10 == 0) ShapeDebug::clearObjectPools();
    }
    // Compares hashes of the poses, with no tolerance: a small drift in one body is already a
    // failure.
    EXPECT_EQ(cleared.poseHash(), plain.poseHash());
}

TEST_F(ClearObjectPoolsTest, TheListsAreLeftAloneWhileAStepOrAWalkRuns) {
    // Declared before the scene and the drawer, so it is destroyed after both of them.
    testsupport::physics::DebugRecorderInstall install;
    testsupport::physics::DebugDrawScene scene;
    int refused = 0;
    // Catches the error itself, so the step that called it runs on to its end. A clearing that was
    // let through would leave the count as it was.
    auto handler = core::make<core::Function>([&refused](std::span<const core::Value>) {
        try {
            ShapeDebug::clearObjectPools();
        } catch (const core::Error&) {
            ++refused;
        }
        return core::Value();
    });
    auto listener = core::make<rigid::callbacks::InteractionListener>(
        rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_ANY(),
        core::Value(rigid::callbacks::CbType::get_ANY_BODY()), core::Value(rigid::callbacks::CbType::get_ANY_BODY()),
        handler);
    // Joins the space from the listener's side. The handler can run only for pairs that begin to
    // touch after this, so the steps come afterwards.
    listener->set_space(scene.space);
    scene.step(30);
    // Also shows that the handler was called at all, since the count grows nowhere else.
    EXPECT_GT(refused, 0);
    auto drawer = core::make<ShapeDebug>(640, 360);
    // Called while draw() is walking the space. Nothing is caught here, so the error has to travel
    // out through draw(), unlike in the handler above. The return is there for the type of the
    // function.
    drawer->colour = [](int32_t) -> int32_t {
        ShapeDebug::clearObjectPools();
        return 0;
    };
    EXPECT_THROW(drawer->draw(scene.space), core::Error);
    drawer->colour = nullptr;
    // A polygon operation draws on the lists too: an iso function that
    // empties them is refused, and the error comes out of the run.
    int isoCalls = 0;
    auto iso = [&isoCalls](double x, double y) {
        // Waits for the fifth call, when the run is well under way and has records in use. The
        // function is that of a circle of radius 1, which lies inside the bounds from (-2, -2) to
        // (2, 2).
        if (++isoCalls == 5) ShapeDebug::clearObjectPools();
        return x * x + y * y - 1;
    };
    EXPECT_THROW(rigid::geom::MarchingSquares::run(iso, core::make<rigid::geom::AABB>(-2, -2, 4, 4),
                                                   rigid::geom::Vec2::weak(0.5, 0.5), 2, nullptr, false),
                 core::Error);
    // Must succeed now. Two of the refusals left draw() and run() by an exception, so this fails
    // if either left the lists marked as in use.
    ShapeDebug::clearObjectPools();
    // The world still steps after the refusals and after the clearing that went through.
    scene.step(10);
}

}  // namespace clear_object_pools_test
