#pragma once

#include "core/Object.h"
#include "orb/interfaces/IOrbDestroyable.h"

namespace orb::util::_OrbSignal {

// One registration of a listener with a signal; destroyed when it leaves the
// signal's list.
template <class Listener>
class OrbSignalHandler : public core::Object, public interfaces::IOrbDestroyable {
public:
    OrbSignalHandler(Listener listener, bool dispatchOnce)
        : listener(std::move(listener)), dispatchOnce(dispatchOnce) {}

    Listener listener;
    bool dispatchOnce;

    void destroy() override { listener = nullptr; }
};

}  // namespace orb::util::_OrbSignal
