#pragma once
// What happened: an interaction began, goes on or ended, a body or constraint woke
// or fell asleep, a constraint broke, or a pre-handler is asked.
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::callbacks {

class CbEvent : public rigid::util::SharedEnumeration<CbEvent> {
    CORE_CLASS(CbEvent)
public:
    CbEvent() = default;

    static core::Ref<CbEvent> get_BEGIN();
    static core::Ref<CbEvent> get_ONGOING();
    static core::Ref<CbEvent> get_END();
    static core::Ref<CbEvent> get_WAKE();
    static core::Ref<CbEvent> get_SLEEP();
    static core::Ref<CbEvent> get_BREAK();
    static core::Ref<CbEvent> get_PRE();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::callbacks
