/*
 * Lets code work with a signal of any listener type through static calls, each of which passes
 * straight to the signal's own member, so the order of listeners and the treatment of duplicates
 * are whatever that signal implements. The conversion functions differ: each builds a fresh signal
 * of the requested kind and carries no listeners over. The struct holds no state.
 */
#pragma once
// Static operations over any signal, forwarding to the signal's own.

#include "core/Object.h"
#include "orb/interfaces/IOrbSignal.h"
#include "orb/util/_OrbSignal/OrbSignal0.h"
#include "orb/util/_OrbSignal/OrbSignal1.h"
#include "orb/util/_OrbSignal/OrbSignal2.h"
#include "orb/util/_OrbSignal/OrbSignal3.h"
#include "orb/util/_OrbSignal/OrbSignal4.h"

namespace orb::util::_OrbSignal {

struct OrbTypedSignal_Impl_ {
    // L is deduced from both arguments, so the listener must already have the signal's exact
    // listener type; a bare lambda passed where L is a std::function does not compile.
    template <class L>
    static void add(interfaces::IOrbSignal<L>& signal, const L& listener) {
        signal.add(listener);
    }
    template <class L>
    static void addOnce(interfaces::IOrbSignal<L>& signal, const L& listener) {
        signal.addOnce(listener);
    }
    template <class L>
    static void remove(interfaces::IOrbSignal<L>& signal, const L& listener) {
        signal.remove(listener);
    }
    template <class L>
    static void removeAll(interfaces::IOrbSignal<L>& signal) {
        signal.removeAll();
    }
    template <class L>
    static bool has(const interfaces::IOrbSignal<L>& signal, const L& listener) {
        return signal.has(listener);
    }
    // The answer refers to the signal's own member, so it must not be kept beyond the signal's
    // lifetime.
    template <class L>
    static const L& get_dispatch(const interfaces::IOrbSignal<L>& signal) {
        return signal.dispatch;
    }
    // New, empty signals; the argument is not read.
    template <class S>
    static core::Ref<OrbSignal0> toSignal0(const S&) {
        return core::make<OrbSignal0>();
    }
    template <class S>
    static core::Ref<OrbSignal1> toSignal1(const S&) {
        return core::make<OrbSignal1>();
    }
    template <class S>
    static core::Ref<OrbSignal2> toSignal2(const S&) {
        return core::make<OrbSignal2>();
    }
    template <class S>
    static core::Ref<OrbSignal3> toSignal3(const S&) {
        return core::make<OrbSignal3>();
    }
    template <class S>
    static core::Ref<OrbSignal4> toSignal4(const S&) {
        return core::make<OrbSignal4>();
    }
};

}  // namespace orb::util::_OrbSignal
