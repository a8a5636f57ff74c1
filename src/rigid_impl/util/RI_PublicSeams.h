#pragma once
// The public physics classes that the internals name but do not define.
//
// The public layer (src/rigid) sits above these internals, so the internals
// only forward-declare its classes. Code here that must make or read a public
// object does so through templates that are instantiated where the public
// class is complete, and makes it through the maker that the public class's
// source installs with RI_FACADE_MAKER (RI_Facade.h):
//
// - Twins and pooled values: the public class derives from
//   RI_Facade<Twin, Self> or RI_PooledFacade<Twin, Self>, whose `ri_inner`
//   (and `ri_pool`) the internals read and write. Pooled values are taken
//   with RI_PubPool::poolVec2.take() (null when the pool is empty: the caller
//   then makes one) and given back with RI_PubPool::poolVec2.giveBack(obj).
// - Shared enumeration values (RI_Flags): each public enumeration class is
//   default-constructible and derives from core::Object; its getters call
//   RI_Flags::obtain(RI_Flags::BodyType_STATIC) and so on.
// - List views (RI_ListView): each public list class L holds its view in
//   `ri_inner` and its constructor does `ri_inner = core::make<View>();
//   ri_inner->outer = this;`. View::get makes L through L's maker.

namespace rigid::geom {
class Vec2;
class Mat23;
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
class Material;
class FluidProperties;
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
class Circle;
class Polygon;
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
class InteractionFilter;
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
class InteractionListener;
class PreListener;
class BodyListener;
class ConstraintListener;
class OptionType;
class Callback;
class BodyCallback;
class ConstraintCallback;
class InteractionCallback;
class PreCallback;
}  // namespace rigid::callbacks

namespace rigid::space {
class Broadphase;
class Space;
}  // namespace rigid::space
