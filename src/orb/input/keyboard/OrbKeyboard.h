#pragma once
// The keyboard. This holds what the engine core needs of it: an input device
// that carries the engine's global sound keys (releasing a mute key toggles
// the global mute, a volume key steps the global volume by 0.1).

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbInput.h"
#include "platform/events/Event.h"

namespace orb::input::keyboard {

class OrbKeyboard : public core::Object, public interfaces::IOrbInput {
    CORE_CLASS(OrbKeyboard)
public:
    // Listens to the stage's key releases when there is a stage.
    OrbKeyboard();
    ~OrbKeyboard() override;

    // While false, key events change nothing, the sound keys included.
    bool enabled = true;

    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override;

    virtual void onKeyUp(platform::events::KeyboardEvent& event);
    // The name of a key code among the sound keys, or empty.
    static std::string soundKeyName(uint32_t keyCode);

private:
    uint64_t _keyUpListener = 0;
};

}  // namespace orb::input::keyboard
