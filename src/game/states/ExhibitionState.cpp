/*
 * Lets players join by holding Shoot and starts the match when a countdown runs out. `create`
 * builds the bar, the boxes and the labels; after that each `update` passes through
 * `ProcessKeyCommands`, which turns presses and releases into `playerReady`, runs the countdown
 * and redraws the boxes. A press or a release sets `countdownTimer` back to 0, the value that
 * means no countdown is running, and whoever still holds starts it again. `GoToNextState` copies
 * the ready flags into the Globals and switches to the loading state.
 */
#include "states/ExhibitionState.h"

#include <cmath>
#include <string>

#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/LoadingState.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/InputHelper.h"
#include "utilities/controllers/Controller.h"
#include "utilities/plugins/Shake.h"

namespace states {

CORE_DEFINE_CLASS(ExhibitionState, "states.ExhibitionState", orb::OrbState, [](core::ClassInfo& c) {
    c.field("countdownText", &ExhibitionState::countdownText);
    c.field("countdownTimer", &ExhibitionState::countdownTimer);
    c.field("countdownProgress", &ExhibitionState::countdownProgress);
    c.field("intensityTracker", &ExhibitionState::intensityTracker);
    c.field("intensityIncrement", &ExhibitionState::intensityIncrement);
    c.function("InitPlayerBoxes", &ExhibitionState::InitPlayerBoxes);
    c.function("UpdatePlayerBoxGraphics", &ExhibitionState::UpdatePlayerBoxGraphics);
    c.function("ProcessKeyCommands", &ExhibitionState::ProcessKeyCommands);
    c.function("GoToNextState", &ExhibitionState::GoToNextState);
})

namespace exhibition_screen {

constexpr int32_t kCountdownTextSize = 72;
constexpr double kCountdownTextX = 230;
constexpr double kCountdownTextY = 200;
constexpr double kCountdownTextWidth = 200;
// The number shown first; the countdown always starts from it.
constexpr int32_t kCountdownFrom = 5;
// The bar is full when the countdown has run five counts.
constexpr double kCountdownBarSteps = kCountdownFrom * ExhibitionState::STEPS_PER_COUNT;
constexpr double kProgressAlpha = 0.5;
constexpr double kBoxGap = 19;
constexpr double kLabelWidth = 120;
constexpr double kDimAlpha = 0.7;

}  // namespace exhibition_screen

ExhibitionState::ExhibitionState(int32_t maxSize) : orb::OrbState(maxSize) {}

ExhibitionState::~ExhibitionState() = default;

void ExhibitionState::create() {
    using orb::OrbG;
    using orb::OrbSprite;
    using utilities::Graphics;
    namespace look = exhibition_screen;
    const double w = OrbG::width, h = OrbG::height;

    // Pads are numbered anew in the order in which they next report.
    utilities::controllers::Controller::Reset();
    OrbG::camera->bgColor = static_cast<int32_t>(0xFF000000);

    auto chargeBar = core::make<OrbSprite>(0, 0, Graphics::setupChargeBarBackground);
    // Centring needs the bar's real width, so the position is set after the graphic is loaded. The
    // layout picture and the progress bar below take their places from this one.
    chargeBar->set_x(w / 2 - chargeBar->get_width() / 2);
    chargeBar->set_y(h / 2);
    add(chargeBar);
    auto layout = core::make<OrbSprite>(chargeBar->x, chargeBar->y + chargeBar->get_height() + 5,
                                        Graphics::setupControllerLayoutNormal);
    add(layout);
    countdownText =
        core::make<orb::text::OrbText>(look::kCountdownTextX, look::kCountdownTextY, look::kCountdownTextWidth,
                                       core::formatInt(look::kCountdownFrom), look::kCountdownTextSize);
    countdownProgress = core::make<OrbSprite>(chargeBar->x, chargeBar->y);
    // -1 is opaque white, so the random tints set during the countdown show as they are. The size
    // matches the background bar, so a scale of 1 covers it exactly.
    countdownProgress->makeGraphic(static_cast<int32_t>(chargeBar->get_width()),
                                   static_cast<int32_t>(chargeBar->get_height()), -1);
    countdownProgress->set_alpha(look::kProgressAlpha);
    countdownProgress->scale->set_x(0);
    add(countdownProgress);

    InitPlayerBoxes();
    // Over the boxes and the bar.
    add(countdownText);

    // Has to come before the redraw, which picks each box's picture from these flags.
    playerReady = {};
    UpdatePlayerBoxGraphics();
}

void ExhibitionState::InitPlayerBoxes() {
    using utilities::Globals;
    namespace look = exhibition_screen;
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    for (int32_t i = 0; i < Globals::playerMaxCount; ++i) {
        auto box = core::make<orb::OrbSprite>(0, 0, utilities::Graphics::getSetupPlayerDim(i));
        // 9.5 is half of the gap, which centres a row of four boxes. With w = 640 and boxes 100
        // wide, box 0 starts at 320 + 9.5 - 2 * 119 = 91.5 and box 3 ends at 448.5 + 100 = 548.5,
        // leaving 91.5 on both sides.
        box->set_x(w * 0.5 + 9.5 + (i - 2) * (box->get_width() + look::kBoxGap));
        box->set_y(h * 0.15);
        auto label = core::make<orb::text::OrbText>(box->x, box->y + box->get_height() + 5, look::kLabelWidth,
                                                    Globals::playerNames.get(i));
        label->set_color(Globals::lazerColors.get(i));
        add(box);
        add(label);
        // Both lists grow in player order, so an index into them is the player's id; the redraw
        // and the key handling rely on this.
        playerBackgrounds.push_back(box);
        playerNameLables.push_back(label);
    }
}

void ExhibitionState::UpdatePlayerBoxGraphics() {
    namespace look = exhibition_screen;
    for (size_t i = 0; i < playerBackgrounds.size(); ++i) {
        orb::OrbSprite& box = *playerBackgrounds[i];
        const int32_t id = static_cast<int32_t>(i);
        const bool ready = playerReady.get(id);
        // The picture is chosen afresh from the flag on each call, so code that changes
        // `playerReady` needs no redraw of its own as long as this runs afterwards.
        box.loadGraphic(ready ? utilities::Graphics::getSetupPlayerReady(id)
                              : utilities::Graphics::getSetupPlayerDim(id));
        box.set_alpha(ready ? 1.0 : look::kDimAlpha);
    }
}

void ExhibitionState::ProcessKeyCommands() {
    using utilities::ButtonTypes;
    using utilities::Globals;
    using utilities::InputHelper;
    using utilities::plugins::Shake;
    namespace look = exhibition_screen;
    const int32_t players = Globals::playerMaxCount;

    for (int32_t i = 0; i < players; ++i) {
        // The size check keeps the index inside the list if fewer boxes than players were built.
        orb::OrbSprite* box = static_cast<size_t>(i) < playerBackgrounds.size() ? playerBackgrounds[i].get() : nullptr;
        if (InputHelper::justPressed(i, ButtonTypes::Shoot)) {
            playerReady.set(i, true);
            // Raised before it is used, so the boxes shake harder as more players press: from 0,
            // the first press gives one increment and the second gives two. A box already shaking
            // is not restarted with the new strength.
            ++intensityTracker;
            Shake::shake(box, intensityTracker * intensityIncrement, -1);
            // A newcomer restarts the count for everyone, which gives others the full time to
            // join.
            countdownTimer = 0;
        }
        if (InputHelper::justReleased(i, ButtonTypes::Shoot)) {
            playerReady.set(i, false);
            --intensityTracker;
            Shake::stop(box);
            countdownTimer = 0;
        }
    }
    // Someone still holding starts a new countdown; a player who held Shoot
    // before the screen came up becomes ready here without a press.
    if (countdownTimer == 0) {
        // The loop does not stop at the first holder, so everyone holding Shoot is marked ready
        // before the countdown starts.
        for (int32_t i = 0; i < players; ++i) {
            if (!InputHelper::pressed(i, ButtonTypes::Shoot)) continue;
            playerReady.set(i, true);
            countdownTimer = 1;
        }
    }
    // The comparison is strict: the step that reaches the limit exactly still counts, and the next
    // one leaves. Resetting the timer first makes the code below hide the number and empty the
    // bar.
    if (countdownTimer / STEPS_PER_COUNT > Globals::SetupStateSimpleSeconds) {
        countdownTimer = 0;
        GoToNextState();
    }
    // A countdown begun above is set to 1 and raised to 2 in the same step.
    if (countdownTimer > 0) {
        countdownTimer += 1;
        // Rounding the elapsed counts down keeps each number up for a whole count: after 2.5
        // counts the text shows 5 - 2 = 3 and the bar stands at 2.5 / 5 = 0.5.
        const auto shown = static_cast<int32_t>(look::kCountdownFrom - std::floor(countdownTimer / STEPS_PER_COUNT));
        countdownText->set_visible(true);
        countdownText->set_text(core::formatInt(shown));
        countdownText->set_color(utilities::Graphics::randomColor());
        countdownProgress->scale->set_x(countdownTimer / look::kCountdownBarSteps);
        countdownProgress->set_color(utilities::Graphics::randomColor());
    } else {
        countdownText->set_visible(false);
        countdownProgress->scale->set_x(0);
    }
    UpdatePlayerBoxGraphics();
}

void ExhibitionState::update() {
    orb::OrbState::update();
    ProcessKeyCommands();
}

void ExhibitionState::GoToNextState() {
    using utilities::Globals;
    int32_t ready = 0;
    for (int32_t i = 0; i < Globals::playerMaxCount; ++i) {
        Globals::setupPlayerIsHuman.set(i, playerReady.get(i));
        // Cleared for every player, so computer players from an earlier set-up do not carry over.
        Globals::setupPlayerIsAI.set(i, false);
        // A ready flag adds 1, so the sum is the number of human players.
        ready += playerReady.get(i);
    }
    // A lone player gets computer opponents in all the other places: if only player 2 is ready,
    // players 0, 1 and 3 become AI. With two or more ready, the other places stay empty.
    if (ready == 1)
        for (int32_t i = 0; i < Globals::playerMaxCount; ++i) Globals::setupPlayerIsAI.set(i, !playerReady.get(i));
    orb::OrbG::switchState(core::make<LoadingState>());
}

void ExhibitionState::destroy() {
    // The members are destroyed by the group; the fields only let go.
    playerBackgrounds.clear();
    playerNameLables.clear();
    countdownText = nullptr;
    countdownProgress = nullptr;
    orb::OrbState::destroy();
}

}  // namespace states
