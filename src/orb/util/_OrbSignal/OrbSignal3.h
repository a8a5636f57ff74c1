#pragma once

#include "core/ClassInfo.h"
#include "core/Value.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/_OrbSignal/OrbSignalBase.h"

namespace orb::util::_OrbSignal {

// A signal whose listeners take three values, in order, passed through unchanged.
class OrbSignal3
    : public OrbSignalBase<FunctionValue<void(const core::Value&, const core::Value&, const core::Value&)>> {
    CORE_CLASS(OrbSignal3)
public:
    using Listener = FunctionValue<void(const core::Value&, const core::Value&, const core::Value&)>;

    OrbSignal3() { dispatch = Listener::method<&OrbSignal3::dispatch3>(this); }

    virtual void dispatch3(const core::Value& a, const core::Value& b, const core::Value& c) {
        dispatchToHandlers(a, b, c);
    }
};

}  // namespace orb::util::_OrbSignal
