#pragma once
// A read-only view of the keyboard that answers one Bool per key name for one
// state: the keyboard's `pressed`, `justPressed` and `justReleased`. It holds
// no keyboard of its own: every read asks the one in OrbG::keys (false while
// there is none).

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/input/keyboard/OrbKey.h"

namespace orb::input::keyboard {

class OrbKeyList : public core::Object {
    CORE_CLASS(OrbKeyList)
public:
    explicit OrbKeyList(int32_t checkStatus = OrbKey::PRESSED) : checkStatus(checkStatus) {}

    // The state this view tests.
    int32_t checkStatus;

#define ORB_KEY_GETTER(name, code) \
    virtual bool get_##name() const { return check(code); }
    ORB_KEY_TABLE(ORB_KEY_GETTER)
#undef ORB_KEY_GETTER

    // Any key of codes 0 to 255 (PRINTSCREEN's 301 is not looked at).
    virtual bool get_ANY() const;
    // The keyboard's state test for the key at the code.
    virtual bool check(int32_t keyCode) const;
};

}  // namespace orb::input::keyboard
