// The generic containers made over the engine's element types.
//
// Each element type gets its node, list, set or grid classes here, once its
// class exists: include the class's header and add one line. Every line
// instantiates the templates, registers the classes under their dotted names
// and the free lists with RI_Context. The element types of the table in
// RI_ElementTypes.h that have no line here yet are declared but not made.
#include "rigid/geom/ConvexResult.h"
#include "rigid/geom/RayResult.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/callbacks/RI_Listener.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_InteractionGroup.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_CutInt.h"
#include "rigid_impl/geom/RI_CutVert.h"
#include "rigid_impl/geom/RI_GeomPoly.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_MarchPair.h"
#include "rigid_impl/geom/RI_PartitionPair.h"
#include "rigid_impl/geom/RI_PartitionVertex.h"
#include "rigid_impl/geom/RI_PartitionedPoly.h"
#include "rigid_impl/geom/RI_SimpleEvent.h"
#include "rigid_impl/geom/RI_SimpleSeg.h"
#include "rigid_impl/geom/RI_SimpleVert.h"
#include "rigid_impl/geom/RI_SimplifyP.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/util/RIArray2Impl.h"
#include "rigid_impl/util/RIListImpl.h"
#include "rigid_impl/util/RI_SetImpl.h"

// Pooled lists.
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_Vec2)
RI_INSTANTIATE_POOLED_LIST(rigid::geom::RayResult)
RI_INSTANTIATE_POOLED_LIST(rigid::geom::ConvexResult)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::phys::RI_Interactor)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::callbacks::RI_CbType)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::callbacks::RI_CbSet)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::callbacks::RI_InteractionListener)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::callbacks::RI_BodyListener)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::callbacks::RI_ConstraintListener)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::constraint::RI_Constraint)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::space::RI_CallbackSet)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::space::RI_AABBNode)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::shape::RI_Shape)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::shape::RI_Edge)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::phys::RI_Body)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::phys::RI_Compound)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::dynamics::RI_Arbiter)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::space::RI_AABBPair)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::space::RI_Component)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::dynamics::RI_ColArbiter)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::dynamics::RI_FluidArbiter)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::dynamics::RI_SensorArbiter)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::dynamics::RI_InteractionGroup)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::callbacks::RI_CbSetPair)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::callbacks::RI_Listener)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_ToiEvent)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_GeomPoly)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_GeomVert)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_PartitionVertex)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_PartitionedPoly)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_SimplifyP)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_CutInt)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_CutVert)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_SimpleVert)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::geom::RI_SimpleEvent)

// Red-black sets.
RI_INSTANTIATE_SET(rigid_impl::phys::RI_Body)
RI_INSTANTIATE_SET(rigid_impl::callbacks::RI_CbSet)
RI_INSTANTIATE_SET(rigid_impl::callbacks::RI_CbSetPair)
RI_INSTANTIATE_SET(rigid_impl::geom::RI_PartitionVertex)
RI_INSTANTIATE_SET(rigid_impl::geom::RI_PartitionPair)
RI_INSTANTIATE_SET(rigid_impl::geom::RI_SimpleVert)
RI_INSTANTIATE_SET(rigid_impl::geom::RI_SimpleSeg)
RI_INSTANTIATE_SET(rigid_impl::geom::RI_SimpleEvent)

// Grids.
RI_INSTANTIATE_ARRAY2(double)
RI_INSTANTIATE_ARRAY2(rigid_impl::geom::RI_GeomVert)
RI_INSTANTIATE_ARRAY2(rigid_impl::geom::RI_MarchPair)
