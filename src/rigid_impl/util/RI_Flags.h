#pragma once
// The physics engine's table of enumeration identities.
//
// Internally every enumeration is a plain Int id, stored and compared on hot
// paths (a body's type, a listener's event, an arbiter's type bits). Each
// value the public interface shows also has exactly one shared public object,
// made on first request and kept for the run, so public values compare by
// identity. Ids of different enumerations overlap; an id means something only
// together with the field that holds it.

#include <cstdint>

#include "RI_Facade.h"
#include "RI_PublicSeams.h"
#include "core/Object.h"

namespace rigid_impl::util {

// The storage of one shared value. Typed by the public class, which may be
// incomplete here; get() is only instantiated where it is complete.
class RI_SharedSlotBase {
public:
    constexpr explicit RI_SharedSlotBase(const char* className) noexcept : className(className) {}
    core::Ref<core::Object> value;
    // The public class, named in the error raised when it is not linked in.
    const char* className;
};

template <class T>
class RI_SharedSlot : public RI_SharedSlotBase {
public:
    using RI_SharedSlotBase::RI_SharedSlotBase;
    T* get() const noexcept { return static_cast<T*>(value.get()); }
};

// One line per shared value: X(public class, its namespace, VALUE).
#define RI_FLAGS_SHARED_VALUES(X)                        \
    X(GravMassMode, rigid::phys, DEFAULT)                \
    X(GravMassMode, rigid::phys, FIXED)                  \
    X(GravMassMode, rigid::phys, SCALED)                 \
    X(InertiaMode, rigid::phys, DEFAULT)                 \
    X(InertiaMode, rigid::phys, FIXED)                   \
    X(MassMode, rigid::phys, DEFAULT)                    \
    X(MassMode, rigid::phys, FIXED)                      \
    X(BodyType, rigid::phys, STATIC)                     \
    X(BodyType, rigid::phys, DYNAMIC)                    \
    X(BodyType, rigid::phys, KINEMATIC)                  \
    X(ListenerType, rigid::callbacks, BODY)              \
    X(PreFlag, rigid::callbacks, ACCEPT)                 \
    X(ListenerType, rigid::callbacks, CONSTRAINT)        \
    X(PreFlag, rigid::callbacks, IGNORE)                 \
    X(ListenerType, rigid::callbacks, INTERACTION)       \
    X(PreFlag, rigid::callbacks, ACCEPT_ONCE)            \
    X(ListenerType, rigid::callbacks, PRE)               \
    X(PreFlag, rigid::callbacks, IGNORE_ONCE)            \
    X(CbEvent, rigid::callbacks, BEGIN)                  \
    X(InteractionType, rigid::callbacks, COLLISION)      \
    X(CbEvent, rigid::callbacks, ONGOING)                \
    X(InteractionType, rigid::callbacks, SENSOR)         \
    X(CbEvent, rigid::callbacks, END)                    \
    X(InteractionType, rigid::callbacks, FLUID)          \
    X(CbEvent, rigid::callbacks, WAKE)                   \
    X(InteractionType, rigid::callbacks, ANY)            \
    X(CbEvent, rigid::callbacks, SLEEP)                  \
    X(CbEvent, rigid::callbacks, BREAK)                  \
    X(CbEvent, rigid::callbacks, PRE)                    \
    X(Winding, rigid::geom, UNDEFINED)                   \
    X(Winding, rigid::geom, CLOCKWISE)                   \
    X(Winding, rigid::geom, ANTICLOCKWISE)               \
    X(ValidationResult, rigid::shape, VALID)             \
    X(ValidationResult, rigid::shape, DEGENERATE)        \
    X(ValidationResult, rigid::shape, CONCAVE)           \
    X(ValidationResult, rigid::shape, SELF_INTERSECTING) \
    X(ShapeType, rigid::shape, CIRCLE)                   \
    X(ShapeType, rigid::shape, POLYGON)                  \
    X(Broadphase, rigid::space, DYNAMIC_AABB_TREE)       \
    X(Broadphase, rigid::space, SWEEP_AND_PRUNE)         \
    X(ArbiterType, rigid::dynamics, COLLISION)           \
    X(ArbiterType, rigid::dynamics, SENSOR)              \
    X(ArbiterType, rigid::dynamics, FLUID)

class RI_Flags final {
public:
    RI_Flags() = delete;

    // Raised while a shared value is being made; nothing tests it.
    static inline bool internal = false;

