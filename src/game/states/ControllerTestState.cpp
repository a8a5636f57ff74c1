/*
 * Shows who holds Shoot beside a log of pad events. `create` builds two text columns and points
 * the static `debugTextMain` at the right one, which lets the static `debug` write without knowing
 * the state. `update` rebuilds the left column from InputHelper, and `destroy` releases the log
 * only if this state made it.
 */
#include "states/ControllerTestState.h"

#include "core/Number.h"
#include "core/Utf8.h"
#include "orb/OrbG.h"
#include "orb/system/scaleModes/RatioScaleMode.h"
#include "orb/text/OrbText.h"
#include "utilities/ButtonTypes.h"
#include "utilities/InputHelper.h"
#include "utilities/controllers/Controller.h"

namespace states {

CORE_DEFINE_CLASS(ControllerTestState, "states.ControllerTestState", orb::OrbState, [](core::ClassInfo& c) {
    c.field("debugText", &ControllerTestState::debugText);
    c.field("justPressedCounter", &ControllerTestState::justPressedCounter);
})

core::WeakRef<orb::text::OrbText> ControllerTestState::debugTextMain;

namespace controller_test_state {

constexpr double kColumnWidth = 300;
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFF);

// The first `count` characters of UTF-8 text, never cutting one in two.
std::string firstCharacters(const std::string& text, size_t count) {
    // `end` is a byte position that moves on by one whole character per turn: for "aéb" and a
    // count of 2 it goes to 1, then 3, and the result is "aé".
    size_t end = 0;
    for (size_t n = 0; n < count && end < text.size(); ++n) core::decodeUtf8(text, end);
    return text.substr(0, end);
}

}  // namespace controller_test_state

ControllerTestState::ControllerTestState(int32_t maxSize) : orb::OrbState(maxSize) {}

ControllerTestState::~ControllerTestState() = default;

void ControllerTestState::debug(const std::string& text, bool newLine) {
    // The locked reference keeps the text alive until this call is done.
    core::Ref<orb::text::OrbText> log = debugTextMain.lock();
    if (!log) return;
    // New text goes in front, so the cut below drops the oldest characters.
    const std::string joined = text + (newLine ? "\n" : "") + log->get_text();
    log->set_text(controller_test_state::firstCharacters(joined, LOG_CHARACTERS));
}

void ControllerTestState::create() {
    using controller_test_state::kColumnWidth;
    using controller_test_state::kWhite;
    orb::OrbG::set_scaleMode(core::make<orb::system::scaleModes::RatioScaleMode>());
    utilities::controllers::Controller::Reset();
    debugText = core::make<orb::text::OrbText>(10, 10, kColumnWidth, "");
    debugText->set_color(kWhite);
    add(debugText);
    auto log = core::make<orb::text::OrbText>(orb::OrbG::width / 2 + 10, 10, kColumnWidth, "");
    log->set_color(kWhite);
    // A later test state's `create` takes the log over from an earlier one.
    debugTextMain = log.get();
    add(log);
}

void ControllerTestState::update() {
    using utilities::ButtonTypes;
    using utilities::InputHelper;
    std::string text;
    for (int32_t i = 0; i < SHOWN_PLAYERS; ++i) {
        text += "Controller" + core::formatInt(i) +
                " [O]:" + (InputHelper::pressed(i, ButtonTypes::Shoot) ? "true" : "false") + "\n";
        // One counter serves all the shown ids, so two players pressing in the same step add 2.
        if (InputHelper::justPressed(i, ButtonTypes::Shoot)) ++justPressedCounter;
    }
    text += core::formatInt(justPressedCounter);
    if (debugText) debugText->set_text(text);
}

void ControllerTestState::destroy() {
    // Only the log this state made: another test state's stays.
    if (orb::text::OrbText* log = debugTextMain.get())
        for (const auto& member : members)
            if (member.get() == log) debugTextMain = nullptr;
    orb::OrbState::destroy();
    debugText = nullptr;
}

}  // namespace states
