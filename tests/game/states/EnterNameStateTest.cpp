// The name entry on the real keyboard, the game's effects and a local store
// in a temporary folder: the typing order, the limit, ENTER, and the stored
// names it accepts, refuses and keeps across runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Value.h"
#include "game/states/MenuWorld.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/net/SharedObject.h"
#include "states/EnterNameState.h"
#include "states/MenuState.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"
#include "support/orb/SpriteScene.h"
#include "support/platform/TemporaryStore.h"
#include "utilities/DataHandler.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

namespace enter_name_state_test {

using states::EnterNameState;

// Runs the name entry in a menu world with a store of its own for each test. A test puts a value
// in the store, opens the entry with enter(), types with press(), and then reads the entry's
// texts, the requested state and the store.
class EnterNameStateTest : public ::testing::Test {
protected:
    // The entry as the second splash hands it over, made current and
    // created.
    core::Ref<EnterNameState> enter(bool ignoreSavedName = false) {
        // The flag has to be set before create(), because create() is where the entry looks at the
        // stored name: when it returns, the screen is either built (inited) or the menu has
        // already been asked for.
        auto entry = core::make<EnterNameState>();
        entry->ignoreSavedName = ignoreSavedName;
        world.use(entry);
        entry->create();
        return entry;
    }
    // Saving and then restarting the store makes the value look like one left by an earlier run. A
    // null value stands for no name, yet saving it still leaves a file behind.
    static void store(const core::Value& value) {
        utilities::DataHandler::save(EnterNameState::NAME_SLOT, value);
        testsupport::TemporaryStore::restart();
    }
    // The keys go down together for one step, then up.
    void press(const std::vector<std::string>& keys) {
        // The second step, with the keys up, lets the same key count as a new press next time.
        // Without it, fourteen calls with "M" would be one long hold.
        for (const std::string& key : keys) world.set(key, true);
        world.frame();
        for (const std::string& key : keys) world.set(key, false);
        world.frame();
    }
    // Compares the address of the class record, so the request must be for exactly MenuState; a
    // class derived from it would not count. With nothing requested the first test already gives
    // false.
    bool menuRequested() const {
        return world.game->_requestedState &&
               &world.game->_requestedState->classInfo() == &states::MenuState::staticClass();
    }
    // Draws the entry outside the normal step and writes it as a PNG in the test folder, for
    // looking at. Nothing compares the picture, so a changed layout does not fail here.
    void snapshot(EnterNameState& entry, const std::string& name) {
        orbscene::drawState(entry);
        auto frame = orbscene::renderCameras(640, 360);
        const auto bytes = platform::display::PngCodec::encode(*frame);
        std::ofstream(testsupport::testFile(name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Declared before the world, so the store is in place when the world is built and is taken
    // down after it.
    testsupport::TemporaryStore temporaryStore;
    menu_world::MenuWorld world;
};

TEST_F(EnterNameStateTest, TheScreenIsFourCentredTextsWithABlinkingCursor) {
    auto entry = enter();
    ASSERT_TRUE(entry->inited);
    ASSERT_EQ(entry->length, 4);
    const std::vector<orb::text::OrbText*> texts{entry->title.get(), entry->subtitle.get(), entry->input.get(),
                                                 entry->inputBlinking.get()};
    struct Expected {
        double y, fieldWidth, size;
        std::string text;
    };
    // The last two rows are the typed name and its cursor. They share position, width and size
    // because the cursor text repeats the name with an underscore after it, which puts the
    // underscore right behind the last letter.
    const std::vector<Expected> expected{
        {100, 300, 32, "ENTER NAME:"},
        {150, 300, 8,
         "TYPE A USERNAME TO USE FOR THE ULTIMATE TECHNO FUTURE HIGH SCORE LIST. IT CAN NEVER BE CHANGED. PRESS "
         "[ENTER] WHEN YOU ARE DONE. DESTINY AWAITS."},
        {200, 200, 16, ""},
        {200, 200, 16, ""},
    };
    // With x at 320 and an offset of half the width, a box of 300 runs from 170 to 470 and one of
    // 200 from 220 to 420, both centred on a screen 640 wide.
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entry->members[i].get(), texts[i]) << "added in this order";
        EXPECT_EQ(texts[i]->x, 320);
        EXPECT_EQ(texts[i]->y, expected[i].y);
        EXPECT_EQ(texts[i]->get_fieldWidth(), expected[i].fieldWidth);
        EXPECT_EQ(texts[i]->offset->x, expected[i].fieldWidth / 2) << "each box is centred on the screen";
        EXPECT_EQ(texts[i]->get_size(), expected[i].size);
        EXPECT_EQ(texts[i]->get_text(), expected[i].text);
    }

    // The cursor text is empty after create(); the first step writes the name and underscore into
    // it.
    world.frame();
    EXPECT_EQ(entry->inputBlinking->get_text(), "_");
    // The cursor goes to nothing and comes back, again and again.
    double lowest = 1, highest = 0;
    // The two extremes start at the wrong ends, so an alpha that stands still cannot pass both
    // checks: it would have to be below 0.1 and above 0.9 at once.
    for (int i = 0; i < 60; ++i) {
        world.frame();
        lowest = std::min(lowest, entry->inputBlinking->alpha);
        highest = std::max(highest, entry->inputBlinking->alpha);
    }
    EXPECT_LT(lowest, 0.1);
    EXPECT_GT(highest, 0.9);
    press({"Z", "O", "R", "P"});
    snapshot(*entry, "typing");
}

TEST_F(EnterNameStateTest, KeysOfOneStepAreTypedInTheListOrder) {
    struct Case {
        // Each inner list is one call of press(): its keys go down in the same step, and the next
        // list follows after they are released.
        std::vector<std::vector<std::string>> steps;
        std::string name;
    };
    // The order in which the keys are written here does not matter within a step. SPACE, ZERO, ONE
    // and Z together give "Z10 ": letters come first, then the digits with 0 after 1, then the
    // space. BACKSPACE comes after the letters, so A, B and BACKSPACE leave "A". On an empty name
    // it does nothing, which is why the second one before W is harmless. Spaces at the end stay
    // while typing.
    const std::vector<Case> cases{
        {{{"B", "A"}}, "AB"},
        {{{"B"}, {"A"}}, "BA"},
        {{{"SPACE", "ZERO", "ONE", "Z"}}, "Z10 "},
        {{{"NINE", "FIVE", "TWO"}}, "259"},
        {{{"ZERO"}, {"EIGHT"}, {"SPACE"}, {"SPACE"}}, "08  "},
        {{{"Q"}, {"BACKSPACE"}, {"BACKSPACE"}, {"W"}}, "W"},
        {{{"A", "B", "BACKSPACE"}}, "A"},
        // Keys that do not type are no part of the name.
        {{{"LEFT", "TAB", "P", "UP"}}, "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = enter();
        for (const auto& step : c.steps) press(step);
        EXPECT_EQ(entry->input->get_text(), c.name);
        EXPECT_EQ(entry->inputBlinking->get_text(), c.name + "_");
        // Typing alone never leaves the screen; none of these rows presses ENTER.
        EXPECT_FALSE(world.game->_requestedState);
        entry->destroy();
    }
}

TEST_F(EnterNameStateTest, AtFifteenCharactersTheCursorGoesAndFurtherKeysOnlyShakeTheName) {
    auto entry = enter();
    for (int i = 0; i < 14; ++i) press({"M"});
    EXPECT_TRUE(entry->inputBlinking->visible);
    // One place left: the first key of the list takes it, the other shakes.
    press({"X", "A"});
    EXPECT_EQ(entry->input->get_text(), "MMMMMMMMMMMMMMA");
    EXPECT_FALSE(entry->inputBlinking->visible);
    snapshot(*entry, "full");

    // The X that found no place has started a shake. It must run out first, or restX would be
    // taken from a shaken position.
    world.run(0.3);
    const double restX = entry->input->x;
    for (const char* key : {"Q", "SEVEN", "SPACE"}) {
        SCOPED_TRACE(key);
        // Done by hand instead of with press(), so that the checks come right after the step that
        // refuses the key, while its shake is still running.
        world.set(key, true);
        world.frame();
        world.set(key, false);
        EXPECT_EQ(entry->input->get_text(), "MMMMMMMMMMMMMMA");
        EXPECT_EQ(utilities::plugins::Shake::tweens.size(), 1u) << "the name shakes";
        world.run(0.3);
        // An exact comparison: a shake that left even a small remainder would let the name drift
        // with each refused key.
        EXPECT_EQ(entry->input->x, restX) << "and comes back to rest";
    }
    // Removing one character makes room again, so the cursor comes back with the fourteenth.
    press({"BACKSPACE"});
    EXPECT_EQ(entry->input->get_text(), "MMMMMMMMMMMMMM");
    EXPECT_TRUE(entry->inputBlinking->visible);
}

TEST_F(EnterNameStateTest, EnterStoresTheNameWithoutItsOuterSpacesAndAsksForTheMenu) {
    struct Case {
        std::vector<std::string> typed;
        const char* stored;  // null: ENTER is not taken
    };
    // Only outer spaces are dropped. The last row types " Z 9  " and stores "Z 9", with its inner
    // space kept. A name of nothing but spaces would be left empty, so ENTER is refused just as
    // for no name.
    const Case cases[] = {
        {{}, nullptr},
        {{"SPACE"}, nullptr},
        {{"SPACE", "SPACE", "SPACE"}, nullptr},
        {{"Z", "E", "D"}, "ZED"},
        {{"SPACE", "Z", "SPACE", "NINE", "SPACE", "SPACE"}, "Z 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        // Clears the name the previous row may have stored; otherwise enter() would go straight to
        // the menu and there would be nothing to type into.
        store(core::Value());
        auto entry = enter();
        for (const std::string& key : c.typed) press({key});
        press({"ENTER"});
        EXPECT_EQ(menuRequested(), c.stored != nullptr);
        const core::Value stored = utilities::DataHandler::load(EnterNameState::NAME_SLOT);
        if (c.stored)
            EXPECT_EQ(stored, core::Value(c.stored));
        else
            EXPECT_TRUE(stored.isNull()) << stored.toString();
        entry->destroy();
        // The request stays in the shared game until it is cleared, and would count as the next
        // row's own.
        world.game->_requestedState = nullptr;
    }
}

TEST_F(EnterNameStateTest, AStoredNameSkipsTheEntryUnlessItIsIgnoredOrUnusable) {
    struct Case {
        const char* what;
        core::Value stored;
        bool ignoreSavedName;
        bool entryShown;
        // Part of the message expected when the stored value is refused; null means that nothing
        // is traced and the file stays where it is.
        const char* trace;
    };
    // An empty text counts as no name and passes silently, while one of only spaces is refused
    // with a trace. Fifteen characters are accepted and sixteen are not. In the row with SPACE
    // held the name is good but ignored: the entry opens and the file is left alone.
    const std::vector<Case> cases{
        {"nothing stored", core::Value(), false, true, nullptr},
        {"an empty name", core::Value(""), false, true, nullptr},
        {"spaces only", core::Value("   "), false, true, "only spaces"},
        {"a name between spaces", core::Value(" ZED 9  "), false, false, nullptr},
        {"a name", core::Value("ZED 9"), false, false, nullptr},
        {"a name of fifteen", core::Value("ABCDEFGHIJKLMNO"), false, false, nullptr},
        {"a name, SPACE held", core::Value("ZED 9"), true, true, nullptr},
        {"a number", core::Value(7), false, true, "not a text"},
        {"a list", core::Value(core::make<core::Array>()), false, true, "not a text"},
        {"sixteen characters", core::Value("ABCDEFGHIJKLMNOP"), false, true, "longer than 15"},
        {"small letters", core::Value("zed"), false, true, "cannot be shown"},
        {"letters beyond the font", core::Value("\xC3\x84\xE2\x98\x83"), false, true, "cannot be shown"},
        {"a line break", core::Value("A\nB"), false, true, "cannot be shown"},
    };
    const std::string file = temporaryStore.file(EnterNameState::NAME_SLOT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file kept aside by the previous row would otherwise pass for this row's.
        std::filesystem::remove(file + ".corrupt-1");
        store(c.stored);
        // Starts listening after store() and before enter(), so only what the entry itself traces
        // is caught.
        testsupport::TraceCapture traces;
        auto entry = enter(c.ignoreSavedName);
        // A stored name that is not used is kept aside, so that the name
        // typed next cannot overwrite it.
        EXPECT_EQ(std::filesystem::exists(file + ".corrupt-1"), c.trace != nullptr);
        EXPECT_EQ(std::filesystem::exists(file), c.trace == nullptr);
        EXPECT_EQ(entry->inited, c.entryShown);
        EXPECT_EQ(entry->length, c.entryShown ? 4 : 0);
        EXPECT_EQ(menuRequested(), !c.entryShown);
        if (c.entryShown) {
            EXPECT_EQ(entry->input->get_text(), "") << "the entry starts empty";
        }
        if (c.trace) {
            EXPECT_TRUE(traces.contains(c.trace)) << testing::PrintToString(traces.lines);
        } else {
            EXPECT_TRUE(traces.lines.empty()) << testing::PrintToString(traces.lines);
        }
        // Until the switch, a state that passed through does nothing.
        world.frame();
        EXPECT_EQ(entry->length, c.entryShown ? 4 : 0);
        // Holds for refused values too: their file has been moved aside, but the store still
        // answers with the value it has loaded. Comparing as text covers null, number and list
        // alike.
        EXPECT_EQ(utilities::DataHandler::load(EnterNameState::NAME_SLOT).toString(), c.stored.toString())
            << "nothing is overwritten";
        entry->destroy();
        world.game->_requestedState = nullptr;
    }
    // storedName() can be asked of a state that was never created, and returns the name already
    // trimmed.
    store(core::Value(" ZED 9  "));
    EXPECT_EQ(core::make<EnterNameState>()->storedName(), "ZED 9");
}

TEST_F(EnterNameStateTest, ANewNameReplacesTheOldAndIsKeptForTheNextRun) {
    store(core::Value("OLD"));
    // Ignoring the saved name is what opens the entry here, since "OLD" is a usable name and would
    // lead to the menu.
    auto entry = enter(true);
    for (const char* key : {"N", "E", "W"}) press({key});
    press({"ENTER"});
    ASSERT_TRUE(menuRequested());
    entry->destroy();
    world.game->_requestedState = nullptr;

    // The next run reads the store's file afresh.
    testsupport::TemporaryStore::restart();
    ASSERT_TRUE(std::filesystem::exists(temporaryStore.file(EnterNameState::NAME_SLOT)));
    auto again = enter();
    EXPECT_FALSE(again->inited);
    EXPECT_TRUE(menuRequested());
    EXPECT_EQ(again->storedName(), "NEW");
}

TEST_F(EnterNameStateTest, AStoreThatCannotBeWrittenIsTracedAndTheMenuFollowsAllTheSame) {
    // The store's folder is a file: nothing can be read or written there.
    const std::string blocked = temporaryStore.folder + "/blocked";
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // store is pointed at it.
    std::ofstream(blocked) << "not a folder";
    platform::net::SharedObject::setStorageDirectory(blocked);
    testsupport::TemporaryStore::restart();

    testsupport::TraceCapture traces;
    auto entry = enter();
    // A store that cannot be read counts as one without a name, so the entry opens.
    ASSERT_TRUE(entry->inited);
    press({"A"});
    press({"ENTER"});
    EXPECT_TRUE(traces.contains("couldnt write")) << testing::PrintToString(traces.lines);
    EXPECT_TRUE(menuRequested());
}

TEST_F(EnterNameStateTest, ItsDestroyEndsTheBlinkAndTheShake) {
    auto entry = enter();
    // Fifteen presses fill the name and the sixteenth starts the shake. The blink's fade is still
    // running although the full name has hidden the cursor, so both lists hold one tween.
    for (int i = 0; i < 16; ++i) press({"K"});
    ASSERT_EQ(utilities::plugins::Shake::tweens.size(), 1u);
    ASSERT_EQ(utilities::plugins::AlphaFade::tweens.size(), 1u);
    entry->destroy();
    EXPECT_TRUE(utilities::plugins::Shake::tweens.empty());
    EXPECT_TRUE(utilities::plugins::AlphaFade::tweens.empty());
    // Takes the destroyed entry out of the world, then runs on to show that no effect still
    // reaches for its texts.
    world.state = nullptr;
    world.run(1);
}

}  // namespace enter_name_state_test
