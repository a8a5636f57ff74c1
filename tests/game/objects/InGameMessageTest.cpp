/*
 * Drives an InGameMessage through its life on a 640 by 360 screen and checks its text, the camera
 * flash and the fade. The timed tests call DisplayMessage and then step only the AlphaFade plugin,
 * so neither the state nor the camera is updated between checks. The fade's tweens are static and
 * outlive a test, so they are reset before and after each one. The last tests cover prepared
 * texts, which must show without allocating, and calls made after the owning state has been
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "objects/InGameMessage.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "support/SanitizerAllocations.h"
#include "support/orb/SpriteScene.h"
#include "utilities/plugins/AlphaFade.h"

namespace in_game_message_test {

using objects::InGameMessage;
using orb::OrbG;
using utilities::plugins::AlphaFade;

class InGameMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        AlphaFade::resetForTests();
        message = core::make<InGameMessage>(*state);
        state->add(message);
    }
    void TearDown() override { AlphaFade::resetForTests(); }

    // Runs the fade plugin for `seconds` of 16 ms steps.
    void run(double seconds) {
        OrbG::elapsed = 0.016;
        // The added 0.5 rounds to the nearest step: a quotient such as 0.288 / 0.016 may land just
        // under 18, and the cast alone would then drop a step.
        for (int i = 0, n = static_cast<int>(seconds / 0.016 + 0.5); i < n; ++i) fade->update();
    }

    // Declared first so that the engine is set up before the fade, the state and the message are
    // made, and goes away after them.
    orbscene::EngineSetup engine{640, 360};
    core::Ref<AlphaFade> fade = core::make<AlphaFade>();
    core::Ref<orb::OrbState> state = core::make<orb::OrbState>();
    core::Ref<InGameMessage> message;
};

TEST_F(InGameMessageTest, ItsSpritesBelongToTheState) {
    auto& text = *message->normal;
    EXPECT_EQ(text.x, 320);
    EXPECT_EQ(text.y, 180);
    EXPECT_EQ(text.get_fieldWidth(), 640);
    EXPECT_EQ(text.get_size(), 40);
    EXPECT_EQ(text.get_alignment(), "center");
    EXPECT_EQ(text.get_text(), "");
    EXPECT_TRUE(text.visible) << "visible but empty: nothing shows";
    EXPECT_EQ(text.offset->x, text.get_width() * 0.5);
    EXPECT_EQ(text.offset->y, text.get_height() * 0.5);
    auto& screen = *message->fullScreenFade;
    EXPECT_FALSE(screen.visible);
    EXPECT_EQ(screen.get_width(), 640);
    EXPECT_EQ(screen.get_height(), 360);
    int found = 0;
    // Compares identities, so the count reaches 2 only if the text and the fade sprite are both
    // members, each of them once.
    for (const auto& member : state->members)
        found += member.get() == message->normal.get() || member.get() == message->fullScreenFade.get();
    EXPECT_EQ(found, 2);
}

TEST_F(InGameMessageTest, AMessageShowsHoldsFadesAndHides) {
    auto& text = *message->normal;
    // The colour has its top byte set and so exceeds int32_t, hence the cast. The text keeps only
    // the lower 24 bits, 0xFF008B.
    message->DisplayMessage("DOUBLE KILL", static_cast<int32_t>(0xFFFF008B), true);
    EXPECT_EQ(text.get_text(), "DOUBLE KILL");
    EXPECT_EQ(text.color, 0xFF008B);
    EXPECT_TRUE(text.visible);
    EXPECT_EQ(text.alpha, 1);
    EXPECT_GT(OrbG::camera->_fxFlashAlpha, 0) << "the camera flashes in the same call";
    EXPECT_EQ(OrbG::camera->_fxFlashColor & 0xFFFFFF, 0xFF008B);
    EXPECT_EQ(OrbG::camera->_fxFlashDuration, 0.3);
    // The runs add up to 18, 50, 80 and 84 steps, or 0.288, 0.8, 1.28 and 1.344 s, so the text
    // must hide between the last two.
    run(0.288);
    EXPECT_EQ(text.alpha, 1);
    run(0.512);  // 0.8 s after the call
    EXPECT_NEAR(text.alpha, 0.75, 0.04);
    EXPECT_TRUE(text.visible);
    run(0.48);
    EXPECT_TRUE(text.visible);
    run(0.064);
    EXPECT_FALSE(text.visible) << "hidden about 1.3 s after the call";
    EXPECT_EQ(text.alpha, 0);
}

TEST_F(InGameMessageTest, WithoutFullscreenThereIsNoFlash) {
    message->DisplayMessage("SNIPER SHOT", static_cast<int32_t>(0xFF00FF00));
    EXPECT_LE(OrbG::camera->_fxFlashAlpha, 0);
}

TEST_F(InGameMessageTest, ASmallerTextStaysCentredOnTheMiddleLine) {
    auto& text = *message->normal;
    message->DisplayMessage("GAME POINT", 0, false, 40);
    // Kept from the first size, because the second call lays the same field out again. The offset
    // has to follow the new height, or the smaller text would sit off the middle line.
    const double large = text.get_height();
    message->DisplayMessage("GAME POINT", 0, false, 20);
    EXPECT_EQ(text.get_size(), 20);
    EXPECT_LT(text.get_height(), large);
    EXPECT_EQ(text.offset->y, text.get_height() * 0.5);
}

TEST_F(InGameMessageTest, ANewMessageTakesOverAtFullOpacity) {
    auto& text = *message->normal;
    message->DisplayMessage("DOUBLE KILL", static_cast<int32_t>(0xFF00C7FF));
    run(0.496);
    message->DisplayMessage("TRIPLE KILL", static_cast<int32_t>(0xFFFFFF00));
    EXPECT_EQ(text.alpha, 1);
    EXPECT_EQ(text.get_text(), "TRIPLE KILL");
    // This ends 1.696 s after the first message, well past the 1.3 s at which that one would have
    // hidden the text, but only 1.2 s into the second. The next run takes the second to 1.328 s.
    run(1.2);
    EXPECT_TRUE(text.visible) << "the first message's end never hides the second";
    run(0.128);
    EXPECT_FALSE(text.visible);
}

// Texts prepared as a match sets up, at the countdown's size and at the
// announcements', show later without allocating, the first of each size
// too: the shown text lays them out in the room it took for the longest
// and goes back and forth between the pictures of the two sizes made
// ahead. The shown text keeps its own text meanwhile.
TEST_F(InGameMessageTest, PreparedTextsShowWithoutAllocating) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    constexpr int32_t kCountDownSize = 128;
    static constexpr const char* kCountDown[] = {"3", "GO"};
    static constexpr const char* kTexts[] = {"DOUBLE KILL", "KILLING SPREE"};
    message->PrepareTexts(kCountDown, kCountDownSize);
    message->PrepareTexts(kTexts, InGameMessage::DEFAULT_SIZE);
    EXPECT_EQ(message->normal->get_text(), "");
    // The fade's first record and the field's first letter, which a match
    // has made by then.
    message->DisplayMessage("GO", 0);
    run(2);
    const struct {
        const char* text;
        int32_t size;
    } shown[] = {{"3", kCountDownSize},
                 {"GO", kCountDownSize},
                 {"DOUBLE KILL", InGameMessage::DEFAULT_SIZE},
                 {"KILLING SPREE", InGameMessage::DEFAULT_SIZE},
                 {"3", kCountDownSize},
                 {"DOUBLE KILL", InGameMessage::DEFAULT_SIZE}};
    for (const auto& s : shown) {
        // The count is taken around DisplayMessage alone, so whatever the fade allocates while it
        // runs is not held against the message.
        const int64_t before = testsupport::allocationsSoFar();
        message->DisplayMessage(s.text, 0, false, s.size);
        EXPECT_EQ(testsupport::allocationsSoFar() - before, 0) << s.text << " at " << s.size;
        run(2);
    }
}

TEST_F(InGameMessageTest, MessagesAfterTheStateWentAreIgnored) {
    message->DisplayMessage("KILLING SPREE", 0);
    // The fixture's own reference keeps the message alive past its state, so the next call reaches
    // a live object whose text field is gone. It must neither crash nor leave a tween behind.
    state->destroy();  // as a state switch does
    message->DisplayMessage("GAME POINT", 0, true);
    run(2);
    EXPECT_EQ(message->normal->get_textField(), nullptr);
    EXPECT_TRUE(AlphaFade::tweens.empty());
}

}  // namespace in_game_message_test
