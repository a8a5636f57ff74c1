#include "platform/events/EventDispatcher.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Trace.h"

namespace platform::events {

namespace {

// Ids grow across all dispatchers, so a dispatch can tell the listeners that
// existed when it started from those added while it runs by their id alone.
ListenerId nextListenerId = 1;

}  // namespace

CORE_DEFINE_CLASS(EventDispatcher, "platform.events.EventDispatcher", core::Object,
                  [](core::ClassInfo& c) { c.function("hasEventListener", &EventDispatcher::hasEventListener); })

EventDispatcher::~EventDispatcher() = default;

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener, int32_t priority) {
    if (!listener) throw core::Error("addEventListener: the listener for \"" + type + "\" is empty");
    return addSharedEventListener(type, std::make_shared<const Listener>(std::move(listener)), priority);
}

ListenerId EventDispatcher::addSharedEventListener(const std::string& type, std::shared_ptr<const Listener> listener,
                                                   int32_t priority) {
    if (!listener || !*listener) throw core::Error("addEventListener: the listener for \"" + type + "\" is empty");
    const ListenerId id = nextListenerId++;
    Entry entry{type, id, priority, std::move(listener), false};
    if (_dispatchDepth > 0) {
        // Inserting in the middle would move entries under the running loop.
        _entries.push_back(std::move(entry));
        _needsCompact = true;
        return id;
    }
    auto at = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.priority < priority; });
    _entries.insert(at, std::move(entry));
    return id;
}

void EventDispatcher::reserveListeners(size_t count) { _entries.reserve(_entries.size() + count); }

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    auto it = std::find_if(_entries.begin(), _entries.end(),
                           [&](const Entry& e) { return e.id == id && !e.removed && e.type == type; });
    if (it == _entries.end()) return;
    if (_dispatchDepth > 0) {
        // A running listener keeps its own copy of the function alive.
        it->removed = true;
        it->listener.reset();
        _needsCompact = true;
        return;
    }
    _entries.erase(it);
}

void EventDispatcher::removeAllEventListeners() {
    if (_dispatchDepth > 0) {
        for (auto& e : _entries) {
            e.removed = true;
            e.listener.reset();
        }
        _needsCompact = true;
        return;
    }
    _entries.clear();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return !e.removed && e.type == type; });
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target = this;
    return runListeners(event);
}

bool EventDispatcher::runListeners(Event& event) {
    event.currentTarget = this;
    if (_entries.empty()) return false;

    // A listener may drop the last reference to this dispatcher.
    core::Ref<EventDispatcher> keepAlive(this);
    const ListenerId newest = nextListenerId;
    bool ran = false;
    ++_dispatchDepth;
    // By index: entries are only appended (never moved or erased) while a
    // dispatch runs, so the index stays valid across the calls.
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        if (e.removed || e.id >= newest || e.type != event.type) continue;
        std::shared_ptr<const Listener> listener = e.listener;
        ran = true;
        event.currentTarget = this;
        core::guarded("event listener", [&] { (*listener)(event); });
    }
    if (--_dispatchDepth == 0 && _needsCompact) compact();
    return ran;
}

void EventDispatcher::compact() {
    _needsCompact = false;
    std::erase_if(_entries, [](const Entry& e) { return e.removed; });
    std::sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.id < b.id;
    });
}

}  // namespace platform::events
