/*
 * Builds the five entries of the main menu, moves the highlight between them and opens the page
 * behind the chosen one. Two pointers carry the state: selection is the highlighted entry, and
 * selectionSingleMulti remembers which picture stands for the top row while a text is highlighted.
 * While the page is active, update reads the buttons and lets one kind act: A leaves for the title
 * page, else Accept runs accept, else the direction buttons move the highlight. Leaving takes two
 * steps, a hide of this page and then switchTo for the next one.
 */
#include "states/menuSubStates/Mainmenu.h"

#include <algorithm>
#include <array>

#include "core/Record.h"
#include "motion/Animator.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "platform/system/Application.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Credits.h"
#include "states/menuSubStates/Instructions.h"
#include "states/menuSubStates/MenuLooks.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/Multiplayer.h"
#include "states/menuSubStates/ScoresSingle.h"
#include "states/menuSubStates/Splash.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Graphics.h"
#include "utilities/InputHelper.h"
#include "utilities/Sound.h"
#include "utilities/plugins/AlphaFade.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(Mainmenu, "states.menuSubStates.Mainmenu", MenuSubState, [](core::ClassInfo& c) {
    c.field("single", &Mainmenu::single);
    c.field("multi", &Mainmenu::multi);
    c.field("instructions", &Mainmenu::instructions);
    c.field("credits", &Mainmenu::credits);
    c.field("quit", &Mainmenu::quit);
})

namespace {

using utilities::ButtonTypes;
using utilities::InputHelper;

// At 1.2 a picture of 144 pixels is drawn 172.8 wide. Half of that plus half a plain one, 86.4 +
// 72 = 158.4, stays under the 170 between the two centres.
constexpr double kModePictureScale = 1.2;
constexpr double kMenuTextScale = 1.5;
constexpr int32_t kMenuTextSize = 16;

// The scale starts from whatever the sprite has now, while the fade is given its starting alpha by
// the caller.
void lookOf(const MenuSubStateItem& item, double scale, double fromAlpha, double toAlpha) {
    tweenScale(*item.sprite, scale, LOOK_SCALE_SECONDS);
    utilities::plugins::AlphaFade::tween(item.sprite.get(), fromAlpha, toAlpha, LOOK_FADE_SECONDS);
}

void playMainMenuMove(bool playSound) {
    if (playSound && orb::OrbG::sound) orb::OrbG::sound->play(utilities::Sound::menuMoveSelection);
}

core::Ref<MenuSubStateItem> modePicture(const std::string& picture, double x, double y) {
    auto sprite = core::make<orb::OrbSprite>();
    sprite->loadGraphic(picture, true, Mainmenu::MODE_PICTURE_SIZE, Mainmenu::MODE_PICTURE_SIZE);
    return core::make<MenuSubStateItem>(sprite, x, y);
}

// The field is as wide as the screen and its text centred in it, so once initSprites shifts the
// sprite by half its size, the words stand centred on x.
core::Ref<MenuSubStateItem> textItem(const std::string& text, double x, double y) {
    auto sprite = makeMenuText(orb::OrbG::width, text, kMenuTextSize);
    sprite->set_alignment("center");
    return core::make<MenuSubStateItem>(sprite, x, y);
}

}  // namespace

Mainmenu::Mainmenu(orb::OrbState* parent) : MenuSubState(parent) {
    single = modePicture(utilities::Graphics::mainSingle, middle->x - 85, middle->y - 60);
    multi = modePicture(utilities::Graphics::mainMulti, middle->x + 85, middle->y - 60);
    instructions = textItem("INSTRUCTIONS", middle->x, middle->y + 45);
    credits = textItem("CREDITS", middle->x, middle->y + 70);
    quit = textItem("QUIT", middle->x, middle->y + 95);
    // initSprites walks this list, so it must be filled first.
    spriteList = {single, multi, instructions, credits, quit};
    initSprites();
    // With no picture remembered yet, this call only makes all entries plain and sets selection;
    // the next one remembers the multiplayer picture and highlights it. The two updates after that
    // take in a direction pressed just as the menu is built, without a sound.
    selectMain(multi.get());
    selectSingleMulti(multi.get());
    updateSingleMulti(false);
    updateSelection(false);
}

Mainmenu::~Mainmenu() = default;

// Null gives false, which selectMain needs on its first call, when nothing is selected yet.
bool Mainmenu::isModePicture(const MenuSubStateItem* item) const {
    return item && (item == single.get() || item == multi.get());
}

