/*
 * Maintains the plugin list and runs the engine's passes over it. Plugins enter through addPlugin,
 * which the constructor already uses for the three managers. Each pass gives eachPlugin a filter
 * and a call, so which flags matter is decided per pass.
 */
#include "orb/system/frontEnds/PluginFrontEnd.h"

#include "orb/plugin/PathManager.h"
#include "orb/plugin/TimerManager.h"
#include "orb/plugin/TweenManager.h"
#include "orb/tweens/OrbTween.h"
#include "orb/util/OrbPath.h"
#include "orb/util/OrbStringUtil.h"
#include "orb/util/OrbTimer.h"

namespace orb::system::frontEnds {

// During construction the virtual addPlugin resolves to this class's own version, so an override
// in a subclass does not see these three managers.
PluginFrontEnd::PluginFrontEnd() {
    util::OrbPath::manager = core::make<plugin::PathManager>();
    add(util::OrbPath::manager);
    util::OrbTimer::manager = core::make<plugin::TimerManager>();
    add(util::OrbTimer::manager);
    tweens::OrbTween::manager = core::make<plugin::TweenManager>();
    add(tweens::OrbTween::manager);
}

void PluginFrontEnd::addPlugin(plugin::OrbPlugin* plugin) {
    if (!plugin) return;
    auto name = util::OrbStringUtil::className(plugin, true);
    for (const auto& listed : list)
        if (util::OrbStringUtil::className(listed, true) == name) return;
    list.push_back(core::Ref<plugin::OrbPlugin>(plugin));
}

// List order decides: a subclass instance listed earlier is returned before an exact match listed
// later.
core::Ref<plugin::OrbPlugin> PluginFrontEnd::get(const core::ClassInfo& pluginClass) const {
    for (const auto& listed : list)
        if (pluginClass.isInstance(listed.get())) return listed;
    return nullptr;
}

core::Ref<plugin::OrbPlugin> PluginFrontEnd::remove(const core::Ref<plugin::OrbPlugin>& plugin) {
    // The condition tests i before lowering it, so the unsigned index never wraps inside the body:
    // three entries give 2, 1, 0, and an empty list ends at once.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == plugin) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    return plugin;
}

bool PluginFrontEnd::removeType(const core::ClassInfo& pluginClass) {
    bool removed = false;
    // Going backwards, an erase shifts only entries already examined. Going forwards over [A, B,
    // B], erasing index 1 would move the second B into its place and the next step would miss it.
    for (size_t i = list.size(); i-- > 0;) {
        if (pluginClass.isInstance(list[i].get())) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

template <class Visit>
void PluginFrontEnd::eachPlugin(bool (*wanted)(const plugin::OrbPlugin&), Visit visit) {
    for (size_t i = 0; i < list.size(); ++i) {
        // The copy keeps the plugin alive if its call removes it from the list. The filter runs
        // only when its turn comes, so a plugin switched off earlier in the pass is skipped.
        core::Ref<plugin::OrbPlugin> plugin = list[i];
        if (wanted(*plugin)) visit(*plugin);
    }
}

void PluginFrontEnd::update() {
    eachPlugin([](const plugin::OrbPlugin& p) { return p.exists && p.active; },
               [](plugin::OrbPlugin& p) { p.update(); });
}

void PluginFrontEnd::draw() {
    eachPlugin([](const plugin::OrbPlugin& p) { return p.exists && p.visible; },
               [](plugin::OrbPlugin& p) { p.draw(); });
}

// Tests only exists, so inactive or invisible plugins hear of the switch too; onResize does the
// same.
void PluginFrontEnd::onStateSwitch() {
    eachPlugin([](const plugin::OrbPlugin& p) { return p.exists; }, [](plugin::OrbPlugin& p) { p.onStateSwitch(); });
}

void PluginFrontEnd::onResize(int32_t width, int32_t height) {
    eachPlugin([](const plugin::OrbPlugin& p) { return p.exists; },
               [&](plugin::OrbPlugin& p) { p.onResize(width, height); });
}

CORE_DEFINE_CLASS(PluginFrontEnd, "orb.system.frontEnds.PluginFrontEnd", core::Object, [](core::ClassInfo& c) {
    c.function("update", &PluginFrontEnd::update);
    c.function("draw", &PluginFrontEnd::draw);
    c.function("onStateSwitch", &PluginFrontEnd::onStateSwitch);
    c.function("onResize", &PluginFrontEnd::onResize);
})

}  // namespace orb::system::frontEnds
