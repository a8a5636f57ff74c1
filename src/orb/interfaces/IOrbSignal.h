#pragma once

namespace orb::interfaces {

// What code that only knows "a signal" may do with it. Listener is the
// signal's function value type; `dispatch` is the signal's own dispatch bound
// to it.
template <class Listener>
class IOrbSignal {
public:
    virtual ~IOrbSignal() = default;
    virtual void add(const Listener& listener) = 0;
    virtual void addOnce(const Listener& listener) = 0;
    virtual void remove(const Listener& listener) = 0;
    virtual void removeAll() = 0;
    virtual bool has(const Listener& listener) const = 0;

    Listener dispatch;
};

}  // namespace orb::interfaces
