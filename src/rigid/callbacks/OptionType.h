#pragma once
// A listener's option: the callback types an interactor or constraint must
// carry (`includes`, at least one of them) and must not carry (`excludes`,
// none of them) for the listener to hear about it. A body or constraint
// listener has one option, an interaction or pre listener two.
//
// A facade over rigid_impl::callbacks::RI_OptionType, which keeps both lists
// in ascending type id, merges additions (a type is in at most one list,
// once; including an excluded type only cancels the exclusion, and the
// reverse) and, while the option belongs to a listener in a world, hands
// every change to that listener so that its registration follows.
// `including` and `excluding` answer the option itself, so calls chain.
//
// Ownership: the option owns its twin; an option passed to several listener
// constructors is shared by them, not copied.

#include <string>

#include "../../rigid_impl/callbacks/RI_OptionType.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Value.h"
#include "rigid/callbacks/CbTypeList.h"

namespace rigid::callbacks {

class OptionType : public core::Object {
    CORE_CLASS(OptionType)
public:
    // Includes the types that `includes` names, then excludes those that
    // `excludes` names: a callback type, a type list or an array of types.
    explicit OptionType(const core::Value& includes = core::Value(), const core::Value& excludes = core::Value());
    // The public option of an engine twin that has none (RI_OptionType::wrapper).
    explicit OptionType(rigid_impl::callbacks::RI_OptionType* twin);
    ~OptionType() override;

    core::Ref<rigid_impl::callbacks::RI_OptionType> ri_inner;

    // Read-only views of the two lists, made on first read; later changes
    // show through them.
    core::Ref<CbTypeList> get_includes();
    core::Ref<CbTypeList> get_excludes();
    // Include or exclude the types that the value names (any other value
    // adds nothing); answer this option.
    core::Ref<OptionType> including(const core::Value& value);
    core::Ref<OptionType> excluding(const core::Value& value);

    // "@{" + the includes' text + " excluding " + the excludes' text + "}".
    std::string toString() const override;
};

}  // namespace rigid::callbacks
