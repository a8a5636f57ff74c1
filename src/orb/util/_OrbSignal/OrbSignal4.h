/*
 * Gives the base signal's handler walk an entry point for four values. The constructor binds
 * dispatch to dispatch4, which passes its arguments to the walk.
 */
#pragma once

#include "core/ClassInfo.h"
#include "core/Value.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/_OrbSignal/OrbSignalBase.h"

namespace orb::util::_OrbSignal {

// A signal whose listeners take four values, in order, passed through unchanged.
class OrbSignal4
    : public OrbSignalBase<
          FunctionValue<void(const core::Value&, const core::Value&, const core::Value&, const core::Value&)>> {
    CORE_CLASS(OrbSignal4)
public:
    using Listener =
        FunctionValue<void(const core::Value&, const core::Value&, const core::Value&, const core::Value&)>;

    OrbSignal4() { dispatch = Listener::method<&OrbSignal4::dispatch4>(this); }

    // The values travel by reference, so a listener that needs one after the call must copy it.
    virtual void dispatch4(const core::Value& a, const core::Value& b, const core::Value& c, const core::Value& d) {
        dispatchToHandlers(a, b, c, d);
    }
};

}  // namespace orb::util::_OrbSignal
