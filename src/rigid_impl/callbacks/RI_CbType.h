#pragma once
// The internal record of a callback type: a tag that interactors and
// constraints carry and that listeners name in their options.
//
// Besides its id (unique among all callback types for the run; type lists
// everywhere are kept in ascending id order and compared by id) the record
// keeps the registries the callback machinery walks: the interned sets that
// contain the type, the interactors and constraints in a world that carry it,
// and the listeners of each kind that name it, each registry in listener
// order (higher precedence first, then the larger listener id).
//
// Four built-in types exist from program start, in this order: ANY_SHAPE (id
// 0), ANY_BODY (1), ANY_COMPOUND (2), ANY_CONSTRAINT (3). Every shape, body,
// compound and constraint made by its public constructor carries the one of
// its kind.
//
// Ownership: the record owns its lists and its public views. `outer` is a back
// pointer to the public type, cleared by the public type's destructor; a type
// whose public object is gone gets a new one from `wrapper`. Types are never
// pooled or destroyed while anything refers to them.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::callbacks {

class RI_CbType : public core::Object {
    CORE_CLASS(RI_CbType)
public:
    RI_CbType();
    ~RI_CbType() override;

    rigid::callbacks::CbType* outer = nullptr;
    core::Ref<core::Record> userData;
    int32_t id = 0;
    core::Ref<util::RIList_RI_CbSet> cbsets;
    core::Ref<util::RIList_RI_Interactor> interactors;
    core::Ref<rigid::phys::InteractorList> wrap_interactors;
    core::Ref<util::RIList_RI_Constraint> constraints;
    core::Ref<rigid::constraint::ConstraintList> wrap_constraints;
    core::Ref<util::RIList_RI_InteractionListener> listeners;
    core::Ref<util::RIList_RI_BodyListener> bodylisteners;
    core::Ref<util::RIList_RI_ConstraintListener> conlisteners;

    // The built-in types, made at program start (see ri_makeBuiltins).
    static core::Ref<rigid::callbacks::CbType> ANY_SHAPE;
    static core::Ref<rigid::callbacks::CbType> ANY_BODY;
    static core::Ref<rigid::callbacks::CbType> ANY_COMPOUND;
    static core::Ref<rigid::callbacks::CbType> ANY_CONSTRAINT;
    // Their internal records, for the model's constructors.
    static RI_CbType* anyShape();
    static RI_CbType* anyBody();
    static RI_CbType* anyCompound();
    static RI_CbType* anyConstraint();

    void addConstraint(constraint::RI_Constraint* c);
    void addInteractor(phys::RI_Interactor* i);
    void remConstraint(constraint::RI_Constraint* c);
    void remInteractor(phys::RI_Interactor* i);
    // The listener registries: insertion at the listener's place in listener
    // order, removal by identity, and the invalidation of the matching cache
    // of every set that holds this type (for interaction listeners, also of
    // every pair that holds such a set). No duplicate test.
    void addint(RI_InteractionListener* x);
    void removeint(RI_InteractionListener* x);
    void invalidateint();
    void addbody(RI_BodyListener* x);
    void removebody(RI_BodyListener* x);
    void invalidatebody();
    void addconstraint(RI_ConstraintListener* x);
    void removeconstraint(RI_ConstraintListener* x);
    void invalidateconstraint();

    // The order of all type lists: by id.
    static bool setlt(const RI_CbType* a, const RI_CbType* b) noexcept { return a->id < b->id; }

    // The public type, made anew (bound to this record) when it has none.
    core::Ref<rigid::callbacks::CbType> wrapper();

    // Makes the four built-in types once, before any other type, whatever
    // the order in which the program's start-up code runs.
    static void ri_makeBuiltins();
};

}  // namespace rigid_impl::callbacks
