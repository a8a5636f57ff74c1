/*
 * Keeps one state per key and moves it in two ways: key events set `current` as they arrive, and
 * update ages the just-states once per step. An event's codes first go through the correction
 * table, and the resulting code indexes _keyList, whose keys the queries, record and playback
 * share. Name queries add a step in front, turning the name into a code through _keyLookup. Update
 * has to run before a step's queries, because it compares `current` with `last` to tell whether a
 * just-state has already had its step.
 */
#include "orb/input/keyboard/OrbKeyboard.h"

#include <array>

#include "core/Number.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/system/replay/CodeValuePair.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/system/Application.h"

namespace orb::input::keyboard {

using platform::events::KeyboardEvent;

namespace {

// The platform's keyboard events already carry the key table's codes; these
// pairs (character code, key code) are what another scheme reports for some
// keys, and map them onto the table.
struct Correction {
    const char* key;
    int32_t code;
};
// A code of -1 drops the event's key: keyAt finds nothing there, so no state changes.
constexpr Correction kCorrections[] = {
    {"0_64", 45},     {"0_65", 35},     {"0_67", 34},     {"0_69", -1},   {"0_73", 33},   {"0_266", 46},
    {"123_222", 219}, {"125_187", 221}, {"126_233", 192}, {"0_80", 112},  {"0_81", 113},  {"0_82", 114},
    {"0_83", 115},    {"0_84", 116},    {"0_85", 117},    {"0_86", 118},  {"0_87", 119},  {"0_88", 120},
    {"0_89", 121},    {"0_90", 122},    {"48_224", 48},   {"49_38", 49},  {"50_233", 50}, {"51_34", 51},
    {"52_222", 52},   {"53_40", 53},    {"54_189", 54},   {"55_232", 55}, {"56_95", 56},  {"57_231", 57},
    {"48_64", 96},    {"49_65", 97},    {"50_66", 98},    {"51_67", 99},  {"52_68", 100}, {"53_69", 101},
    {"54_70", 102},   {"55_71", 103},   {"56_72", 104},   {"57_73", 105}, {"43_75", 107}, {"45_77", 109},
    {"47_79", 191},   {"46_78", 110},   {"42_74", 106},
};

// Key names are short; a longer name is in no table.
constexpr size_t kLongestName = 32;

}  // namespace

OrbKeyboard::OrbKeyboard() {
#define ORB_ADD_KEY(name, code) addKey(#name, code);
    ORB_KEY_TABLE(ORB_ADD_KEY)
#undef ORB_ADD_KEY
    for (const Correction& c : kCorrections) _nativeCorrection.emplace(c.key, c.code);

    if (platform::display::Stage* stage = platform::system::Application::stage()) {
        // A weak reference keeps the stage's listeners from owning the keyboard; once it is gone,
        // they find null and do nothing.
        core::WeakRef<OrbKeyboard> self(this);
        stage->addEventListener(KeyboardEvent::KEY_DOWN, [self](platform::events::Event& e) {
            if (OrbKeyboard* keyboard = self.get())
                if (auto* key = dynamic_cast<KeyboardEvent*>(&e)) keyboard->onKeyDown(*key);
        });
        stage->addEventListener(KeyboardEvent::KEY_UP, [self](platform::events::Event& e) {
            if (OrbKeyboard* keyboard = self.get())
                if (auto* key = dynamic_cast<KeyboardEvent*>(&e)) keyboard->onKeyUp(*key);
        });
    }

    // The views hold only the state they test. Their reads go through OrbG::keys, so they answer
    // for whichever keyboard is installed there, not necessarily for this one.
    pressed = core::make<OrbKeyList>(OrbKey::PRESSED);
    justPressed = core::make<OrbKeyList>(OrbKey::JUST_PRESSED);
    justReleased = core::make<OrbKeyList>(OrbKey::JUST_RELEASED);
}

OrbKeyboard::~OrbKeyboard() = default;

OrbKey* OrbKeyboard::keyAt(int32_t keyCode) const {
    // Codes may come straight from events or callers, so both ends are checked. Slots inside the
    // range can still be null, which callers must test for.
    if (keyCode < 0 || static_cast<size_t>(keyCode) >= _keyList.size()) return nullptr;
    return _keyList[static_cast<size_t>(keyCode)].get();
}

// The widening goes one way: a JUST_PRESSED key passes for PRESSED, but a key that has reached
// PRESSED no longer passes for JUST_PRESSED.
bool OrbKeyboard::passes(const OrbKey* key, int32_t status) {
    if (!key) return false;
    if (key->current == status) return true;
    if (status == OrbKey::PRESSED && key->current == OrbKey::JUST_PRESSED) return true;
    return status == OrbKey::RELEASED && key->current == OrbKey::JUST_RELEASED;
}

bool OrbKeyboard::anyPressed(const std::vector<std::string>& keys) { return checkKeyStatus(keys, OrbKey::PRESSED); }

bool OrbKeyboard::anyJustPressed(const std::vector<std::string>& keys) {
    return checkKeyStatus(keys, OrbKey::JUST_PRESSED);
}

bool OrbKeyboard::anyJustReleased(const std::vector<std::string>& keys) {
    return checkKeyStatus(keys, OrbKey::JUST_RELEASED);
}

// Compares exactly, without the widening of passes: a key still in JUST_PRESSED is not found by
// firstPressed until update has aged it.
std::string OrbKeyboard::firstInState(int32_t status) const {
    for (const auto& key : _keyList)
        if (key && key->current == status) return key->name;
    return "";
}

std::string OrbKeyboard::firstPressed() const { return firstInState(OrbKey::PRESSED); }
std::string OrbKeyboard::firstJustPressed() const { return firstInState(OrbKey::JUST_PRESSED); }
std::string OrbKeyboard::firstJustReleased() const { return firstInState(OrbKey::JUST_RELEASED); }

bool OrbKeyboard::checkStatus(int32_t keyCode, int32_t status) const { return passes(keyAt(keyCode), status); }

int32_t OrbKeyboard::getKeyCode(std::string_view keyName) const {
    // The map's transparent comparison lets a string_view be looked up without building a
    // std::string.
    auto found = _keyLookup.find(keyName);
    return found == _keyLookup.end() ? 0 : found->second;
}

std::vector<core::Ref<OrbKey>> OrbKeyboard::getIsDown() const {
    std::vector<core::Ref<OrbKey>> down;
    for (const auto& key : _keyList)
        if (key && key->current > OrbKey::RELEASED) down.push_back(key);
    return down;
}

// The corrections and stage listeners stay. Later events still arrive but find no key, and the
// sound keys then match only an "ANY" entry.
void OrbKeyboard::destroy() {
    _keyList.clear();
    _keyLookup.clear();
}

void OrbKeyboard::reset() {
    for (const auto& key : _keyList) {
        if (!key) continue;
        // Both fields are cleared, so the next press starts from RELEASED and no half-aged
        // just-state is left for update.
        key->current = OrbKey::RELEASED;
        key->last = OrbKey::RELEASED;
    }
}

// Two names may share a code: both stay in the lookup, but the slot holds a new key bearing the
// later name, in its initial state. A negative code is kept in the lookup only.
void OrbKeyboard::addKey(const std::string& keyName, int32_t keyCode) {
    _keyLookup[keyName] = keyCode;
    if (keyCode < 0) return;
    const auto index = static_cast<size_t>(keyCode);
    // Grows just far enough for the code: adding 301 to a shorter list makes 302 slots, with the
    // gaps left null.
    if (index >= _keyList.size()) _keyList.resize(index + 1);
    _keyList[index] = core::make<OrbKey>(keyName);
}

void OrbKeyboard::update() {
    for (const auto& key : _keyList) {
        if (!key) continue;
        // Both fields must agree before a just-state ages. A press between steps gives last
        // RELEASED and current JUST_PRESSED; the first update only copies that into `last`, so the
        // step sees JUST_PRESSED, and the second update makes it PRESSED.
        if (key->last == OrbKey::JUST_PRESSED && key->current == OrbKey::JUST_PRESSED) {
            key->current = OrbKey::PRESSED;
        } else if (key->last == OrbKey::JUST_RELEASED && key->current == OrbKey::JUST_RELEASED) {
            key->current = OrbKey::RELEASED;
        }
        // Has to follow the comparison above; copied earlier, the two fields would always match
        // and a just-state would end before any step saw it.
        key->last = key->current;
    }
}

bool OrbKeyboard::checkKeyStatus(const std::vector<std::string>& keyArray, int32_t status) const {
    // Upper-cased in a buffer of our own: the game asks every step, and the
    // query allocates nothing.
    std::array<char, kLongestName> upper{};
    for (const std::string& name : keyArray) {
        // A name that does not fit the buffer is skipped, and the names after it are still tried.
        if (name.size() > upper.size()) continue;
        for (size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        // The view's length cuts off what an earlier name left behind: after "space", "up" leaves
        // "UPACE" in the buffer, and only the first 2 characters are looked up. An unknown name
        // gets code 0 and so takes the answer of that slot.
        if (passes(keyAt(getKeyCode(std::string_view(upper.data(), name.size()))), status)) return true;
    }
    return false;
}

void OrbKeyboard::onKeyUp(KeyboardEvent& event) {
    const int32_t code = resolveKeyCode(event);
    if (!enabled) return;
    // The sound front end is shared: hold it while its handler runs.
    if (core::Ref<system::frontEnds::SoundFrontEnd> sound = OrbG::sound) {
        // The lists are tried in the order mute, down, up, and the first match wins, so a code
        // named in several of them acts once.
        if (inKeyArray(sound->muteKeys, code)) {
            sound->muted = !sound->muted;
            if (sound->volumeHandler) {
                // Calls a copy, so the handler may replace or clear volumeHandler while it runs.
                const auto handler = sound->volumeHandler;
                handler(sound->muted ? 0.0 : sound->volume);
            }
        } else if (inKeyArray(sound->volumeDownKeys, code)) {
            sound->muted = false;
            // Either volume key also lifts the mute. From 0.5, one release asks for 0.4 here or
            // 0.6 in the branch below.
            sound->set_volume(sound->volume - 0.1);
        } else if (inKeyArray(sound->volumeUpKeys, code)) {
            sound->muted = false;
            sound->set_volume(sound->volume + 0.1);
        }
    }
    // Comes after the sound keys, so a volume handler that samples the keyboard still finds this
    // key in its state from before the release.
    updateKeyStates(code, false);
}

void OrbKeyboard::onKeyDown(KeyboardEvent& event) {
    const int32_t code = resolveKeyCode(event);
    if (!enabled) return;
    updateKeyStates(code, true);
}

bool OrbKeyboard::inKeyArray(const std::vector<std::string>& keyArray, int32_t keyCode) const {
    for (const std::string& name : keyArray) {
        // "ANY" matches whatever the code is, even one without a key. Other names are compared as
        // written, so lists must use the table's spelling.
        if (name == "ANY") return true;
        auto found = _keyLookup.find(name);
        if (found != _keyLookup.end() && found->second == keyCode) return true;
    }
    return false;
}

int32_t OrbKeyboard::resolveKeyCode(const KeyboardEvent& event) const {
    // The event's codes as the signed Ints the correction keys are written in.
    const int32_t charCode = static_cast<int32_t>(event.charCode);
    const int32_t keyCode = static_cast<int32_t>(event.keyCode);
    // Builds the correction key: character code 0 with key code 65 gives "0_65", which maps to 35.
    // A pair without an entry, such as "97_65", keeps its key code 65.
    const std::string text = core::formatInt(charCode) + "_" + core::formatInt(keyCode);
    auto found = _nativeCorrection.find(text);
    return found == _nativeCorrection.end() ? keyCode : found->second;
}

void OrbKeyboard::updateKeyStates(int32_t keyCode, bool down) {
    OrbKey* key = keyAt(keyCode);
    if (!key) return;
    // A further down event while the key is held gives PRESSED, so auto-repeat does not start a
    // new press. An up event for a key already RELEASED, for instance after a reset on lost focus,
    // leaves it RELEASED and reports no release.
    if (key->current > OrbKey::RELEASED) {
        key->current = down ? OrbKey::PRESSED : OrbKey::JUST_RELEASED;
    } else {
        key->current = down ? OrbKey::JUST_PRESSED : OrbKey::RELEASED;
    }
}

std::optional<std::vector<core::Ref<OrbKeyboard::CodeValuePair>>> OrbKeyboard::record() const {
    std::optional<std::vector<core::Ref<CodeValuePair>>> pairs;
    for (int32_t code = 0; code < TOTAL; ++code) {
        const OrbKey* key = keyAt(code);
        if (!key || key->current == OrbKey::RELEASED) continue;
        if (!pairs) pairs.emplace();
        // Stores the exact state, just-states included, so playback can restore a press or release
        // at the step where it was sampled.
        pairs->push_back(core::make<CodeValuePair>(code, key->current));
    }
    return pairs;
}

void OrbKeyboard::playback(const std::vector<core::Ref<CodeValuePair>>& pairs) {
    // Only `current` is set; `last` is left for update, which ages a replayed just-state like a
    // live one. Keys without a pair keep their state.
    for (const auto& pair : pairs)
        if (OrbKey* key = pair ? keyAt(pair->code) : nullptr) key->current = pair->value;
}

CORE_DEFINE_CLASS(OrbKeyboard, "orb.input.keyboard.OrbKeyboard", core::Object, [](core::ClassInfo& c) {
    c.field("enabled", &OrbKeyboard::enabled);
    c.field("pressed", &OrbKeyboard::pressed);
    c.field("justPressed", &OrbKeyboard::justPressed);
    c.field("justReleased", &OrbKeyboard::justReleased);
    c.function("firstPressed", &OrbKeyboard::firstPressed);
    c.function("firstJustPressed", &OrbKeyboard::firstJustPressed);
    c.function("firstJustReleased", &OrbKeyboard::firstJustReleased);
    c.function("checkStatus", &OrbKeyboard::checkStatus);
    c.method("getKeyCode", [](core::Object& o, std::span<const core::Value> args) {
        // The converted name is held in a local because getKeyCode takes only a view of it. A call
        // without arguments looks up an empty name.
        const std::string name = args.empty() ? std::string() : core::ValueConv<std::string>::from(args[0]);
        return core::Value(static_cast<OrbKeyboard&>(o).getKeyCode(name));
    });
    c.function("destroy", &OrbKeyboard::destroy);
    c.function("reset", &OrbKeyboard::reset);
    c.function("addKey", &OrbKeyboard::addKey);
    c.function("update", &OrbKeyboard::update);
    c.function("updateKeyStates", &OrbKeyboard::updateKeyStates);
    c.function("onFocus", &OrbKeyboard::onFocus);
    c.function("onFocusLost", &OrbKeyboard::onFocusLost);
})

}  // namespace orb::input::keyboard
