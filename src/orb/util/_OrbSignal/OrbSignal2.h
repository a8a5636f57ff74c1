#pragma once

#include "core/ClassInfo.h"
#include "core/Value.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/_OrbSignal/OrbSignalBase.h"

namespace orb::util::_OrbSignal {

// A signal whose listeners take two values, in order, passed through unchanged.
class OrbSignal2 : public OrbSignalBase<FunctionValue<void(const core::Value&, const core::Value&)>> {
    CORE_CLASS(OrbSignal2)
public:
    using Listener = FunctionValue<void(const core::Value&, const core::Value&)>;

    OrbSignal2() { dispatch = Listener::method<&OrbSignal2::dispatch2>(this); }

    virtual void dispatch2(const core::Value& a, const core::Value& b) { dispatchToHandlers(a, b); }
};

}  // namespace orb::util::_OrbSignal
