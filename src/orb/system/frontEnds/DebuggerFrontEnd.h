#pragma once
// The debugger's settings that the rest of the engine reads (the precision
// of debug strings, whether the debugger counts as shown). There is no
// debugger overlay in this system: the layout, button and tracker operations
// do nothing, so callers may use them unconditionally.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/_OrbSignal/OrbSignal0.h"

namespace platform::display {
class BitmapData;
}
namespace orb::system::debug {
class ButtonAlignment;
class DebuggerLayout;
class TrackerProfile;
}  // namespace orb::system::debug
namespace orb::system::ui {
class OrbSystemButton;
}

namespace orb::system::frontEnds {

class DebuggerFrontEnd : public core::Object {
    CORE_CLASS(DebuggerFrontEnd)
public:
    DebuggerFrontEnd() = default;

    // Decimal places of the numbers in the engine's debug strings.
    int32_t precision = 3;
    std::vector<std::string> toggleKeys{"GRAVEACCENT", "BACKSLASH"};
    // Written through set_drawDebug.
    bool drawDebug = false;
    // Never dispatched.
    core::Ref<util::_OrbSignal::OrbSignal0> drawDebugChanged = core::make<util::_OrbSignal::OrbSignal0>();
    // Written through set_visible.
    bool visible = false;

    virtual void setLayout(debug::DebuggerLayout* layout) { (void)layout; }
    virtual void resetLayout() {}
    virtual ui::OrbSystemButton* addButton(debug::ButtonAlignment* alignment, platform::display::BitmapData* icon,
                                           util::FunctionValue<void()> upHandler, bool toggleMode = false,
                                           bool updateLayout = false) {
        (void)alignment, (void)icon, (void)upHandler, (void)toggleMode, (void)updateLayout;
        return nullptr;
    }
    virtual core::Object* track(core::Object* anyObject, const std::string& windowTitle = "") {
        (void)anyObject, (void)windowTitle;
        return nullptr;
    }
    virtual void addTrackerProfile(debug::TrackerProfile* profile) { (void)profile; }
    virtual void removeButton(ui::OrbSystemButton* button, bool updateLayout = true) {
        (void)button, (void)updateLayout;
    }
    virtual bool set_drawDebug(bool value) { return drawDebug = value; }
    virtual bool set_visible(bool value) { return visible = value; }
};

}  // namespace orb::system::frontEnds
