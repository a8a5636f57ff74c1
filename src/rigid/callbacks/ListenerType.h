#pragma once
// Which kind a listener is: body, constraint, interaction or pre listener.
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::callbacks {

class ListenerType : public rigid::util::SharedEnumeration<ListenerType> {
    CORE_CLASS(ListenerType)
public:
    ListenerType() = default;

    static core::Ref<ListenerType> get_BODY();
    static core::Ref<ListenerType> get_CONSTRAINT();
    static core::Ref<ListenerType> get_INTERACTION();
    static core::Ref<ListenerType> get_PRE();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::callbacks