void Mainmenu::selectSingleMulti(MenuSubStateItem* item) {
    if (selectionSingleMulti) {
        lookOf(*selectionSingleMulti, 1, 1, PLAIN_ALPHA);
    } else {
        lookOf(*single, 1, 1, PLAIN_ALPHA);
        lookOf(*multi, 1, 1, PLAIN_ALPHA);
    }
    // With null the remembered picture is now plain, but both pointers stay as they were, so the
    // top row can be highlighted again later.
    if (!item) return;
    selectionSingleMulti = item;
    selection = item;
    lookOf(*item, kModePictureScale, PLAIN_ALPHA, 1);
}

// The item must not be null, since a text is highlighted through it directly.
void Mainmenu::selectMain(MenuSubStateItem* item) {
    if (isModePicture(selection)) selectSingleMulti(nullptr);
    // Each fade starts from the text's present alpha, so a text that is already plain does not
    // flash up to full first.
    for (MenuSubStateItem* text : {instructions.get(), credits.get(), quit.get()})
        lookOf(*text, 1, text->sprite->alpha, PLAIN_ALPHA);
    selection = item;
    if (!isModePicture(item))
        lookOf(*item, kMenuTextScale, PLAIN_ALPHA, 1);
    else
        selectSingleMulti(selectionSingleMulti);
}

void Mainmenu::updateSelection(bool playSound) {
    // Index 0 is the remembered picture, so both pictures count as one row.
    const std::array<MenuSubStateItem*, 4> rows{selectionSingleMulti, instructions.get(), credits.get(), quit.get()};
    const auto found = std::find(rows.begin(), rows.end(), selection);
    int32_t i = found == rows.end() ? 0 : static_cast<int32_t>(found - rows.begin());
    if (InputHelper::justPressedOnAny(ButtonTypes::Up)) {
        playMainMenuMove(playSound);
        // The ends hold: Up on row 0 gives max(-1, 0) = 0, and Down on QUIT gives min(4, 3) = 3.
        // The same entry is then selected again, and the sound still plays. Down reads the i that
        // Up has changed, so both pressed on row 2 go to 1 and back to 2.
        i = std::max(i - 1, 0);
        selectMain(rows[static_cast<size_t>(i)]);
    }
    if (InputHelper::justPressedOnAny(ButtonTypes::Down)) {
        playMainMenuMove(playSound);
        selectMain(rows[static_cast<size_t>(std::min(i + 1, 3))]);
    }
}

void Mainmenu::updateSingleMulti(bool playSound) {
    if (!isModePicture(selection)) return;
    // Left and Right pressed together end on the multiplayer picture, as Right is looked at second
    // and sees what Left has chosen.
    if (InputHelper::justPressedOnAny(ButtonTypes::Left) && selectionSingleMulti == multi.get()) {
        selectSingleMulti(single.get());
        playMainMenuMove(playSound);
    }
    if (InputHelper::justPressedOnAny(ButtonTypes::Right) && selectionSingleMulti == single.get()) {
        selectSingleMulti(multi.get());
        playMainMenuMove(playSound);
    }
}

void Mainmenu::accept() {
    MenuState* menu = parentMenuState;
    if (selection == credits.get() || selection == instructions.get()) {
        hideUp();
        // The shake has to come after the hide, because hide stops the shake of every sprite on
        // the page.
        shakeItem(selection);
        MenuSubState* next = nullptr;
        if (menu)
            next =
                selection == credits.get() ? static_cast<MenuSubState*>(menu->credits.get()) : menu->instructions.get();
        switchTo(next, [](MenuSubState& page) { page.appearFromDown(); });
    } else if (isModePicture(selection)) {
        hideLeft();
        MenuSubState* next = nullptr;
        if (selectionSingleMulti == single.get()) {
            shakeItem(single.get());
            if (menu) next = menu->singleplayer.get();
        } else if (menu) {
            next = menu->multiplayer.get();
        }
        switchTo(next, [](MenuSubState& page) { page.appearFromRight(); });
    } else if (selection == quit.get()) {
        platform::system::Application::quit();
    }
}

void Mainmenu::update() {
    if (active) {
        // One button leaves per step: back and accept pressed together would
        // otherwise bring in two pages.
        if (InputHelper::justPressedOnAny(ButtonTypes::A)) {
            hideRight();
            if (parentMenuState)
                switchTo(parentMenuState->splash.get(),
                         [](MenuSubState& page) { static_cast<Splash&>(page).appearCustom(); });
        } else if (InputHelper::justPressedOnAny(ButtonTypes::Accept)) {
            accept();
        } else {
            // Left and Right go first, so they act on the row where the step began: Left with Down
            // changes the remembered picture and then moves on to INSTRUCTIONS.
            updateSingleMulti();
            updateSelection();
        }
    }
    MenuSubState::update();
}

}  // namespace states::menuSubStates
