#pragma once

#include "core/ClassInfo.h"
#include "core/Value.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/_OrbSignal/OrbSignalBase.h"

namespace orb::util::_OrbSignal {

// A signal whose listeners take one value, passed through unchanged.
class OrbSignal1 : public OrbSignalBase<FunctionValue<void(const core::Value&)>> {
    CORE_CLASS(OrbSignal1)
public:
    using Listener = FunctionValue<void(const core::Value&)>;

    OrbSignal1() { dispatch = Listener::method<&OrbSignal1::dispatch1>(this); }

    virtual void dispatch1(const core::Value& a) { dispatchToHandlers(a); }
};

}  // namespace orb::util::_OrbSignal
