/*
 * Keeps the device list free of duplicates and passes each game-loop event on to it. Devices enter
 * through addDevice, and the five public operations differ only in the call they hand to
 * eachDevice, which walks the shared list.
 */
#include "orb/system/frontEnds/InputFrontEnd.h"

#include "core/Error.h"
#include "orb/util/OrbStringUtil.h"

namespace orb::system::frontEnds {

void InputFrontEnd::addDevice(core::Object* object, interfaces::IOrbInput* input) {
    // Both pointers come from the one reference given to add, so this test also covers the input
    // pointer, which eachDevice dereferences unchecked.
    if (!object) throw core::Error("InputFrontEnd.add: the input device is null");
    const auto name = util::OrbStringUtil::className(object, true);
    for (const Entry& listed : list)
        if (util::OrbStringUtil::className(listed.object, true) == name) return;
    list.push_back({core::Ref<core::Object>(object), input});
}

template <class Call>
void InputFrontEnd::eachDevice(Call call) {
    // The length is read again after every device, so a device added by
    // another is called in the same pass.
    for (size_t i = 0; i < list.size(); ++i) {
        // The reference keeps the device alive if its own call takes it off the list, and the copy
        // stays valid when an added device makes the vector reallocate.
        core::Ref<core::Object> keep = list[i].object;
        call(*list[i].input);
    }
}

void InputFrontEnd::reset() {
    eachDevice([](interfaces::IOrbInput& input) { input.reset(); });
}

void InputFrontEnd::update() {
    eachDevice([](interfaces::IOrbInput& input) { input.update(); });
}

void InputFrontEnd::onFocus() {
    eachDevice([](interfaces::IOrbInput& input) { input.onFocus(); });
}

void InputFrontEnd::onFocusLost() {
    eachDevice([](interfaces::IOrbInput& input) { input.onFocusLost(); });
}

void InputFrontEnd::destroy() {
    eachDevice([](interfaces::IOrbInput& input) { input.destroy(); });
}

CORE_DEFINE_CLASS(InputFrontEnd, "orb.system.frontEnds.InputFrontEnd", core::Object, [](core::ClassInfo& c) {
    c.function("reset", &InputFrontEnd::reset);
    c.function("update", &InputFrontEnd::update);
    c.function("onFocus", &InputFrontEnd::onFocus);
    c.function("onFocusLost", &InputFrontEnd::onFocusLost);
    c.function("destroy", &InputFrontEnd::destroy);
})

}  // namespace orb::system::frontEnds
