#pragma once
// The public physics classes that the internals name but do not define.
//
// The public layer (src/rigid) sits above these internals, so the internals
// only forward-declare its classes. Code here that must make or read a public
// object does so through a template that is instantiated where the public
// class is complete (the public layer's own sources):
//
// - Shared enumeration values (RI_Flags): each public enumeration class is
//   default-constructible and derives from core::Object; its getters call
//   RI_Flags::obtain(RI_Flags::BodyType_STATIC) and so on.
// - Pooled public values (RI_PubPool): Vec2, Vec3 and GeomPoly derive from
//   core::Object and have a public field `T* ri_pool` (null while in use).
//   They are taken with RI_PubPool::poolVec2.take() (null when the pool is
//   empty: the caller then constructs one) and given back with
//   RI_PubPool::poolVec2.giveBack(obj). Nothing else touches `ri_pool`.
// - List views (RI_ListView): each public list class L derives from
//   core::Object, holds its view in `core::Ref<View> ri_inner` (a member the
//   internals can reach with L's header alone), and its constructor does
//   `ri_inner = core::make<View>(); ri_inner->outer = this;`. L's source
//   installs its maker at start-up: `RI_AT_STARTUP(View::ri_makeOuter =
//   [] { return core::make<L>(); })`; View::get uses it.

namespace rigid::geom {
class Vec2;
class Vec3;
class GeomPoly;
class RayResult;
class ConvexResult;
class Winding;
class Vec2List;
class RayResultList;
class GeomPolyList;
class ConvexResultList;
}  // namespace rigid::geom

namespace rigid::phys {
class Body;
class Compound;
class Interactor;
class BodyType;
class MassMode;
class InertiaMode;
class GravMassMode;
class BodyList;
class CompoundList;
class InteractorList;
}  // namespace rigid::phys

namespace rigid::shape {
class Shape;
class Edge;
class ShapeType;
class ValidationResult;
class ShapeList;
class EdgeList;
}  // namespace rigid::shape

namespace rigid::dynamics {
class Arbiter;
class Contact;
class InteractionGroup;
class ArbiterType;
class ArbiterList;
class ContactList;
class InteractionGroupList;
}  // namespace rigid::dynamics

namespace rigid::constraint {
class Constraint;
class ConstraintList;
}  // namespace rigid::constraint

namespace rigid::callbacks {
class CbType;
class Listener;
class CbEvent;
class InteractionType;
class PreFlag;
class ListenerType;
class CbTypeList;
class ListenerList;
}  // namespace rigid::callbacks

namespace rigid::space {
class Broadphase;
}  // namespace rigid::space
