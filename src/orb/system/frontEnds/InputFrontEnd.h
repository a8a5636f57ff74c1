#pragma once
// The list of input devices that the game loop resets at every state switch,
// updates at the start of every update step and tells of focus changes. The
// keyboard is the only device the engine registers. No two listed devices
// share a simple class name (the part of the dotted name after the last ".").

#include <type_traits>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbInput.h"

namespace orb::system::frontEnds {

class InputFrontEnd : public core::Object {
    CORE_CLASS(InputFrontEnd)
public:
    // A listed device: the object that owns it and its input interface.
    struct Entry {
        core::Ref<core::Object> object;
        interfaces::IOrbInput* input;
    };

    InputFrontEnd() = default;

    std::vector<Entry> list;

    // Appends the device unless one with the same simple class name is
    // listed; returns the argument either way. Null is refused with
    // core::Error.
    template <class Input>
    core::Ref<Input> add(const core::Ref<Input>& input) {
        static_assert(std::is_base_of_v<core::Object, Input> && std::is_base_of_v<interfaces::IOrbInput, Input>,
                      "an input device is an engine object with the input interface");
        addDevice(input.get(), input.get());
        return input;
    }

    // The same operation on every device in list order; destroy leaves the
    // devices listed.
    virtual void reset();
    virtual void update();
    virtual void onFocus();
    virtual void onFocusLost();
    virtual void destroy();

private:
    void addDevice(core::Object* object, interfaces::IOrbInput* input);
    template <class Call>
    void eachDevice(Call call);
};

}  // namespace orb::system::frontEnds
