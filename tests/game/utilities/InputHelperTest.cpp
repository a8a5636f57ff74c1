/*
 * Checks which keyboard keys and gamepad codes each InputHelper query answers to, and in which
 * frame after a press or a release. The fixture swaps in its own keyboard and announces four pads.
 * Its helpers then feed a Source in as key state or joystick events, step the frames, and record
 * the answers as short strings such as "JP". The early tests take one rule at a time through
 * player() and any(), while the last builds a table of expected answers and compares it with every
 * query at once through seenOf(). The global keyboard, the registered pads and the
 * twoPlayersPerGamepad flag are shared state, so SetUp and TearDown have to bring them back to a
 * known start around each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "platform/events/Event.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/controllers/Controller.h"

namespace input_helper_test {

using platform::events::JoystickEvent;
using utilities::ButtonTypes;
using utilities::InputHelper;
using utilities::controllers::Controller;

// A key by name, or a code on a pad.
struct Source {
    // A non-empty name makes this a key source, and the two pad fields are then ignored.
    std::string key;
    int32_t pad = -1;
    int32_t code = -1;
};
Source key(std::string name) { return {std::move(name)}; }
Source pad(int32_t index, int32_t code) { return {"", index, code}; }

// Used for failure messages and also as the map key in the last test, so two different sources
// must never give the same text.
std::string describe(const Source& s) {
    return s.key.empty() ? "pad " + std::to_string(s.pad) + " code " + std::to_string(s.code) : "key " + s.key;
}

class InputHelperTest : public ::testing::Test {
protected:
    // The order matters: the keyboard has to be in place before frame() updates it, and Init
    // empties the list of pads, so the pads can only be announced after it.
    void SetUp() override {
        // Kept so that TearDown can hand the global keyboard back to whatever runs next.
        _keys = orb::OrbG::keys;
        orb::OrbG::keys = keyboard = core::make<orb::input::keyboard::OrbKeyboard>();
        InputHelper::Init(false);
        // Four pads, registered in order: device d is pad d.
        for (int32_t device = 0; device < 4; ++device) {
            // An axis event with all axes at rest makes the pad known without pressing anything on
            // it.
            JoystickEvent e(JoystickEvent::AXIS_MOVE);
            e.device = device;
            e.axis = std::vector<double>(5, 0.0);
            Controller::onJoystickAxisMove(e);
        }
        // Two steps, because a press or release shows as an edge for one frame and is gone in the
        // next; each test thus starts from a settled state.
        frame();
        frame();
    }
    void TearDown() override {
        // The flag is static and several tests leave it true, so without this the next test could
        // start with shared pads.
        InputHelper::twoPlayersPerGamepad = false;
        Controller::Reset();
        orb::OrbG::keys = _keys;
    }

    // A frame with one update step: the pads shift, then the keyboard.
    void frame() {
        Controller::update();
        keyboard->update();
    }
    // Only changes the raw state. The helpers call frame() afterwards, before they look at the
    // queries.
    void set(const Source& s, bool down) {
        if (!s.key.empty()) {
            keyboard->updateKeyStates(keyboard->getKeyCode(s.key), down);
        } else {
            JoystickEvent e(down ? JoystickEvent::BUTTON_DOWN : JoystickEvent::BUTTON_UP);
            e.device = s.pad;
            e.id = s.code;
            // The handler called has to match the type the event was built with, so both are
            // chosen from the same flag.
            down ? Controller::onJoystickButtonDown(e) : Controller::onJoystickButtonUp(e);
        }
    }

    // Presses the source for two frames and lets go, looking in each of the
    // four frames.
    template <class Look>
    void pressAndWatch(const Source& s, Look look) {
        set(s, true);
        // The step comes between the change and the look. For a fully bound button the four looks
        // give "JP" (just pressed and held), "P" (still held), "R" (just released) and "-" (idle).
        frame();
        look();
        frame();
        look();
        set(s, false);
        frame();
        look();
        frame();
        // The source is up again and its release edge has passed, so several cycles can follow
        // each other in one test without disturbing each other.
        look();
    }
    // What the query saw in each of the four frames, e.g. "JP", "P", "R",
    // "-".
    template <class Query>
    std::vector<std::string> cycle(const Source& s, Query query) {
        std::vector<std::string> seen;
        // The query is asked anew in each frame, so it has to read live state and not a value
        // captured before the press.
        pressAndWatch(s, [&] { seen.push_back(seenNow(query)); });
        return seen;
    }
    // The query takes a kind: 0 for just pressed, 1 for pressed, 2 for just released. The letters
    // are always added in that order, so results can be compared as plain strings.
    template <class Query>
    static std::string seenNow(Query query) {
        std::string v;
        if (query(0)) v += "J";
        if (query(1)) v += "P";
        if (query(2)) v += "R";
        return v.empty() ? "-" : v;
    }
    // Leaves twoPlayersPerGamepad as the test set it, so the same call checks either whole or
    // shared pads.
    std::vector<std::string> player(int32_t id, ButtonTypes b, const Source& s) {
        return cycle(s, [&](int kind) {
            return kind == 0   ? InputHelper::justPressed(id, b)
                   : kind == 1 ? InputHelper::pressed(id, b)
                               : InputHelper::justReleased(id, b);
        });
    }
    std::vector<std::string> any(ButtonTypes b, const Source& s) {
        return cycle(s, [&](int kind) {
            return kind == 0   ? InputHelper::justPressedOnAny(b)
                   : kind == 1 ? InputHelper::pressedOnAny(b)
                               : InputHelper::justReleasedOnAny(b);
        });
    }

    // The query families: one player's queries, pads shared or not, or the
    // any-player queries (id -1).
    struct Family {
        // The last test spells these names again when it builds its expected table, so both places
        // must change together.
        std::string name;
        int32_t id;
        bool shared;
    };
    static std::vector<Family> families() {
        // Gives nine families: "any" at index 0, players 0 to 3 with their own pads at 1 to 4, and
        // the same players with shared pads at 5 to 8.
        std::vector<Family> list{{"any", -1, false}};
        for (bool shared : {false, true})
            for (int32_t id = 0; id < 4; ++id)
                list.push_back({"player " + std::to_string(id) + (shared ? " shared" : ""), id, shared});
        return list;
    }
    // Sets the sharing flag just for the one query, so families with and without sharing can be
    // asked within the same frame.
    static bool ask(const Family& f, ButtonTypes b, int kind) {
        if (f.id < 0)
            return kind == 0   ? InputHelper::justPressedOnAny(b)
                   : kind == 1 ? InputHelper::pressedOnAny(b)
                               : InputHelper::justReleasedOnAny(b);
        InputHelper::twoPlayersPerGamepad = f.shared;
        const bool hit = kind == 0   ? InputHelper::justPressed(f.id, b)
                         : kind == 1 ? InputHelper::pressed(f.id, b)
                                     : InputHelper::justReleased(f.id, b);
        // Goes back to false and not to the earlier value, so a test that turned sharing on itself
        // would lose that setting here.
        InputHelper::twoPlayersPerGamepad = false;
        return hit;
    }
    // What every family's queries about every button saw of a press (as
    // cycle), by "family button"; those that saw nothing are left out.
    using Seen = std::map<std::string, std::vector<std::string>>;
    // One press serves all families and buttons: in each of the four frames every query is asked,
    // rather than pressing again for each. That keeps the full table affordable.
    Seen seenOf(const Source& s) {
        static const std::vector<Family> every = families();
        // The loops cast 0 up to this count to ButtonTypes, which relies on the enum values
        // running from zero without gaps.
        constexpr auto buttons = static_cast<size_t>(utilities::kButtonTypesCount);
        // A flat table with one row of buttons per family. With N buttons, family 2 and button 3
        // use slot 2 * N + 3, and below j / N gives back 2 and j % N gives 3.
        std::vector<std::vector<std::string>> frames(every.size() * buttons);
        pressAndWatch(s, [&] {
            for (size_t f = 0; f < every.size(); ++f)
                for (size_t i = 0; i < buttons; ++i)
                    frames[f * buttons + i].push_back(
                        seenNow([&](int kind) { return ask(every[f], static_cast<ButtonTypes>(i), kind); }));
        });
        Seen seen;
        // Silent pairs are dropped so that the result can equal an expected map that lists nothing
        // but the bindings.
        for (size_t j = 0; j < frames.size(); ++j)
            if (frames[j] != nothing)
                seen[every[j / buttons].name + " " + utilities::toString(static_cast<ButtonTypes>(j % buttons))] =
                    frames[j];
        return seen;
    }

    // The same object as orb::OrbG::keys, so key states set here are what code reading the global
    // keyboard sees.
    core::Ref<orb::input::keyboard::OrbKeyboard> keyboard;
    const std::vector<std::string> all{"JP", "P", "R", "-"};
    // For buttons that answer the just pressed query alone: the held and released queries stay
    // false throughout.
    const std::vector<std::string> justOnly{"J", "-", "-", "-"};
    const std::vector<std::string> heldOnly{"P", "P", "-", "-"};
    const std::vector<std::string> nothing{"-", "-", "-", "-"};

private:
    core::Ref<orb::input::keyboard::OrbKeyboard> _keys;
};

TEST_F(InputHelperTest, EachPlayersOwnKeysAndPad) {
    struct Case {
        ButtonTypes button;
        std::vector<std::string> keys;  // by player id
        std::vector<int32_t> codes;
    };
    const Case cases[] = {
        {ButtonTypes::Shoot, {"UP", "W", "T", "I"}, {4, 95, 0}},
        {ButtonTypes::Slide, {"DOWN", "S", "G", "K"}, {5, 94, 1, 2}},
        {ButtonTypes::Left, {"LEFT", "A", "F", "J"}, {21, 92}},
        {ButtonTypes::Right, {"RIGHT", "D", "H", "L"}, {22, 93}},
    };
    for (const Case& c : cases) {
        for (int32_t id = 0; id < 4; ++id) {
            SCOPED_TRACE(utilities::toString(c.button) + " player " + std::to_string(id));
            EXPECT_EQ(player(id, c.button, key(c.keys[static_cast<size_t>(id)])), all);
            // The next player's key must do nothing for this one. The modulo wraps, so player 3 is
            // tried with player 0's key.
            EXPECT_EQ(player(id, c.button, key(c.keys[static_cast<size_t>((id + 1) % 4)])), nothing);
            for (int32_t code : c.codes) {
                EXPECT_EQ(player(id, c.button, pad(id, code)), all) << code;
                // The right code on the neighbour's pad must stay silent, which shows that the pad
                // index counts and not just the code.
                EXPECT_EQ(player(id, c.button, pad((id + 1) % 4, code)), nothing) << code;
            }
        }
    }
}

TEST_F(InputHelperTest, TheBackButtonIsJustPressedOnTheKeyOrOnThePadOfThePlayersIndex) {
    for (bool shared : {false, true}) {
        InputHelper::twoPlayersPerGamepad = shared;
        for (int32_t id = 0; id < 4; ++id) {
            SCOPED_TRACE(std::to_string(id) + (shared ? " shared" : ""));
            EXPECT_EQ(player(id, ButtonTypes::A, key("ESCAPE")), justOnly);
            // Holds with sharing on as well: player 3 goes back with pad 3, although the shared
            // steering of player 3 is on pad 1.
            EXPECT_EQ(player(id, ButtonTypes::A, pad(id, 1)), justOnly);
            EXPECT_EQ(player(id, ButtonTypes::A, pad((id + 1) % 4, 1)), nothing);
        }
    }
}

// Four players on one keyboard: no key of any player's steering, shooting
// or sliding means back, for any player or for the menus.
TEST_F(InputHelperTest, NoPlayersKeyIsTheBackButton) {
    // Reads the game's own key tables instead of a copied list, so a changed binding is checked
    // here too.
    const utilities::LenientArray<std::string>* tables[] = {&utilities::Globals::keyLeft, &utilities::Globals::keyRight,
                                                            &utilities::Globals::keySlide,
                                                            &utilities::Globals::keyShoot};
    for (const auto* table : tables) {
        for (const std::string& name : table->items()) {
            SCOPED_TRACE("key " + name);
            // Asked of the menus first and then of each player, since the two kinds of query have
            // different bindings for this button.
            EXPECT_EQ(any(ButtonTypes::A, key(name)), nothing);
            for (int32_t id = 0; id < 4; ++id) EXPECT_EQ(player(id, ButtonTypes::A, key(name)), nothing) << id;
        }
    }
    // "A" steers player 1 and does nothing else.
    EXPECT_EQ(player(1, ButtonTypes::Left, key("A")), all);
}

TEST_F(InputHelperTest, TwoPlayersShareAPad) {
    InputHelper::twoPlayersPerGamepad = true;
    struct Case {
        ButtonTypes button;
        // The codes of the two halves of one pad: even player ids use the first list, odd ids the
        // second.
        std::vector<int32_t> even, odd;
    };
    const Case cases[] = {
        {ButtonTypes::Shoot, {4}, {5}},
        {ButtonTypes::Slide, {95}, {94}},
        {ButtonTypes::Left, {21, 92}, {98}},
        {ButtonTypes::Right, {22, 93}, {99}},
    };
    for (const Case& c : cases) {
        for (int32_t id = 0; id < 4; ++id) {
            SCOPED_TRACE(utilities::toString(c.button) + " player " + std::to_string(id));
            // Players 0 and 1 share pad 0, players 2 and 3 share pad 1. Player 3 therefore has the
            // odd half of pad 3 / 2 = 1.
            const auto& mine = id % 2 == 0 ? c.even : c.odd;
            const auto& partners = id % 2 == 0 ? c.odd : c.even;
            for (int32_t code : mine) {
                EXPECT_EQ(player(id, c.button, pad(id / 2, code)), all) << code;
                // 1 - id / 2 is the other shared pad: for player 3 that is 1 - 1 = 0.
                EXPECT_EQ(player(id, c.button, pad(1 - id / 2, code)), nothing) << code;
            }
            // The partner's codes on the same pad must not reach this player, or one press would
            // move both.
            for (int32_t code : partners) EXPECT_EQ(player(id, c.button, pad(id / 2, code)), nothing) << code;
        }
    }
    // Keys are the same as without sharing.
    EXPECT_EQ(player(3, ButtonTypes::Shoot, key("I")), all);
}

TEST_F(InputHelperTest, PlayersWithoutKeysStillAnswerToTheirPad) {
    // Id 4 is one past the four players with keys. It must not fall back to another player's key,
    // such as player 0's UP.
    EXPECT_EQ(player(4, ButtonTypes::Shoot, key("UP")), nothing);
    // SetUp announces pads 0 to 3 only, so this event introduces the fifth one before it is used.
    JoystickEvent e(JoystickEvent::BUTTON_DOWN);
    e.device = 4;  // pad 4
    Controller::onJoystickButtonUp(e);
    EXPECT_EQ(player(4, ButtonTypes::Shoot, pad(4, 0)), all);
    // A negative id is no player at all and does not mean "any player", even though this code is a
    // Shoot button for player 0.
    EXPECT_EQ(player(-1, ButtonTypes::Shoot, pad(0, 0)), nothing);
}

TEST_F(InputHelperTest, OnlyTheirButtonsAnswerThePerPlayerQueries) {
    for (ButtonTypes b :
         {ButtonTypes::AnalogStick, ButtonTypes::Up, ButtonTypes::Down, ButtonTypes::O, ButtonTypes::U, ButtonTypes::Y,
          ButtonTypes::ShoulderLeft, ButtonTypes::ShoulderRight, ButtonTypes::StartButton, ButtonTypes::Accept}) {
        // These sources are not idle: the any-player queries accept UP for Up, R for StartButton,
        // ENTER for Accept and code 8 for StartButton. The silence therefore comes from the
        // per-player queries and not from unbound input.
        for (const Source& s : {key("UP"), key("R"), key("ENTER"), key("O"), pad(0, 0), pad(0, 8), pad(0, 19)})
            EXPECT_EQ(player(0, b, s), nothing) << utilities::toString(b) << " " << describe(s);
    }
}

TEST_F(InputHelperTest, AnyPlayerQueries) {
    struct Case {
        ButtonTypes button;
        Source source;
        std::vector<std::string> seen;
    };
    // The edges are seen but not the hold between them, so the first frame reads "J" where a fully
    // bound button reads "JP".
    const std::vector<std::string> justAndReleased{"J", "-", "R", "-"};
    // One source may serve several buttons with different patterns: key J gives only the edges for
    // Left but the whole cycle for ShoulderLeft.
    const Case cases[] = {
        // Shoot and Slide: only "just pressed", from every player's key.
        {ButtonTypes::Shoot, key("UP"), justOnly},
        {ButtonTypes::Shoot, key("I"), justOnly},
        {ButtonTypes::Shoot, pad(3, 95), justOnly},
        {ButtonTypes::Slide, key("K"), justOnly},
        {ButtonTypes::Slide, pad(2, 2), justOnly},
        // Left and Right: held only by the arrow; edges from every player's key.
        {ButtonTypes::Left, key("LEFT"), all},
        {ButtonTypes::Left, key("A"), justAndReleased},
        {ButtonTypes::Left, key("F"), justAndReleased},
        {ButtonTypes::Left, key("J"), justAndReleased},
        {ButtonTypes::Left, pad(1, 92), all},
        {ButtonTypes::Right, key("RIGHT"), all},
        {ButtonTypes::Right, key("L"), justAndReleased},
        {ButtonTypes::Right, pad(2, 22), all},
        {ButtonTypes::Up, key("UP"), all},
        {ButtonTypes::Up, key("W"), nothing},
        {ButtonTypes::Up, pad(3, 19), all},
        {ButtonTypes::Up, pad(0, 90), all},
        {ButtonTypes::Down, key("DOWN"), all},
        {ButtonTypes::Down, pad(1, 91), all},
        {ButtonTypes::O, key("O"), all},
        {ButtonTypes::O, pad(0, 0), all},
        {ButtonTypes::U, key("U"), all},
        {ButtonTypes::U, pad(2, 2), all},
        {ButtonTypes::Y, key("Y"), all},
        {ButtonTypes::Y, pad(1, 3), all},
        {ButtonTypes::A, key("ESCAPE"), all},
        {ButtonTypes::A, key("A"), nothing},
        {ButtonTypes::A, key("BACKSPACE"), nothing},
        {ButtonTypes::A, pad(3, 1), all},
        {ButtonTypes::ShoulderLeft, key("J"), all},
        {ButtonTypes::ShoulderLeft, pad(0, 4), all},
        {ButtonTypes::ShoulderRight, key("K"), all},
        {ButtonTypes::ShoulderRight, pad(0, 5), all},
        {ButtonTypes::StartButton, key("R"), all},
        {ButtonTypes::StartButton, pad(2, 8), all},
        {ButtonTypes::Accept, key("ENTER"), all},
        {ButtonTypes::Accept, pad(3, 0), all},
        {ButtonTypes::AnalogStick, key("LEFT"), nothing},
        {ButtonTypes::AnalogStick, pad(0, 92), nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(any(c.button, c.source), c.seen) << utilities::toString(c.button) << " " << describe(c.source);
    // Sharing pads changes nothing here.
    InputHelper::twoPlayersPerGamepad = true;
    // With sharing on, the four players steer through pads 0 and 1, yet a press on pad 3 still
    // counts here.
    EXPECT_EQ(any(ButtonTypes::Shoot, pad(3, 4)), justOnly);
}

TEST_F(InputHelperTest, TheAnalogStick) {
    // Sends one axis event with the given index and value pairs and zeros elsewhere. Indexes must
    // stay below 15; the highest used is 11.
    auto stick = [](int32_t device, std::vector<std::pair<size_t, double>> values) {
        JoystickEvent e(JoystickEvent::AXIS_MOVE);
        e.device = device;
        e.axis = std::vector<double>(15, 0.0);
        for (auto [i, v] : values) e.axis[i] = v;
        Controller::onJoystickAxisMove(e);
    };
    // No frame() is needed after these events: the axis query reads the new values at once.
    stick(0, {{0, -0.8}, {4, 0.6}, {11, -0.7}});
    stick(1, {{0, 0.3}, {4, 0.2}, {11, -0.9}});
    EXPECT_EQ(InputHelper::axis(0, ButtonTypes::AnalogStick), -0.8);
    // 0.3 on axis 0 is reported as exactly 0 and not passed through as a small value.
    EXPECT_EQ(InputHelper::axis(1, ButtonTypes::AnalogStick), 0) << "inside the dead zone";
    // The stick is pushed to -0.8, but a query about a direction button does not turn that into an
    // axis value.
    EXPECT_EQ(InputHelper::axis(0, ButtonTypes::Left), 0);
    InputHelper::twoPlayersPerGamepad = true;
    // With sharing, the even player keeps axis 0 of the pad and the odd player gets axis 4. Player
    // 1 reads 0.6 from pad 0, and the -0.7 on axis 11 is not used because axis 4 is already
    // outside the dead zone.
    EXPECT_EQ(InputHelper::axis(0, ButtonTypes::AnalogStick), -0.8);
    EXPECT_EQ(InputHelper::axis(1, ButtonTypes::AnalogStick), 0.6);
    // Player 2 now reads pad 1, where axis 0 holds 0.3, so the dead zone gives 0.
    EXPECT_EQ(InputHelper::axis(2, ButtonTypes::AnalogStick), 0);
    EXPECT_EQ(InputHelper::axis(3, ButtonTypes::AnalogStick), -0.9) << "axis 4 inside the dead zone: axis 11";
}

TEST_F(InputHelperTest, InitForgetsThePadsAndSetsTheSharing) {
    InputHelper::Init(true);
    EXPECT_TRUE(InputHelper::twoPlayersPerGamepad);
    // SetUp had registered four pads, so an empty stack here is the work of Init.
    EXPECT_TRUE(Controller::gamepadStack.empty());
    // Called without an argument to check that the default turns sharing off again.
    InputHelper::Init();
    EXPECT_FALSE(InputHelper::twoPlayersPerGamepad);
}

// The whole mapping as one table: every key of the keyboard and every code
// 0 to 99 of every pad is pressed once, and every query of every family
// (each player without and with shared pads, and the any-player queries)
// about every button must see the press exactly as the bindings below say,
// and nothing where they say nothing.
TEST_F(InputHelperTest, EveryButtonAnswersToItsBindingsAndToNothingElse) {
    using B = ButtonTypes;
    const std::vector<std::string> justAndReleased{"J", "-", "R", "-"};
    // What a family's queries about a button see of a press of any source.
    struct Binding {
        // Must equal a Family name from families(), since it becomes the first part of the key
        // that seenOf() produces.
        std::string family;
        ButtonTypes button;
        // Two bindings may name the same family and button, as the two "any" rows for Left do, but
        // their sources must not overlap: the later one would overwrite the earlier expectation.
        std::vector<Source> sources;
        std::vector<std::string> seen;
    };
    std::vector<Binding> bindings;

    // The knights' buttons: the player's key and the pad codes, whole pad
    // or the player's half of a shared one.
    struct KnightRow {
        ButtonTypes button;
        std::array<const char*, 4> keys;  // by player id
        // Codes for a pad of one's own, then for the even and the odd player of a shared pad.
        std::vector<int32_t> codes, evenHalf, oddHalf;
    };
    const KnightRow knightRows[] = {
        {B::Shoot, {"UP", "W", "T", "I"}, {4, 95, 0}, {4}, {5}},
        {B::Slide, {"DOWN", "S", "G", "K"}, {5, 94, 1, 2}, {95}, {94}},
        {B::Left, {"LEFT", "A", "F", "J"}, {21, 92}, {21, 92}, {98}},
        {B::Right, {"RIGHT", "D", "H", "L"}, {22, 93}, {22, 93}, {99}},
    };
    for (bool shared : {false, true}) {
        for (int32_t id = 0; id < 4; ++id) {
            const std::string family = "player " + std::to_string(id) + (shared ? " shared" : "");
            for (const KnightRow& row : knightRows) {
                Binding b{family, row.button, {key(row.keys[static_cast<size_t>(id)])}, all};
                // For Left with sharing, player 3 is odd and gets code 98, and the next line puts
                // it on pad 3 / 2 = 1. Without sharing the same player gets 21 and 92 on pad 3.
                const auto& codes = !shared ? row.codes : id % 2 == 0 ? row.evenHalf : row.oddHalf;
                for (int32_t code : codes) b.sources.push_back(pad(shared ? id / 2 : id, code));
                bindings.push_back(b);
            }
            // Back: the keyboard's back key, and the pad of the player's own
            // index even when pads are shared.
            bindings.push_back({family, B::A, {key("ESCAPE"), pad(id, 1)}, justOnly});
        }
    }

    // The any-player queries: keys, and codes on any pad.
    struct AnyRow {
        ButtonTypes button;
        std::vector<const char*> keys;
        std::vector<int32_t> codes;
        std::vector<std::string> seen;
    };
    const AnyRow anyRows[] = {
        {B::Shoot, {"UP", "W", "T", "I"}, {4, 95, 0}, justOnly},
        {B::Slide, {"DOWN", "S", "G", "K"}, {5, 94, 1, 2}, justOnly},
        {B::Left, {"LEFT"}, {21, 92}, all},
        {B::Left, {"A", "F", "J"}, {}, justAndReleased},
        {B::Right, {"RIGHT"}, {22, 93}, all},
        {B::Right, {"D", "H", "L"}, {}, justAndReleased},
        {B::Up, {"UP"}, {19, 90}, all},
        {B::Down, {"DOWN"}, {20, 91}, all},
        {B::O, {"O"}, {0}, all},
        {B::U, {"U"}, {2}, all},
        {B::Y, {"Y"}, {3}, all},
        {B::A, {"ESCAPE"}, {1}, all},
        {B::ShoulderLeft, {"J"}, {4}, all},
        {B::ShoulderRight, {"K"}, {5}, all},
        {B::StartButton, {"R"}, {8}, all},
        {B::Accept, {"ENTER"}, {0}, all},
    };
    for (const AnyRow& row : anyRows) {
        Binding b{"any", row.button, {}, row.seen};
        for (const char* name : row.keys) b.sources.push_back(key(name));
        // Each code counts on all four pads, so the Shoot row grows to 4 keys plus 3 * 4 pad
        // sources, 16 in all.
        for (int32_t index = 0; index < 4; ++index)
            for (int32_t code : row.codes) b.sources.push_back(pad(index, code));
        bindings.push_back(b);
    }

    // Every source, and what each family should see of it.
    std::vector<Source> sources;
    // The names come from the keyboard's own lookup table, so a key added there is tested without
    // a change here, and must stay silent until a row binds it.
    for (const auto& [name, code] : keyboard->_keyLookup) sources.push_back(key(name));
    for (int32_t index = 0; index < 4; ++index)
        for (int32_t code = 0; code < 100; ++code) sources.push_back(pad(index, code));
    // Indexed by the text from describe(), then by family and button in the form seenOf() uses.
    std::map<std::string, Seen> expected;
    for (const Binding& b : bindings)
        for (const Source& s : b.sources)
            expected[describe(s)][b.family + " " + utilities::toString(b.button)] = b.seen;

    // An unbound source has no entry, and the lookup then creates an empty map, which demands
    // silence from every query. For pad 0 code 4 four entries are expected: Shoot for player 0
    // with and without sharing, and Shoot and ShoulderLeft for "any". A missing, extra or
    // differently timed answer fails the comparison.
    for (const Source& s : sources) EXPECT_EQ(seenOf(s), expected[describe(s)]) << describe(s);
}

}  // namespace input_helper_test
