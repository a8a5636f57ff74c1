/*
 * Exercises the input device list, the log redirection and the mostly empty recorder and debugger
 * front ends. Devices are told apart by the last part of their class name, for which two classes
 * named Pad in different packages are set up. The tests build their front ends directly and need
 * no running game.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/frontEnds/DebuggerFrontEnd.h"
#include "orb/system/frontEnds/InputFrontEnd.h"
#include "orb/system/frontEnds/LogFrontEnd.h"
#include "orb/system/frontEnds/VCRFrontEnd.h"
#include "support/TraceCapture.h"

namespace orbtest::first {
// Counts its updates, which shows whether the front end still calls it after it was destroyed.
class Pad : public core::Object, public orb::interfaces::IOrbInput {
    CORE_CLASS(Pad)
public:
    int updates = 0;
    void reset() override {}
    void update() override { ++updates; }
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};
CORE_DEFINE_CLASS(Pad, "orbtest.first.Pad", core::Object)
}  // namespace orbtest::first

namespace orbtest::second {
// Inherits the counter and differs in its registered package, so just the simple name clashes with
// the first one.
class Pad : public orbtest::first::Pad {
    CORE_CLASS(Pad)
};
CORE_DEFINE_CLASS(Pad, "orbtest.second.Pad", orbtest::first::Pad)
}  // namespace orbtest::second

namespace input_and_debug_front_ends_test {

using orb::system::frontEnds::InputFrontEnd;

TEST(InputFrontEndTest, OneDevicePerSimpleClassNameAndTheArgumentComesBackEitherWay) {
    InputFrontEnd inputs;
    auto keyboard = core::make<orb::input::keyboard::OrbKeyboard>();
    auto another = core::make<orb::input::keyboard::OrbKeyboard>();
    EXPECT_EQ(inputs.add(keyboard), keyboard);
    // The second keyboard is handed back but not listed, so a caller cannot tell from the result
    // whether its device was taken.
    EXPECT_EQ(inputs.add(another), another);
    auto pad = core::make<orbtest::first::Pad>();
    auto samePadName = core::make<orbtest::second::Pad>();
    inputs.add(pad);
    EXPECT_EQ(inputs.add(samePadName), samePadName);
    // Four adds leave two entries: the first keyboard and the first pad hold their names.
    ASSERT_EQ(inputs.list.size(), 2u);
    EXPECT_EQ(inputs.list[0].object.get(), static_cast<core::Object*>(keyboard.get()));
    EXPECT_EQ(inputs.list[1].object.get(), static_cast<core::Object*>(pad.get()));
    // A typed null reference is refused with an error, unlike a duplicate, which is quietly
    // dropped.
    EXPECT_THROW(inputs.add(core::Ref<orbtest::first::Pad>()), core::Error);

    // Destroyed devices stay listed and are still called.
    inputs.destroy();
    inputs.update();
    EXPECT_EQ(inputs.list.size(), 2u);
    EXPECT_EQ(pad->updates, 1);
    EXPECT_EQ(samePadName->updates, 0);
}

TEST(LogFrontEndTest, RedirectedTracesGoToTheLogWhichDropsThem) {
    // Installed before the redirection, so that switching it off hands the traces back to this
    // capture.
    testsupport::TraceCapture capture;
    orb::system::frontEnds::LogFrontEnd log;
    EXPECT_TRUE(log.set_redirectTraces(true));
    core::trace("swallowed");
    EXPECT_FALSE(log.set_redirectTraces(false));
    core::trace("shown");
    EXPECT_FALSE(capture.contains("swallowed"));
    EXPECT_TRUE(capture.contains("shown"));
}

TEST(DebugFrontEndsTest, TheStubsAnswerNothingAndTheFlagsAreStored) {
    orb::system::frontEnds::VCRFrontEnd vcr;
    vcr.pause();
    vcr.pause();
    vcr.resume();
    // Pauses are not counted: one resume after two pauses is enough.
    EXPECT_FALSE(vcr.paused);

    orb::system::frontEnds::DebuggerFrontEnd debugger;
    int dispatched = 0;
    debugger.drawDebugChanged->add(orb::util::_OrbSignal::OrbSignal0::Listener([&] { ++dispatched; }));
    EXPECT_TRUE(debugger.set_drawDebug(true));
    EXPECT_TRUE(debugger.drawDebug);
    // Setting the flag stores it without dispatching the change signal, even with a listener
    // attached.
    EXPECT_EQ(dispatched, 0);
    EXPECT_EQ(debugger.precision, 3);
    EXPECT_EQ(debugger.track(&debugger, "debugger"), nullptr);
    EXPECT_EQ(debugger.addButton(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(debugger.toggleKeys, (std::vector<std::string>{"GRAVEACCENT", "BACKSLASH"}));
}

}  // namespace input_and_debug_front_ends_test
