#pragma once
// The engine's list of plugins: updated and drawn once per step outside any
// state, told of every state switch and window resize, in list order. Built
// once by the registry (OrbG::plugins); its construction installs the path,
// timer and tween managers, in that order, each reachable through its class's
// static `manager` before it is listed.
//
// The list holds references only: the front end never destroys a plugin. No
// two listed plugins share a simple class name (the part of the dotted name
// after the last ".").

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/plugin/OrbPlugin.h"

namespace orb::system::frontEnds {

class PluginFrontEnd : public core::Object {
    CORE_CLASS(PluginFrontEnd)
public:
    PluginFrontEnd();

    std::vector<core::Ref<plugin::OrbPlugin>> list;

    // Appends the plugin unless one with the same simple class name is
    // listed; returns the argument either way (null is never listed).
    template <class P>
    core::Ref<P> add(const core::Ref<P>& plugin) {
        addPlugin(plugin.get());
        return plugin;
    }
    // The first listed instance of the class (subclasses count), or null.
    virtual core::Ref<plugin::OrbPlugin> get(const core::ClassInfo& pluginClass) const;
    // Removes that very object, at most once; returns it.
    virtual core::Ref<plugin::OrbPlugin> remove(const core::Ref<plugin::OrbPlugin>& plugin);
    // Removes every instance of the class; true when any was removed.
    virtual bool removeType(const core::ClassInfo& pluginClass);

    // The passes read the list's length after every call, so a plugin added
    // during a pass is visited in it.
    virtual void update();
    virtual void draw();
    virtual void onStateSwitch();
    virtual void onResize(int32_t width, int32_t height);

protected:
    virtual void addPlugin(plugin::OrbPlugin* plugin);

private:
    template <class Visit>
    void eachPlugin(bool (*wanted)(const plugin::OrbPlugin&), Visit visit);
};

}  // namespace orb::system::frontEnds
