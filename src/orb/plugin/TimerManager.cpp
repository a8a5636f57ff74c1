#include "orb/plugin/TimerManager.h"

#include "orb/util/OrbArrayUtil.h"

namespace orb::plugin {

TimerManager::TimerManager() { visible = false; }

void TimerManager::add(util::OrbTimer* timer) {
    if (timer) _timers.push_back(core::Ref<util::OrbTimer>(timer));
}

void TimerManager::remove(util::OrbTimer* timer) { util::OrbArrayUtil::fastSplice(_timers, timer); }

void TimerManager::clear() {
    // A dropped timer that still believed itself managed would never be
    // registered (and advanced) again by a later start or reset.
    for (const auto& timer : _timers) timer->_inManager = false;
    util::OrbArrayUtil::clearArray(_timers);
}

void TimerManager::destroy() {
    clear();
    OrbPlugin::destroy();
}

void TimerManager::update() {
    for (size_t i = 0; i < _timers.size(); ++i) {
        core::Ref<util::OrbTimer> timer = _timers[i];
        if (timer->active && !timer->finished && timer->time > 0) timer->update();
    }
}

CORE_DEFINE_CLASS(TimerManager, "orb.plugin.TimerManager", OrbPlugin, [](core::ClassInfo& c) {
    c.function("add", &TimerManager::add);
    c.function("remove", &TimerManager::remove);
    c.function("clear", &TimerManager::clear);
})

}  // namespace orb::plugin
