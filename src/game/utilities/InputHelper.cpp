#include "utilities/InputHelper.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "utilities/Globals.h"
#include "utilities/controllers/Controller.h"

namespace utilities {

bool InputHelper::twoPlayersPerGamepad = false;

namespace {

using controllers::Controller;

// Keyboard statuses of the engine keyboard's check.
constexpr int32_t JUST_PRESSED = 2;
constexpr int32_t PRESSED = 1;
constexpr int32_t JUST_RELEASED = -1;

enum class Query { JustPressed, Pressed, JustReleased };

int32_t keyStatus(Query q) {
    return q == Query::JustPressed ? JUST_PRESSED : q == Query::Pressed ? PRESSED : JUST_RELEASED;
}

// Whether any named key has the status. Names go through one reused list, so
// a query allocates nothing once warm (key names are short).
bool keysHave(std::initializer_list<std::string_view> names, Query q) {
    auto* keyboard = orb::OrbG::keys.get();
    if (!keyboard) return false;
    static std::vector<std::string> scratch;
    scratch.resize(names.size());
    size_t i = 0;
    for (std::string_view name : names) scratch[i++].assign(name);
    return keyboard->checkKeyStatus(scratch, keyStatus(q));
}

// The player's key of a table; a player without an entry has no key.
bool playerKeyHas(const LenientArray<std::string>& table, int32_t playerID, Query q) {
    if (playerID < 0 || playerID >= table.length()) return false;
    return keysHave({table.items()[static_cast<size_t>(playerID)]}, q);
}

// The first four entries of a table: the keys of players 0 to 3.
bool anyPlayerKeyHas(const LenientArray<std::string>& table, Query q) {
    const std::vector<std::string>& keys = table.items();
    const size_t n = std::min<size_t>(keys.size(), 4);
    for (size_t i = 0; i < n; ++i)
        if (keysHave({keys[i]}, q)) return true;
    return false;
}

bool padHas(int32_t pad, std::initializer_list<int32_t> codes, Query q) {
    for (int32_t code : codes) {
        const bool hit = q == Query::JustPressed ? Controller::justPressed(pad, code)
                         : q == Query::Pressed   ? Controller::pressed(pad, code)
                                                 : Controller::justReleased(pad, code);
        if (hit) return true;
    }
    return false;
}

bool anyPadHas(std::initializer_list<int32_t> codes, Query q) {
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
    switch (button) {
        case ButtonTypes::Shoot:
            if (playerKeyHas(Globals::keyShoot, p, q)) return true;
            if (!shared) return padHas(pad, {4, 95, 0}, q);
            return padHas(pad, {right ? 5 : 4}, q);
        case ButtonTypes::Slide:
            if (playerKeyHas(Globals::keySlide, p, q)) return true;
            if (!shared) return padHas(pad, {5, 94, 1, 2}, q);
            return padHas(pad, {right ? 94 : 95}, q);
        case ButtonTypes::Left:
            if (playerKeyHas(Globals::keyLeft, p, q)) return true;
            if (right) return padHas(pad, {98}, q);
            return padHas(pad, {21, 92}, q);
        case ButtonTypes::Right:
            if (playerKeyHas(Globals::keyRight, p, q)) return true;
            if (right) return padHas(pad, {99}, q);
            return padHas(pad, {22, 93}, q);
        case ButtonTypes::A:
            // Only "just pressed", and on the pad of the player's own index,
            // shared or not. The keyboard's back key is everyone's.
            if (q != Query::JustPressed) return false;
            return keysHave({Globals::keyBack}, q) || padHas(p, {1}, q);
        default:
            return false;
    }
}

bool anyQuery(ButtonTypes button, Query q) {
    switch (button) {
        case ButtonTypes::Shoot:
            if (q != Query::JustPressed) return false;
            return anyPlayerKeyHas(Globals::keyShoot, q) || anyPadHas({4, 95, 0}, q);
        case ButtonTypes::Slide:
            if (q != Query::JustPressed) return false;
            return anyPlayerKeyHas(Globals::keySlide, q) || anyPadHas({5, 94, 1, 2}, q);
        case ButtonTypes::Left:
            return (q == Query::Pressed ? keysHave({"LEFT"}, q) : anyPlayerKeyHas(Globals::keyLeft, q)) ||
                   anyPadHas({21, 92}, q);
        case ButtonTypes::Right:
            return (q == Query::Pressed ? keysHave({"RIGHT"}, q) : anyPlayerKeyHas(Globals::keyRight, q)) ||
                   anyPadHas({22, 93}, q);
        case ButtonTypes::Up:
            return keysHave({"UP"}, q) || anyPadHas({19, 90}, q);
        case ButtonTypes::Down:
            return keysHave({"DOWN"}, q) || anyPadHas({20, 91}, q);
        case ButtonTypes::O:
            return keysHave({"O"}, q) || anyPadHas({0}, q);
        case ButtonTypes::U:
            return keysHave({"U"}, q) || anyPadHas({2}, q);
        case ButtonTypes::Y:
            return keysHave({"Y"}, q) || anyPadHas({3}, q);
        case ButtonTypes::A:
            return keysHave({Globals::keyBack}, q) || anyPadHas({1}, q);
        case ButtonTypes::ShoulderLeft:
            return keysHave({"J"}, q) || anyPadHas({4}, q);
        case ButtonTypes::ShoulderRight:
            return keysHave({"K"}, q) || anyPadHas({5}, q);
        case ButtonTypes::StartButton:
            return keysHave({Globals::keyQuit}, q) || anyPadHas({8}, q);
        case ButtonTypes::Accept:
            return keysHave({Globals::keyAccept}, q) || anyPadHas({0}, q);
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
