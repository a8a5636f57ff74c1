#include "utilities/InputHelper.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKey.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "utilities/Globals.h"
#include "utilities/LenientArray.h"
#include "utilities/controllers/Controller.h"

namespace utilities {

bool InputHelper::twoPlayersPerGamepad = false;

namespace {

using controllers::Controller;
using orb::input::keyboard::OrbKey;

enum class Query { JustPressed, Pressed, JustReleased };

// The pad codes of the buttons, by the registry's names. O, U, Y and A are
// the four face buttons by place (bottom, left, top, right), which the XBOX_
// names call A, X, Y and B; so U and Y answer to XBOX_BUTTON_X and
// XBOX_BUTTON_Y, not to the registry's OUYA_BUTTON_U and OUYA_BUTTON_Y,
// which are other codes.
using Codes = std::span<const int32_t>;
constexpr int32_t kShootCodes[] = {Controller::XBOX_BUTTON_LShoulder, Controller::FAKE_TRIGGER_BUTTON_L,
                                   Controller::XBOX_BUTTON_A};
constexpr int32_t kSlideCodes[] = {Controller::XBOX_BUTTON_RShoulder, Controller::FAKE_TRIGGER_BUTTON_R,
                                   Controller::XBOX_BUTTON_B, Controller::XBOX_BUTTON_X};
constexpr int32_t kLeftCodes[] = {Controller::BUTTON_DPAD_LEFT, Controller::FAKE_BUTTON_LS_LEFT};
constexpr int32_t kRightCodes[] = {Controller::BUTTON_DPAD_RIGHT, Controller::FAKE_BUTTON_LS_RIGHT};
constexpr int32_t kUpCodes[] = {Controller::BUTTON_DPAD_UP, Controller::FAKE_BUTTON_LS_UP};
constexpr int32_t kDownCodes[] = {Controller::BUTTON_DPAD_DOWN, Controller::FAKE_BUTTON_LS_DOWN};
constexpr int32_t kOCodes[] = {Controller::OUYA_BUTTON_O};
constexpr int32_t kUCodes[] = {Controller::XBOX_BUTTON_X};
constexpr int32_t kYCodes[] = {Controller::XBOX_BUTTON_Y};
constexpr int32_t kACodes[] = {Controller::OUYA_BUTTON_A};
constexpr int32_t kShoulderLeftCodes[] = {Controller::XBOX_BUTTON_LShoulder};
constexpr int32_t kShoulderRightCodes[] = {Controller::XBOX_BUTTON_RShoulder};
constexpr int32_t kStartCodes[] = {Controller::XBOX_BUTTON_START};
constexpr int32_t kAcceptCodes[] = {Controller::XBOX_BUTTON_A};
// A shared pad's halves: the even player shoots and slides with the left
// shoulder and trigger and steers with the hat or the left stick, the odd
// player uses the right shoulder, trigger and stick.
constexpr int32_t kLeftTriggerCodes[] = {Controller::FAKE_TRIGGER_BUTTON_L};
constexpr int32_t kRightTriggerCodes[] = {Controller::FAKE_TRIGGER_BUTTON_R};
constexpr int32_t kRightStickLeftCodes[] = {Controller::FAKE_BUTTON_RS_LEFT};
constexpr int32_t kRightStickRightCodes[] = {Controller::FAKE_BUTTON_RS_RIGHT};

int32_t keyStatus(Query q) {
    return q == Query::JustPressed ? OrbKey::JUST_PRESSED
           : q == Query::Pressed   ? OrbKey::PRESSED
                                   : OrbKey::JUST_RELEASED;
}

// Whether the key of the code has the status.
bool keyHas(int32_t code, Query q) {
    const auto* keyboard = orb::OrbG::keys.get();
    return keyboard && keyboard->checkStatus(code, keyStatus(q));
}

// A key of the game's key tables, which hold the keyboard's own names; a
// name the keyboard does not know is no key.
bool namedKeyHas(const std::string& name, Query q) {
    const auto* keyboard = orb::OrbG::keys.get();
    return keyboard && keyboard->checkStatus(keyboard->getKeyCode(name), keyStatus(q));
}

// The player's key of a table; a player without an entry has no key.
bool playerKeyHas(const LenientArray<std::string>& table, int32_t playerID, Query q) {
    if (playerID < 0 || playerID >= table.length()) return false;
    return namedKeyHas(table.items()[static_cast<size_t>(playerID)], q);
}

// The first four entries of a table: the keys of players 0 to 3.
bool anyPlayerKeyHas(const LenientArray<std::string>& table, Query q) {
    const std::vector<std::string>& keys = table.items();
    const size_t n = std::min<size_t>(keys.size(), 4);
    for (size_t i = 0; i < n; ++i)
        if (namedKeyHas(keys[i], q)) return true;
    return false;
}

bool padHas(int32_t pad, Codes codes, Query q) {
    for (int32_t code : codes) {
        const bool hit = q == Query::JustPressed ? Controller::justPressed(pad, code)
                         : q == Query::Pressed   ? Controller::pressed(pad, code)
                                                 : Controller::justReleased(pad, code);
        if (hit) return true;
    }
    return false;
}

bool anyPadHas(Codes codes, Query q) {
    for (int32_t code : codes) {
        const bool hit = q == Query::JustPressed ? Controller::justPressedOnAny(code)
                         : q == Query::Pressed   ? Controller::pressedOnAny(code)
                                                 : Controller::justReleasedOnAny(code);
        if (hit) return true;
    }
    return false;
}

bool playerQuery(int32_t p, ButtonTypes button, Query q) {
    const bool shared = InputHelper::twoPlayersPerGamepad;
    const int32_t pad = shared ? p / 2 : p;
    // Odd players hold the right half of a shared pad.
    const bool right = shared && p % 2 != 0;
    // The player's key, then the codes of the whole pad or of his half.
    auto knightButton = [&](const LenientArray<std::string>& keys, Codes wholePad, Codes leftHalf, Codes rightHalf) {
        return playerKeyHas(keys, p, q) || padHas(pad, !shared ? wholePad : right ? rightHalf : leftHalf, q);
    };
    switch (button) {
        case ButtonTypes::Shoot:
            return knightButton(Globals::keyShoot, kShootCodes, kShoulderLeftCodes, kShoulderRightCodes);
        case ButtonTypes::Slide:
            return knightButton(Globals::keySlide, kSlideCodes, kLeftTriggerCodes, kRightTriggerCodes);
        case ButtonTypes::Left:
            return knightButton(Globals::keyLeft, kLeftCodes, kLeftCodes, kRightStickLeftCodes);
        case ButtonTypes::Right:
            return knightButton(Globals::keyRight, kRightCodes, kRightCodes, kRightStickRightCodes);
        case ButtonTypes::A:
            // Only "just pressed", and on the pad of the player's own index,
            // shared or not. The keyboard's back key is everyone's.
            if (q != Query::JustPressed) return false;
            return namedKeyHas(Globals::keyBack, q) || padHas(p, kACodes, q);
        default:
            return false;
    }
}

bool anyQuery(ButtonTypes button, Query q) {
    switch (button) {
        case ButtonTypes::Shoot:
            if (q != Query::JustPressed) return false;
            return anyPlayerKeyHas(Globals::keyShoot, q) || anyPadHas(kShootCodes, q);
        case ButtonTypes::Slide:
            if (q != Query::JustPressed) return false;
            return anyPlayerKeyHas(Globals::keySlide, q) || anyPadHas(kSlideCodes, q);
        case ButtonTypes::Left:
            return (q == Query::Pressed ? keyHas(OrbKey::LEFT, q) : anyPlayerKeyHas(Globals::keyLeft, q)) ||
                   anyPadHas(kLeftCodes, q);
        case ButtonTypes::Right:
            return (q == Query::Pressed ? keyHas(OrbKey::RIGHT, q) : anyPlayerKeyHas(Globals::keyRight, q)) ||
                   anyPadHas(kRightCodes, q);
        case ButtonTypes::Up:
            return keyHas(OrbKey::UP, q) || anyPadHas(kUpCodes, q);
        case ButtonTypes::Down:
            return keyHas(OrbKey::DOWN, q) || anyPadHas(kDownCodes, q);
        case ButtonTypes::O:
            return keyHas(OrbKey::O, q) || anyPadHas(kOCodes, q);
        case ButtonTypes::U:
            return keyHas(OrbKey::U, q) || anyPadHas(kUCodes, q);
        case ButtonTypes::Y:
            return keyHas(OrbKey::Y, q) || anyPadHas(kYCodes, q);
        case ButtonTypes::A:
            return namedKeyHas(Globals::keyBack, q) || anyPadHas(kACodes, q);
        case ButtonTypes::ShoulderLeft:
            return keyHas(OrbKey::J, q) || anyPadHas(kShoulderLeftCodes, q);
        case ButtonTypes::ShoulderRight:
            return keyHas(OrbKey::K, q) || anyPadHas(kShoulderRightCodes, q);
        case ButtonTypes::StartButton:
            return namedKeyHas(Globals::keyQuit, q) || anyPadHas(kStartCodes, q);
        case ButtonTypes::Accept:
            return namedKeyHas(Globals::keyAccept, q) || anyPadHas(kAcceptCodes, q);
        case ButtonTypes::AnalogStick:
        default:
            return false;
    }
}

}  // namespace

void InputHelper::Init(bool shared) {
    twoPlayersPerGamepad = shared;
    Controller::Init();
}

bool InputHelper::justPressed(int32_t playerID, ButtonTypes button) {
    return playerQuery(playerID, button, Query::JustPressed);
}
bool InputHelper::pressed(int32_t playerID, ButtonTypes button) {
    return playerQuery(playerID, button, Query::Pressed);
}
bool InputHelper::justReleased(int32_t playerID, ButtonTypes button) {
    return playerQuery(playerID, button, Query::JustReleased);
}

double InputHelper::axis(int32_t playerID, ButtonTypes button) {
    if (button != ButtonTypes::AnalogStick) return 0;
    if (!twoPlayersPerGamepad) return Controller::getAxis(playerID, Controller::AXIS_LS_X);
    const int32_t pad = playerID / 2;
    if (playerID % 2 == 0) return Controller::getAxis(pad, Controller::AXIS_LS_X);
    const double value = Controller::getAxis(pad, Controller::XBOX_AXIS_RS_X);
    return value != 0 ? value : Controller::getAxis(pad, Controller::OUYA_AXIS_RS_X);
}

bool InputHelper::pressedOnAny(ButtonTypes button) { return anyQuery(button, Query::Pressed); }
bool InputHelper::justPressedOnAny(ButtonTypes button) { return anyQuery(button, Query::JustPressed); }
bool InputHelper::justReleasedOnAny(ButtonTypes button) { return anyQuery(button, Query::JustReleased); }

}  // namespace utilities
