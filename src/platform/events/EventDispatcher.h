#pragma once
// Event subscription and dispatch. Listeners of one type run by descending
// priority, and in subscription order among equal priorities. A listener that
// throws is traced and the dispatch goes on (core::guarded): nothing escapes
// into the platform's loop. Listeners added during a dispatch run from the
// next dispatch on; listeners removed during a dispatch do not run.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "platform/events/Event.h"

namespace platform::events {

using Listener = std::function<void(Event&)>;
// Identifies one subscription, for removal. 0 is never a valid id.
using ListenerId = uint64_t;

class EventDispatcher : public core::Object {
    CORE_CLASS(EventDispatcher)
public:
    EventDispatcher() = default;
    ~EventDispatcher() override;

    ListenerId addEventListener(const std::string& type, Listener listener, int32_t priority = 0);
    // The same with a listener the caller keeps, to add again later (to this
    // dispatcher or another) without a new copy of the function: once the
    // dispatcher's list has room, the subscription allocates nothing.
    ListenerId addSharedEventListener(const std::string& type, std::shared_ptr<const Listener> listener,
                                      int32_t priority = 0);
    void removeEventListener(const std::string& type, ListenerId id);
    // Room for `count` more subscriptions than there are now: adding that
    // many shared listeners then allocates nothing.
    void reserveListeners(size_t count);
    bool hasEventListener(const std::string& type) const;
    // Runs this object's listeners for the event; answers false when none ran.
    virtual bool dispatchEvent(Event& event);
    void removeAllEventListeners();

protected:
    // Runs this object's listeners with the event's target left as it is (a
    // bubbling event keeps the object it was sent to).
    bool runListeners(Event& event);

private:
    // Entries stay sorted by descending priority, then ascending id (the
    // subscription order), except that entries added during a dispatch are
    // appended and sorted in when the outermost dispatch ends. The listener is
    // shared so a running listener outlives its own removal and the growth of
    // the vector.
    struct Entry {
        std::string type;
        ListenerId id;
        int32_t priority;
        std::shared_ptr<const Listener> listener;
        bool removed;
    };
    void compact();

    std::vector<Entry> _entries;
    int32_t _dispatchDepth = 0;
    bool _needsCompact = false;
};

}  // namespace platform::events