    static constexpr int32_t id_ImmState_ACCEPT = 1;
    static constexpr int32_t id_ImmState_IGNORE = 2;
    static constexpr int32_t id_ImmState_ALWAYS = 4;  // a bit, stored with ACCEPT or IGNORE
    static constexpr int32_t id_GravMassMode_DEFAULT = 0;
    static constexpr int32_t id_GravMassMode_FIXED = 1;
    static constexpr int32_t id_GravMassMode_SCALED = 2;
    static constexpr int32_t id_InertiaMode_DEFAULT = 0;
    static constexpr int32_t id_InertiaMode_FIXED = 1;
    static constexpr int32_t id_MassMode_DEFAULT = 0;
    static constexpr int32_t id_MassMode_FIXED = 1;
    static constexpr int32_t id_BodyType_STATIC = 1;
    static constexpr int32_t id_BodyType_DYNAMIC = 2;
    static constexpr int32_t id_BodyType_KINEMATIC = 3;
    static constexpr int32_t id_ListenerType_BODY = 0;
    static constexpr int32_t id_PreFlag_ACCEPT = 1;
    static constexpr int32_t id_ListenerType_CONSTRAINT = 1;
    static constexpr int32_t id_PreFlag_IGNORE = 2;
    static constexpr int32_t id_ListenerType_INTERACTION = 2;
    static constexpr int32_t id_PreFlag_ACCEPT_ONCE = 3;
    static constexpr int32_t id_ListenerType_PRE = 3;
    static constexpr int32_t id_PreFlag_IGNORE_ONCE = 4;
    static constexpr int32_t id_CbEvent_BEGIN = 0;
    static constexpr int32_t id_InteractionType_COLLISION = 1;
    static constexpr int32_t id_CbEvent_ONGOING = 6;  // listed second, numbered last
    static constexpr int32_t id_InteractionType_SENSOR = 2;
    static constexpr int32_t id_CbEvent_END = 1;
    static constexpr int32_t id_InteractionType_FLUID = 4;
    static constexpr int32_t id_CbEvent_WAKE = 2;
    static constexpr int32_t id_InteractionType_ANY = 7;  // COLLISION | SENSOR | FLUID
    static constexpr int32_t id_CbEvent_SLEEP = 3;
    static constexpr int32_t id_CbEvent_BREAK = 4;
    static constexpr int32_t id_CbEvent_PRE = 5;
    static constexpr int32_t id_Winding_UNDEFINED = 0;
    static constexpr int32_t id_Winding_CLOCKWISE = 1;
    static constexpr int32_t id_Winding_ANTICLOCKWISE = 2;
    static constexpr int32_t id_ValidationResult_VALID = 0;
    static constexpr int32_t id_ValidationResult_DEGENERATE = 1;
    static constexpr int32_t id_ValidationResult_CONCAVE = 2;
    static constexpr int32_t id_ValidationResult_SELF_INTERSECTING = 3;
    static constexpr int32_t id_ShapeType_CIRCLE = 0;
    static constexpr int32_t id_ShapeType_POLYGON = 1;
    static constexpr int32_t id_Broadphase_DYNAMIC_AABB_TREE = 0;
    static constexpr int32_t id_Broadphase_SWEEP_AND_PRUNE = 1;
    static constexpr int32_t id_ArbiterType_COLLISION = 1;
    static constexpr int32_t id_ArbiterType_SENSOR = 2;
    static constexpr int32_t id_ArbiterType_FLUID = 4;

#define RI_FLAGS_DECLARE_SLOT(Cls, Ns, VALUE) static inline RI_SharedSlot<Ns::Cls> Cls##_##VALUE{#Ns "::" #Cls};
    RI_FLAGS_SHARED_VALUES(RI_FLAGS_DECLARE_SLOT)
#undef RI_FLAGS_DECLARE_SLOT

    static constexpr int kSharedValueCount = 43;

    // The one way to a shared value: the slot's object, made on first request.
    // Every public getter, every `types` table and every internal user goes
    // through here, so two requests for one value answer the same object.
    // The object is made by the public class's maker (RI_Facade.h), so that
    // internal code asking for a value needs no link to the public layer.
    // Makers are installed while the program starts: internal code builds
    // its `types` tables on first use, not in its own static initialisers.
    template <class T>
    static T* obtain(RI_SharedSlot<T>& slot) {
        if (!slot.value) {
            struct Lower {
                ~Lower() { internal = false; }
            } lower;
            internal = true;
            slot.value = RI_Maker<T>::make(slot.className);
        }
        return slot.get();
    }

    // Every slot, in declaration order.
    static RI_SharedSlotBase* const* ri_slots() noexcept;

    // Empties every slot (tests only, through RI_Context::reset).
    static void ri_forgetSharedValues() noexcept;
};

}  // namespace rigid_impl::util
