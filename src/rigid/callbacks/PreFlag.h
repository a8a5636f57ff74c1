#pragma once
// A pre-handler's answer: accept or ignore the interaction, for as long as it
// lasts or for this step only.
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::callbacks {

class PreFlag : public rigid::util::SharedEnumeration<PreFlag> {
    CORE_CLASS(PreFlag)
public:
    PreFlag() = default;

    static core::Ref<PreFlag> get_ACCEPT();
    static core::Ref<PreFlag> get_IGNORE();
    static core::Ref<PreFlag> get_ACCEPT_ONCE();
    static core::Ref<PreFlag> get_IGNORE_ONCE();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::callbacks
