#pragma once
// The one table of the element types that the pooled lists are made for.
//
// Each row gives an element class's namespace and name; the table declares
// the class and, for each, the node and list names (RINode_X, RIList_X) and the
// name under which both are registered. Element classes that do not exist yet
// are only declared here; an instantiation of the node and list templates is
// made once the class exists (see RIListImpl.h).

#include "RI_PublicSeams.h"

// X(namespace, class name)
#define RI_POOLED_ELEMENT_TYPES(X)                   \
    X(rigid_impl::phys, RI_Body)                     \
    X(rigid_impl::phys, RI_Compound)                 \
    X(rigid_impl::shape, RI_Edge)                    \
    X(rigid_impl::phys, RI_Interactor)               \
    X(rigid_impl::shape, RI_Shape)                   \
    X(rigid_impl::geom, RI_Vec2)                     \
    X(rigid_impl::space, RI_AABBNode)                \
    X(rigid_impl::space, RI_AABBPair)                \
    X(rigid_impl::geom, RI_ToiEvent)                 \
    X(rigid_impl::dynamics, RI_Arbiter)              \
    X(rigid_impl::space, RI_CallbackSet)             \
    X(rigid_impl::dynamics, RI_ColArbiter)           \
    X(rigid_impl::space, RI_Component)               \
    X(rigid_impl::dynamics, RI_FluidArbiter)         \
    X(rigid_impl::dynamics, RI_InteractionGroup)     \
    X(rigid_impl::dynamics, RI_SensorArbiter)        \
    X(rigid_impl::callbacks, RI_BodyListener)        \
    X(rigid_impl::callbacks, RI_CbSet)               \
    X(rigid_impl::callbacks, RI_CbSetPair)           \
    X(rigid_impl::callbacks, RI_CbType)              \
    X(rigid_impl::callbacks, RI_ConstraintListener)  \
    X(rigid_impl::callbacks, RI_InteractionListener) \
    X(rigid_impl::callbacks, RI_Listener)            \
    X(rigid::geom, ConvexResult)                     \
    X(rigid::geom, RayResult)                        \
    X(rigid_impl::constraint, RI_Constraint)         \
    X(rigid_impl::geom, RI_CutInt)                   \
    X(rigid_impl::geom, RI_CutVert)                  \
    X(rigid_impl::geom, RI_GeomPoly)                 \
    X(rigid_impl::geom, RI_GeomVert)                 \
    X(rigid_impl::geom, RI_PartitionVertex)          \
    X(rigid_impl::geom, RI_PartitionedPoly)          \
    X(rigid_impl::geom, RI_SimpleEvent)              \
    X(rigid_impl::geom, RI_SimpleVert)               \
    X(rigid_impl::geom, RI_SimplifyP)

// Element types of the other generic families that are not list elements.
#define RI_OTHER_ELEMENT_TYPES(X)         \
    X(rigid_impl::geom, RI_SimpleSeg)     \
    X(rigid_impl::geom, RI_PartitionPair) \
    X(rigid_impl::geom, RI_MarchPair)     \
    X(rigid_impl::dynamics, RI_Contact)

#define RI_DECLARE_ELEMENT_CLASS(Ns, Name) \
    namespace Ns {                         \
    class Name;                            \
    }
RI_POOLED_ELEMENT_TYPES(RI_DECLARE_ELEMENT_CLASS)
RI_OTHER_ELEMENT_TYPES(RI_DECLARE_ELEMENT_CLASS)
#undef RI_DECLARE_ELEMENT_CLASS

namespace rigid_impl::util {

// The element class's own name, the last part of its dotted name; the
// generic classes are registered as "rigid_impl.util.RINode_" + value and so
// on. Tests that instantiate the templates over their own types specialise it.
template <class E>
struct RI_ElementName;

#define RI_DEFINE_ELEMENT_NAME(Ns, Name)            \
    template <>                                     \
    struct RI_ElementName<Ns::Name> {               \
        static constexpr const char* value = #Name; \
    };
RI_POOLED_ELEMENT_TYPES(RI_DEFINE_ELEMENT_NAME)
RI_OTHER_ELEMENT_TYPES(RI_DEFINE_ELEMENT_NAME)
#undef RI_DEFINE_ELEMENT_NAME

}  // namespace rigid_impl::util
