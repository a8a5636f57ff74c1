#pragma once
// The registrations of a signal and the walk that calls them.
//
// A listener is registered at most once, either for every dispatch (add) or
// for the next one only (addOnce). A dispatch calls the handlers in the
// order they were registered, including handlers added while it runs. Any
// handler may add or remove handlers (its own or others, and through nested
// dispatches) during a dispatch: every handler still registered when the walk
// reaches it is called exactly once, in order. A dispatch allocates nothing.
//
// After destroy the signal has no list and ignores every later operation.

#include <cstdint>
#include <vector>

#include "core/Error.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/interfaces/IOrbSignal.h"
#include "orb/util/_OrbSignal/OrbSignalHandler.h"

namespace orb::util::_OrbSignal {

template <class Listener>
class OrbSignalBase : public core::Object, public interfaces::IOrbSignal<Listener>, public interfaces::IOrbDestroyable {
public:
    using Handler = OrbSignalHandler<Listener>;

    void add(const Listener& listener) override {
        if (listener) registerListener(listener, false);
    }
    void addOnce(const Listener& listener) override {
        if (listener) registerListener(listener, true);
    }
    void remove(const Listener& listener) override {
        if (!listener || _destroyed) return;
        for (size_t i = 0; i < _handlers.size(); ++i) {
            if (_handlers[i]->listener == listener) {
                removeAt(i);
                return;
            }
        }
    }
    bool has(const Listener& listener) const override { return listener && getHandler(listener) != nullptr; }
    // Last registered first.
    void removeAll() override {
        while (!_handlers.empty()) removeAt(_handlers.size() - 1);
    }
    void destroy() override {
        removeAll();
        _destroyed = true;
    }

    virtual core::Ref<Handler> registerListener(const Listener& listener, bool once) {
        if (_destroyed) return nullptr;
        if (Handler* existing = getHandler(listener)) {
            if (existing->dispatchOnce != once)
                throw core::Error(
                    "You cannot addOnce() then add() the same listener without removing the relationship first.");
            return core::Ref<Handler>(existing);
        }
        auto handler = core::make<Handler>(listener, once);
        _handlers.push_back(handler);
        return handler;
    }
    virtual Handler* getHandler(const Listener& listener) const {
        for (const auto& handler : _handlers)
            if (handler->listener == listener) return handler.get();
        return nullptr;
    }

    const std::vector<core::Ref<Handler>>& handlers() const noexcept { return _handlers; }

protected:
    OrbSignalBase() = default;

    // Calls every handler with the arguments; see the class comment.
    template <class... Args>
    void dispatchToHandlers(const Args&... args) {
        if (_destroyed) return;
        Walk walk{0, _walks};
        _walks = &walk;
        struct Unlink {
            OrbSignalBase* signal;
            Walk* walk;
            ~Unlink() { signal->_walks = walk->outer; }
        } unlink{this, &walk};
        while (walk.next < _handlers.size()) {
            core::Ref<Handler> handler = _handlers[walk.next];
            ++walk.next;
            handler->listener(args...);
            if (handler->dispatchOnce) removeHandler(handler.get());
        }
    }

private:
    // The position of one running dispatch: the index of the next handler it
    // calls. Removals move every running position that lies behind the
    // removed entry, so no dispatch skips or repeats a handler.
    struct Walk {
        size_t next;
        Walk* outer;
    };

    void removeHandler(Handler* handler) {
        for (size_t i = 0; i < _handlers.size(); ++i) {
            if (_handlers[i].get() == handler) {
                removeAt(i);
                return;
            }
        }
    }

    void removeAt(size_t index) {
        core::Ref<Handler> handler = std::move(_handlers[index]);
        _handlers.erase(_handlers.begin() + static_cast<std::ptrdiff_t>(index));
        for (Walk* walk = _walks; walk; walk = walk->outer)
            if (walk->next > index) --walk->next;
        handler->destroy();
    }

    std::vector<core::Ref<Handler>> _handlers;
    Walk* _walks = nullptr;
    bool _destroyed = false;
};

}  // namespace orb::util::_OrbSignal
