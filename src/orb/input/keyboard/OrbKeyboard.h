#pragma once
// The keyboard: turns the stage's "keyDown" and "keyUp" events into one state
// per key, which engine and game code sample during the update steps by key
// name or key code.
//
// Events arrive between update steps and only move a key's `current`
// (RELEASED -> JUST_PRESSED -> PRESSED, and back through JUST_RELEASED).
// update, once per step before anything reads the keys, turns a just-state
// into the lasting one only when it was already seen by the previous step:
// so a just-state is seen by exactly one whole step, wherever between steps
// its event landed.
//
// It also carries the engine's global sound keys: releasing a key named in
// the sound front end's mute, volume-down or volume-up list toggles the mute
// or steps the global volume by 0.1.
//
// One keyboard lives for the whole run: OrbG::init makes it and hands it to
// the input front end, which updates it every step and resets it at every
// state switch. It owns its keys and its three key-list views; its stage
// listeners stay for the rest of the run (they hold it weakly).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/input/keyboard/OrbKey.h"
#include "orb/input/keyboard/OrbKeyList.h"
#include "orb/interfaces/IOrbInput.h"

namespace platform::events {
class KeyboardEvent;
}
namespace orb::system::replay {
class CodeValuePair;
}

namespace orb::input::keyboard {

class OrbKeyboard : public core::Object, public interfaces::IOrbInput {
    CORE_CLASS(OrbKeyboard)
public:
    using CodeValuePair = system::replay::CodeValuePair;

    // The codes (0 to 255) that record and the lists' ANY look at.
    static constexpr int32_t TOTAL = 256;

    // Builds the key table and the corrections, and listens to the stage's
    // key events when there is a stage.
    OrbKeyboard();
    ~OrbKeyboard() override;

    // While false, key events change nothing, the sound keys included;
    // update still turns pending just-states.
    bool enabled = true;
    core::Ref<OrbKeyList> pressed;
    core::Ref<OrbKeyList> justPressed;
    core::Ref<OrbKeyList> justReleased;
    // Indexed by key code; null where the table has no key.
    std::vector<core::Ref<OrbKey>> _keyList;
    std::map<std::string, int32_t, std::less<>> _keyLookup;
    // "<charCode>_<keyCode>" of an event to the key code used instead.
    std::map<std::string, int32_t, std::less<>> _nativeCorrection;

    // checkKeyStatus with PRESSED, JUST_PRESSED, JUST_RELEASED.
    virtual bool anyPressed(const std::vector<std::string>& keys);
    virtual bool anyJustPressed(const std::vector<std::string>& keys);
    virtual bool anyJustReleased(const std::vector<std::string>& keys);
    // The name of the lowest-coded key exactly in that state, else "".
    virtual std::string firstPressed() const;
    virtual std::string firstJustPressed() const;
    virtual std::string firstJustReleased() const;
    // PRESSED includes JUST_PRESSED and RELEASED includes JUST_RELEASED; a
    // code without a key is false.
    virtual bool checkStatus(int32_t keyCode, int32_t status) const;
    // The code of a name as written (no change of case); 0 for none.
    virtual int32_t getKeyCode(std::string_view keyName) const;
    // Every key that is down, in code order.
    virtual std::vector<core::Ref<OrbKey>> getIsDown() const;
    // Forgets the key table: every later query and event finds no key.
    void destroy() override;
    // Every key RELEASED, now and last.
    void reset() override;
    virtual void addKey(const std::string& keyName, int32_t keyCode);
    void update() override;
    // Names are upper-cased before the lookup; "ANY" matches nothing here.
    virtual bool checkKeyStatus(const std::vector<std::string>& keyArray, int32_t status) const;
    virtual void onKeyUp(platform::events::KeyboardEvent& event);
    virtual void onKeyDown(platform::events::KeyboardEvent& event);
    // A name "ANY", or one that names the code as written.
    virtual bool inKeyArray(const std::vector<std::string>& keyArray, int32_t keyCode) const;
    virtual int32_t resolveKeyCode(const platform::events::KeyboardEvent& event) const;
    // The event transition without the enabled test or the sound keys.
    virtual void updateKeyStates(int32_t keyCode, bool down);
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // The keys of codes 0 to TOTAL - 1 that are not RELEASED; none when no
    // key qualifies.
    virtual std::optional<std::vector<core::Ref<CodeValuePair>>> record() const;
    // Sets `current` of each recorded key (pairs for codes without a key are
    // passed over).
    virtual void playback(const std::vector<core::Ref<CodeValuePair>>& record);

private:
    OrbKey* keyAt(int32_t keyCode) const;
    std::string firstInState(int32_t status) const;
    static bool passes(const OrbKey* key, int32_t status);
};

}  // namespace orb::input::keyboard
