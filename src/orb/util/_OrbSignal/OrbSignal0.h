#pragma once

#include "core/ClassInfo.h"
#include "core/Value.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/_OrbSignal/OrbSignalBase.h"

namespace orb::util::_OrbSignal {

// A signal whose listeners take no arguments, passed through unchanged.
class OrbSignal0 : public OrbSignalBase<FunctionValue<void()>> {
    CORE_CLASS(OrbSignal0)
public:
    using Listener = FunctionValue<void()>;

    OrbSignal0() { dispatch = Listener::method<&OrbSignal0::dispatch0>(this); }

    virtual void dispatch0() { dispatchToHandlers(); }
};

}  // namespace orb::util::_OrbSignal
