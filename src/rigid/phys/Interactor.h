#pragma once
// The common public base of bodies, shapes and compounds: what can take part
// in an interaction. It gives each a unique id, a record of the program's own
// data, membership in an interaction group and the list of callback types
// that listeners match against.
//
// A facade over rigid_impl::phys::RI_Interactor (`ri_inner_i`), which holds
// everything; the kinds make their twin in their own constructors. An
// interactor is never made on its own.
//
// Ownership: the facade owns its twin; the twin's `outer_i` is a back pointer
// cleared by the destructor.

#include <cstdint>
#include <string>

#include "../../rigid_impl/phys/RI_Interactor.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/dynamics/InteractionGroup.h"

namespace rigid::shape {
class Shape;
}

namespace rigid::phys {

class Body;
class Compound;

class Interactor : public core::Object {
    CORE_CLASS(Interactor)
public:
    ~Interactor() override;

    core::Ref<rigid_impl::phys::RI_Interactor> ri_inner_i;

    int32_t get_id() const;
    // The same record on every read, made empty on the first.
    core::Ref<core::Record> get_userData();
    bool isShape() const;
    bool isBody() const;
    bool isCompound() const;
    // This object as its kind, or null for another kind.
    core::Ref<shape::Shape> get_castShape();
    core::Ref<Body> get_castBody();
    core::Ref<Compound> get_castCompound();
    // The interactor's own group (an owner's group is not reported here).
    core::Ref<dynamics::InteractionGroup> get_group();
    core::Ref<dynamics::InteractionGroup> set_group(const core::Ref<dynamics::InteractionGroup>& group);
    // The callback types, in ascending id order. Adding a type through this
    // list answers false although the type is added: the interactor inserts
    // it at its place itself.
    core::Ref<callbacks::CbTypeList> get_cbTypes();

    std::string toString() const override;

protected:
    Interactor() = default;
    // Raises core::Error naming the operation when the facade has no twin.
    rigid_impl::phys::RI_Interactor& twin() const;
};

}  // namespace rigid::phys
