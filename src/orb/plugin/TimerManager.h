#pragma once
// The plugin that advances every started timer once per update step. It holds
// its timers until they finish or are cancelled; a state switch drops them
// all, so no timer survives one.

#include <vector>

#include "orb/plugin/OrbPlugin.h"
#include "orb/util/OrbTimer.h"

namespace orb::plugin {

class TimerManager : public OrbPlugin {
    CORE_CLASS(TimerManager)
public:
    // Never drawn: the plugin front end skips it.
    TimerManager();

    std::vector<core::Ref<util::OrbTimer>> _timers;

    // No duplicate check: the timer's _inManager flag guards.
    virtual void add(util::OrbTimer* timer);
    // The last timer takes the removed one's place.
    virtual void remove(util::OrbTimer* timer);
    // Drops every timer without cancelling it; a dropped timer registers
    // again when it is next started.
    virtual void clear();

    void destroy() override;
    // Advances every active, unfinished timer with a period above 0; timers
    // started during the pass are advanced in the same pass.
    void update() override;
    void onStateSwitch() override { clear(); }
};

}  // namespace orb::plugin
