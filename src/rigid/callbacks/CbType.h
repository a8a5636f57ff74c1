#pragma once
// A callback type: a tag that a program attaches to shapes, bodies, compounds
// and constraints (their `cbTypes` lists) and names in the options of its
// listeners; every event match is decided on the types the two sides carry.
//
// A facade over rigid_impl::callbacks::RI_CbType. Ids are unique among all
// callback types of the run and order the types; identity decides equality.
// The four built-in types exist from program start: ANY_SHAPE (id 0),
// ANY_BODY (1), ANY_COMPOUND (2) and ANY_CONSTRAINT (3); every shape, body,
// compound and constraint carries the one of its kind, and the first type a
// program makes has id 4.
//
// Ownership: the type owns its twin; types are never pooled.

#include <cstdint>
#include <string>

#include "../../rigid_impl/callbacks/RI_CbType.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid::phys {
class InteractorList;
}
namespace rigid::constraint {
class ConstraintList;
}

namespace rigid::callbacks {

class OptionType;

class CbType : public core::Object {
    CORE_CLASS(CbType)
public:
    // A new type with the next id.
    CbType();
    // The public object of an engine twin that has none (RI_CbType::wrapper).
    explicit CbType(rigid_impl::callbacks::RI_CbType* twin);
    ~CbType() override;

    core::Ref<rigid_impl::callbacks::RI_CbType> ri_inner;

    static core::Ref<CbType> get_ANY_BODY();
    static core::Ref<CbType> get_ANY_CONSTRAINT();
    static core::Ref<CbType> get_ANY_SHAPE();
    static core::Ref<CbType> get_ANY_COMPOUND();

    int32_t get_id() const;
    // The program's record of named fields, made empty on first request.
    core::Ref<core::Record> get_userData();
    // Read-only views of the interactors and constraints in a world that
    // carry this type (the most recent first).
    core::Ref<phys::InteractorList> get_interactors();
    core::Ref<constraint::ConstraintList> get_constraints();
    // A new listener option that includes this type, then the types that
    // `value` names (including) or excludes them (excluding).
    core::Ref<OptionType> including(const core::Value& value);
    core::Ref<OptionType> excluding(const core::Value& value);

    // "ANY_BODY", "ANY_SHAPE", "ANY_COMPOUND", "ANY_CONSTRAINT" for the
    // built-ins, else "CbType#" and the id.
    std::string toString() const override;
};

}  // namespace rigid::callbacks
