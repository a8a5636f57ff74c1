/*
 * Lets the player type a name, stores it and moves on to the menu. `create` first asks
 * `storedName` for a usable name and may skip the screen; otherwise it builds four texts and sets
 * `inited`, which `update` and its use of those texts depend on. The text of `input` is itself the
 * name: each step reads it, applies the pressed keys and writes it back, while `inputBlinking` is
 * derived from it. `storedName` checks a loaded value against the same rules that typing keeps.
 */
#include "states/EnterNameState.h"

#include <exception>
#include <vector>

#include "core/Number.h"
#include "core/Trace.h"
#include "core/Value.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/input/keyboard/OrbKey.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/MenuState.h"
#include "utilities/DataHandler.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

namespace states {

CORE_DEFINE_CLASS(EnterNameState, "states.EnterNameState", orb::OrbState, [](core::ClassInfo& c) {
    c.field("title", &EnterNameState::title);
    c.field("subtitle", &EnterNameState::subtitle);
    c.field("input", &EnterNameState::input);
    c.field("inputBlinking", &EnterNameState::inputBlinking);
    c.field("maxNameLength", &EnterNameState::maxNameLength);
    c.field("inited", &EnterNameState::inited);
    c.field("ignoreSavedName", &EnterNameState::ignoreSavedName);
})

const std::array<const char*, 37> EnterNameState::TYPING_KEYS{
    "A",   "B",   "C",     "D",    "E",    "F",   "G",     "H",     "I",    "J",    "K",    "L", "M",
    "N",   "O",   "P",     "Q",    "R",    "S",   "T",     "U",     "V",    "W",    "X",    "Y", "Z",
    "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "ZERO", "SPACE"};

namespace enter_name_state {

constexpr const char* kSubtitleText =
    "TYPE A USERNAME TO USE FOR THE ULTIMATE TECHNO FUTURE HIGH SCORE LIST. IT CAN NEVER BE CHANGED. PRESS [ENTER] "
    "WHEN YOU ARE DONE. DESTINY AWAITS.";
constexpr int32_t kSubtitleColor = static_cast<int32_t>(0xFFC4C4C4);
constexpr double kBlinkSeconds = 0.2;
constexpr double kShakeIntensity = 2;
constexpr double kShakeSeconds = 0.2;

// The digit keys in the order of their values.
constexpr std::array<const char*, 10> kDigitKeys{"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                                 "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};

// One list of one key name per typing key, made once: the keyboard asks for
// lists, and the entry asks for every key in every step.
const std::vector<std::vector<std::string>>& typingKeyLists() {
    // The lists stand in the order of TYPING_KEYS, and `update` uses one index for both, so
    // neither may be reordered alone.
    static const std::vector<std::vector<std::string>> lists = [] {
        std::vector<std::vector<std::string>> made;
        for (const char* key : EnterNameState::TYPING_KEYS) made.push_back({key});
        return made;
    }();
    return lists;
}

bool keyJustPressed(const std::vector<std::string>& keys) {
    // Without a keyboard object no key counts as pressed.
    return orb::OrbG::keys && orb::OrbG::keys->checkKeyStatus(keys, orb::input::keyboard::OrbKey::JUST_PRESSED);
}

// Everything accepted here is one byte long, so `size()` counts characters and `pop_back` removes
// a whole one.
bool typable(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '; }

// The name without the spaces around it: a name of spaces only is no name
// (it would show as nothing in the score lists).
std::string withoutOuterSpaces(const std::string& name) {
    // For "  AB C " the first non-space is at 2 and the last at 5, so 5 - 2 + 1 = 4 characters
    // remain: "AB C". Inner spaces stay.
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// A text centred on (x, y): its box is `width` wide.
core::Ref<orb::text::OrbText> centredText(double x, double y, double width, const std::string& text, int32_t size) {
    auto made = core::make<orb::text::OrbText>(x, y, width, text, size);
    // Half the width centres the box on x: a box 300 wide gets an offset of 150.
    made->offset->x = width * 0.5;
    return made;
}

}  // namespace enter_name_state

EnterNameState::EnterNameState(int32_t maxSize) : orb::OrbState(maxSize) {}

EnterNameState::~EnterNameState() = default;

char EnterNameState::typedCharacter(const std::string& key) {
    if (key == "SPACE") return ' ';
    // The index in the table is the digit's value: "SEVEN" is at 7 and gives '0' + 7 = '7'. This
    // has to come before the letter case, which would turn "SEVEN" into 'S'.
    for (size_t digit = 0; digit < enter_name_state::kDigitKeys.size(); ++digit)
        if (key == enter_name_state::kDigitKeys[digit]) return static_cast<char>('0' + digit);
    // The letter keys are left, and their names are the letters themselves.
    return key[0];
}

std::string EnterNameState::storedName() const {
    core::Value stored;
    try {
        // A failed load counts as no name, so the entry opens instead of the error leaving this
        // method. Unlike a refused value, the slot is not kept aside here.
        stored = utilities::DataHandler::load(NAME_SLOT);
    } catch (const std::exception& e) {
        core::trace(std::string("EnterNameState: the stored player name cannot be read (") + e.what() +
                    "); asking for a name");
        return "";
    }
    // Nothing stored is the ordinary first start, so it leaves no trace line.
    if (stored.isNull()) return "";
    // The file of a name that is not used is kept aside: the name typed
    // next would overwrite it.
    auto refuse = [](const std::string& why) {
        // `keepAside` runs as part of building this message, so removing the trace would also stop
        // the old file from being kept.
        core::trace("EnterNameState: the stored player name " + why + "; asking for a name again; " +
                    utilities::DataHandler::keepAside(NAME_SLOT));
        return std::string();
    };
    if (!stored.isString()) return refuse("is not a text");
    const std::string name = stored.asString();
    // The length is checked before trimming, so outer spaces count: 14 letters with a space on
    // each side make 16 and are refused at the default limit of 15.
    if (name.size() > static_cast<size_t>(maxNameLength))
        return refuse("is longer than " + core::formatInt(maxNameLength) + " characters");
    for (char c : name)
        if (!enter_name_state::typable(c)) return refuse("has characters that cannot be shown");
    // An empty stored string passes the checks above and comes back as "" without a trace.
    // Trimming affects only the returned name; the stored one is not rewritten.
    const std::string trimmed = enter_name_state::withoutOuterSpaces(name);
    if (trimmed.empty() && !name.empty()) return refuse("is only spaces");
    return trimmed;
}

void EnterNameState::requestMenu() {
    // This only sets the requested state. `update` goes on using its texts after the call.
    if (orb::OrbG::game) orb::OrbG::game->_requestedState = core::make<MenuState>();
}

void EnterNameState::create() {
    using enter_name_state::centredText;
    // `storedName` is called before the flag is tested, so an unusable stored name is traced and
    // kept aside even when saved names are ignored.
    if (!storedName().empty() && !ignoreSavedName) {
        requestMenu();
        // `inited` stays false and the texts stay null here, which is why `update` returns early
        // and `destroy` tests its pointers.
        return;
    }
    const double cx = static_cast<int32_t>(orb::OrbG::width / 2);
    const double cy = static_cast<int32_t>(orb::OrbG::height / 2);
    title = centredText(cx, cy - 80, 300, "ENTER NAME:", 32);
    subtitle = centredText(cx, cy - 30, 300, enter_name_state::kSubtitleText, 8);
    subtitle->set_color(enter_name_state::kSubtitleColor);
    input = centredText(cx, cy + 20, 200, "", 16);
    // Same place, width and size as `input`, so the name in both texts coincides and only the
    // cursor stands out.
    inputBlinking = centredText(cx, cy + 20, 200, "", 16);
    add(title);
    add(subtitle);
    add(input);
    add(inputBlinking);
    utilities::plugins::AlphaFade::blink(inputBlinking.get(), enter_name_state::kBlinkSeconds, 0, -1);
    inited = true;
}

void EnterNameState::update() {
    if (!inited) return;
    orb::OrbState::update();

    std::string name = input->get_text();
    const auto& keyLists = enter_name_state::typingKeyLists();
    // The limit is tested for each key separately. With 14 characters of 15 and both A and B just
    // pressed, A is appended and B only shakes the text.
    for (size_t k = 0; k < keyLists.size(); ++k) {
        if (!enter_name_state::keyJustPressed(keyLists[k])) continue;
        if (name.size() < static_cast<size_t>(maxNameLength))
            name += typedCharacter(TYPING_KEYS[k]);
        else
            utilities::plugins::Shake::shake(input.get(), enter_name_state::kShakeIntensity,
                                             enter_name_state::kShakeSeconds);
    }
    static const std::vector<std::string> backspace{"BACKSPACE"};
    static const std::vector<std::string> enter{"ENTER"};
    // Runs after the typing loop, so a character typed in the same step as BACKSPACE is the one
    // taken back.
    if (enter_name_state::keyJustPressed(backspace) && !name.empty()) name.pop_back();
    input->set_text(name);

    // Only the stored copy is trimmed; the text on the screen keeps its outer spaces, so that a
    // space can be typed before the next word.
    const std::string finished = enter_name_state::withoutOuterSpaces(name);
    if (enter_name_state::keyJustPressed(enter) && !finished.empty()) {
        // A refused write is traced (by the store's service, or here when the
        // store cannot even be opened); the game goes on all the same.
        try {
            utilities::DataHandler::save(NAME_SLOT, core::Value(finished));
        } catch (const std::exception& e) {
            core::trace(std::string("EnterNameState: the player name was not stored (") + e.what() + ")");
        }
        requestMenu();
    }

    inputBlinking->set_text(name + "_");
    inputBlinking->set_visible(name.size() < static_cast<size_t>(maxNameLength));
}

void EnterNameState::destroy() {
    // The blink never ends by itself and a shake may still run: both go
    // before the texts they move.
    if (inputBlinking) utilities::plugins::AlphaFade::stop(inputBlinking.get());
    if (input) utilities::plugins::Shake::stop(input.get());
    orb::OrbState::destroy();
    title = nullptr;
    subtitle = nullptr;
    input = nullptr;
    inputBlinking = nullptr;
    // Cleared along with the texts, so a later `update` returns before it reaches a null pointer.
    inited = false;
}

}  // namespace states
