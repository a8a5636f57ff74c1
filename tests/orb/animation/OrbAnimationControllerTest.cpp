// Animation timing, playing and switching, the frame index, copying between
// sprites, prerotated sheets and animations by atlas frame names.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/animation/OrbPrerotatedAnimation.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "orb/util/loaders/TexturePackerData.h"
#include "support/orb/SpriteScene.h"

namespace orb_animation_controller_test {

using orb::OrbG;
using orb::OrbSprite;
using orb::animation::OrbAnimation;
using orb::animation::OrbAnimationController;
using orb::animation::OrbPrerotatedAnimation;

// No game loop runs here. The tests drive a sprite's animation controller by hand, setting the
// global elapsed time and updating that controller alone, so every advance comes from a step
// written in the test.
class AnimationTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{64, 48};

    // A sprite of `frames` 4 x 4 frames.
    static core::Ref<OrbSprite> sheetSprite(int32_t frames = 10) {
        auto s = core::make<OrbSprite>();
        // The sheet is cut into 4 x 4 cells, so valid frame numbers run from 0 to frames - 1.
        s->loadGraphic(orbscene::makeSheet(frames, 4, 4), true, 4, 4);
        return s;
    }
    static void stepBy(OrbSprite& s, double seconds) {
        // The controller reads its time from this global, which keeps the value afterwards. Each
        // step therefore sets its own.
        OrbG::elapsed = seconds;
        s.animation->update();
    }
    // The sprite's frame is the one the controller says it shows.
    static void expectShows(OrbSprite& s, int32_t index) {
        EXPECT_EQ(s.animation->frameIndex, index);
        ASSERT_NE(s.frame, nullptr);
        // The index is cast to size_t, so this helper must not be given a negative one. Tests of
        // negative indices compare the frame directly instead.
        EXPECT_EQ(s.frame.get(), s.framesData->frames[static_cast<size_t>(index)].get());
    }
};

// At rate 4 the delay is 0.25 s, which binary holds exactly. The first step brings the timer to
// 0.25, which is not above the delay, so nothing moves. The second brings it to 0.5, takes one
// delay off and leaves 0.25 again, so from then on every step advances by exactly one frame.
TEST_F(AnimationTest, ATimerEqualToTheDelayWaitsAndLaterStepsAdvanceOneFrameEach) {
    auto s = sheetSprite();
    s->animation->add("walk", {0, 1, 2, 3, 4}, 4);
    s->animation->play("walk");
    stepBy(*s, 0.25);
    expectShows(*s, 0);
    for (int32_t expected = 1; expected <= 4; ++expected) {
        stepBy(*s, 0.25);
        expectShows(*s, expected);
    }
}

TEST_F(AnimationTest, OneLongStepAdvancesSeveralFramesAndKeepsTheRestOfTheTimer) {
    auto s = sheetSprite();
    std::vector<std::tuple<std::optional<std::string>, int32_t, int32_t>> calls;
    s->animation->callback = [&calls](const std::optional<std::string>& name, int32_t frame, int32_t index) {
        calls.emplace_back(name, frame, index);
    };
    s->animation->add("walk", {5, 6, 7, 8, 9}, 4);
    s->animation->play("walk");
    // play() already changes the sprite from frame 0 to frame 5. What the callback noted for that
    // is dropped, so that only the step is counted.
    calls.clear();
    // 0.875 s holds three delays of 0.25 s, with 0.125 s left in the timer. Position 0 moves on to
    // 3, which is sheet frame 8.
    stepBy(*s, 3.5 * 0.25);
    expectShows(*s, 8);
    EXPECT_DOUBLE_EQ(s->animation->get_curAnim()->_frameTimer, 0.125);
    // Once per frame shown, seeing the index shown before the change.
    ASSERT_EQ(calls.size(), 3u);
    // The entry holds the new position in the list and then the old sheet frame: moving to
    // position 1 reports 5, although position 1 stands for frame 6.
    EXPECT_EQ(calls[0], std::make_tuple(std::optional<std::string>("walk"), 1, 5));
    EXPECT_EQ(calls[1], std::make_tuple(std::optional<std::string>("walk"), 2, 6));
    EXPECT_EQ(calls[2], std::make_tuple(std::optional<std::string>("walk"), 3, 7));
}

TEST_F(AnimationTest, LoopedAnimationsStartAgainAndOthersStopOnTheirLastFrame) {
    for (bool looped : {true, false}) {
        SCOPED_TRACE(looped);
        auto s = sheetSprite();
        s->animation->add("a", {3, 4, 5}, 10, looped);
        s->animation->play("a");
        OrbAnimation& anim = *s->animation->get("a");
        // The delay is 0.1 s, so each 0.11 s step advances one frame and carries 0.01 s over. The
        // third step goes past position 2: a looped animation wraps to 0, while the other stays on
        // 2 and is finished. Merely reaching the last frame does not finish it.
        for (int i = 0; i < 3; ++i) stepBy(*s, 0.11);
        EXPECT_EQ(anim.curFrame, looped ? 0 : 2);
        expectShows(*s, looped ? 3 : 5);
        EXPECT_EQ(anim.finished, !looped);
        EXPECT_EQ(s->animation->get_finished(), !looped);
        stepBy(*s, 0.11);
        EXPECT_EQ(anim.curFrame, looped ? 1 : 2);
    }
}

// A rate of 0 gives no delay to count, so even a step of 10 s changes nothing. Without looping
// such an animation is finished from the start; with looping it never is.
TEST_F(AnimationTest, AStillAnimationShowsItsFirstFrameAndReadsAsNoCurrentAnimation) {
    auto s = sheetSprite();
    s->animation->add("still", {7, 8}, 0, false);
    s->animation->add("stillLoop", {6, 8}, 0, true);
    s->animation->play("still");
    expectShows(*s, 7);
    // After playing an animation of rate 0 this getter returns null although the name is set, so
    // code that may meet such animations has to check it or go through get(name).
    EXPECT_EQ(s->animation->get_curAnim(), nullptr);
    EXPECT_EQ(s->animation->get_name(), std::optional<std::string>("still"));
    EXPECT_TRUE(s->animation->get("still")->finished);
    stepBy(*s, 10);
    expectShows(*s, 7);
    s->animation->play("stillLoop");
    EXPECT_FALSE(s->animation->get("stillLoop")->finished);
    expectShows(*s, 6);
    // One frame: finished at once unless looped.
    s->animation->add("one", {2}, 10, false);
    s->animation->play("one");
    EXPECT_TRUE(s->animation->get_finished());
}

TEST_F(AnimationTest, PlayingAgainKeepsThePlaceUnlessForcedAndSwitchingBackResumes) {
    auto s = sheetSprite();
    s->animation->add("a", {0, 1, 2, 3}, 10);
    s->animation->add("b", {4, 5, 6}, 10, false);
    s->animation->play("a");
    // 0.25 s at a delay of 0.1 s is two frames with 0.05 s left. An unforced play() keeps both the
    // position and that remainder, and a forced one sets both to zero.
    stepBy(*s, 0.25);
    expectShows(*s, 2);
    s->animation->play("a");
    expectShows(*s, 2);
    EXPECT_DOUBLE_EQ(s->animation->get("a")->_frameTimer, 0.05);
    s->animation->play("a", true);
    expectShows(*s, 0);
    EXPECT_EQ(s->animation->get("a")->_frameTimer, 0);

    stepBy(*s, 0.15);
    s->animation->play("b");
    expectShows(*s, 4);
    // Four steps are one more than the three frames need, so "b" has surely ended when it is
    // played again below.
    for (int i = 0; i < 4; ++i) stepBy(*s, 0.11);
    expectShows(*s, 6);
    // "a" had reached position 1 when "b" took over. It was not finished, so it resumes there
    // instead of starting again.
    s->animation->play("a");
    expectShows(*s, 1);
    // An ended animation that does not loop starts over.
    s->animation->play("b");
    expectShows(*s, 4);
    // An unknown name changes nothing; null stops and clears.
    s->animation->play("nothing");
    EXPECT_EQ(s->animation->get_name(), std::optional<std::string>("b"));
    s->animation->play(std::nullopt);
    EXPECT_EQ(s->animation->get_name(), std::nullopt);
    EXPECT_TRUE(s->animation->get("b")->paused);
}

// A sprite used again keeps its animations: rewound, they play as on a
// sprite that has just been given them, whatever the last use left (a
// place in a looped animation, a finished one, a rate changed in play).
TEST_F(AnimationTest, ARewoundSpritePlaysAsOneWhoseAnimationsWereJustAdded) {
    auto animate = [](OrbSprite& s) {
        s.animation->add("walk", {1, 2, 3, 4}, 4, true);
        s.animation->add("once", {5, 6}, 4, false);
    };
    auto used = sheetSprite();
    animate(*used);
    // This leaves everything that rewind() has to undo: "walk" stands two frames in with 0.1 s on
    // its timer and a changed rate, and "once" has run past its end.
    used->animation->play("walk");
    stepBy(*used, 0.6);
    used->animation->get("walk")->set_frameRate(9);
    used->animation->play("once");
    stepBy(*used, 1);
    used->animation->rewind();
    auto made = sheetSprite();
    animate(*made);
    expectShows(*used, made->animation->frameIndex);
    EXPECT_EQ(used->animation->get_name(), std::nullopt);
    // The steps are picked to show leftovers. A step of 0.3 s advances "walk" by one frame at rate
    // 4 but by two at rate 9, so a rate that was not restored would show at once. The last "walk"
    // step of 0.2 s is below the delay and advances only because 0.1 s was left over from before.
    const struct {
        const char* play;
        double seconds;
    } steps[] = {{"walk", 0.3}, {"walk", 0.3}, {"once", 0.1}, {"once", 0.4}, {"walk", 0.2}};
    for (const auto& step : steps) {
        used->animation->play(step.play);
        made->animation->play(step.play);
        stepBy(*used, step.seconds);
        stepBy(*made, step.seconds);
        expectShows(*used, made->animation->frameIndex);
        EXPECT_EQ(used->animation->get_finished(), made->animation->get_finished()) << step.play;
    }
}

TEST_F(AnimationTest, PauseAndResumeHoldTheCurrentAnimation) {
    auto s = sheetSprite();
    s->animation->add("a", {0, 1, 2}, 10);
    s->animation->play("a");
    s->animation->pause();
    EXPECT_TRUE(s->animation->get_paused());
    stepBy(*s, 1);
    expectShows(*s, 0);
    s->animation->resume();
    // Only these 0.15 s count, giving one frame. Had the paused second gone into the timer, the
    // animation would have run far past position 1.
    stepBy(*s, 0.15);
    expectShows(*s, 1);
}

TEST_F(AnimationTest, AddDropsFramesBeyondTheSpriteFromTheCallersListAndAppendAddsAtTheEnd) {
    auto s = sheetSprite(10);
    // Passed as a named, mutable list on purpose: add() removes the numbers that are too high from
    // the caller's own vector. Callers who need their list whole must hand over a copy.
    std::vector<int32_t> frames{0, 5, 12};
    s->animation->add("a", frames);
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(s->animation->get("a")->_frames, (std::vector<int32_t>{0, 5}));
    // Both numbers lie beyond the ten frames, so nothing remains and no animation is stored. Later
    // lookups of the name give null.
    s->animation->add("b", {12, 15});
    EXPECT_EQ(s->animation->get("b"), nullptr);
    // An empty list keeps what was stored under the name.
    s->animation->add("a", {99});
    EXPECT_EQ(s->animation->get("a")->_frames.size(), 2u);
    // Being const, this list cannot be trimmed in place. Only the upper limit is tested: 10 is
    // dropped, while -1 passes into the stored frames. Appending to an unknown name does not
    // create it.
    const std::vector<int32_t> more{9, 10, -1};
    s->animation->append("a", more);
    EXPECT_EQ(s->animation->get("a")->_frames, (std::vector<int32_t>{0, 5, 9, -1}));
    s->animation->append("none", more);
    EXPECT_EQ(s->animation->get("none"), nullptr);
}

// The index is the remainder by the frame count: 12 becomes 2 on a sheet of ten. The remainder
// keeps its sign in C++, so -1 stays -1, and the sprite then shows frame 0. The callback runs on a
// change only, not when the same index is set again.
TEST_F(AnimationTest, TheFrameIndexWrapsByTheFrameCountAndStaysBelowZero) {
    auto s = sheetSprite(10);
    int calls = 0;
    s->animation->callback = [&calls](const std::optional<std::string>&, int32_t, int32_t) { ++calls; };
    EXPECT_EQ(s->animation->set_frameIndex(12), 2);
    expectShows(*s, 2);
    EXPECT_EQ(calls, 1);
    s->animation->set_frameIndex(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s->animation->set_frameIndex(-1), -1);
    EXPECT_EQ(s->frame.get(), s->framesData->frames[0].get());
    EXPECT_EQ(s->animation->get_frameName(), s->framesData->frames[0]->name);
}

TEST_F(AnimationTest, ACurrentFrameOutsideTheListShowsEntryZeroOrHoldsTheLastPosition) {
    auto s = sheetSprite(10);
    s->animation->add("loop", {3, 4, 5, 6, 7}, 10, true);
    s->animation->add("once", {3, 4, 5, 6, 7}, 10, false);
    s->animation->play("loop");
    OrbAnimation& loop = *s->animation->get("loop");
    EXPECT_EQ(loop.set_curFrame(7), 7);
    EXPECT_EQ(loop.curFrame, 7);
    // In a looped animation the position 7 is stored as given, though the list has five entries.
    // The index becomes sheet frame 0, which is not the list's first entry, 3.
    EXPECT_EQ(loop.curIndex, 0);
    OrbAnimation& once = *s->animation->get("once");
    // Called on the animation itself, this starts it without making it the controller's current
    // one, so the sprite keeps showing what "loop" gave it.
    once.play();
    EXPECT_EQ(once.set_curFrame(7), 7);
    // Without looping the position is held at the last entry, 4, and the animation is finished.
    // The setter still returns the 7 it was given. The index of 7 is that entry's sheet frame and
    // only happens to equal the argument.
    EXPECT_EQ(once.curFrame, 4);
    EXPECT_EQ(once.curIndex, 7);
    EXPECT_TRUE(once.finished);
    // Not current: the sprite's frame stays.
    expectShows(*s, 0);
}

TEST_F(AnimationTest, ACallbackReadingTheIndexSeesTheOneShownBefore) {
    auto s = sheetSprite();
    // No index in this test is -2, so a callback that never ran would be noticed.
    int32_t seen = -2;
    OrbAnimationController* controller = s->animation.get();
    s->animation->callback = [&seen, controller](const std::optional<std::string>&, int32_t, int32_t) {
        seen = controller->frameIndex;
    };
    s->animation->set_frameIndex(4);
    EXPECT_EQ(seen, 0);
}

// Both ways of showing a frame end in the callback, which here takes the sprite's controller away
// while the controller is still at work. The 0.3 s step is long enough for more than one frame, so
// a single call shows that the stepping stops after the destruction. The local reference keeps the
// sprite itself alive to be checked.
TEST_F(AnimationTest, AFrameCallbackMayDestroyItsSpriteWhileTheAnimationShowsAFrame) {
    struct Case {
        const char* when;
        void (*showNextFrame)(OrbSprite&);
    };
    const Case cases[] = {
        {"stepping", [](OrbSprite& s) { stepBy(s, 0.3); }},
        {"playing from a frame", [](OrbSprite& s) { s.animation->play("walk", true, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        auto s = sheetSprite();
        s->animation->add("walk", {0, 1, 2, 3}, 10);
        s->animation->play("walk");
        int calls = 0;
        OrbSprite* sprite = s.get();
        // Set after the first play(), so that the frame shown there neither counts nor destroys
        // the sprite too early.
        s->animation->callback = [&calls, sprite](const std::optional<std::string>&, int32_t, int32_t) {
            ++calls;
            sprite->destroy();
        };
        c.showNextFrame(*s);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(s->animation);
    }
}

TEST_F(AnimationTest, CopyingGivesTheCopyItsOwnTrimmedListsAndTheSourcesPlace) {
    auto source = sheetSprite(10);
    source->animation->add("run", {1, 2, 8, 9}, 12);
    source->animation->add("idle", {0}, 1);
    source->animation->play("run");
    // At rate 12 the delay is about 0.083 s, so one frame passes and the source stands on sheet
    // frame 2.
    stepBy(*source, 0.1);
    auto small = sheetSprite(4);
    small->animation->copyFrom(*source->animation);
    EXPECT_EQ(small->animation->get_name(), std::optional<std::string>("run"));
    // The small sheet has frames 0 to 3, so 8 and 9 are cut. The cut must happen in a list of the
    // copy's own, or the source would lose its frames as well.
    EXPECT_EQ(small->animation->get("run")->_frames, (std::vector<int32_t>{1, 2}));
    // The source keeps every frame of its animations.
    EXPECT_EQ(source->animation->get("run")->_frames, (std::vector<int32_t>{1, 2, 8, 9}));
    EXPECT_EQ(small->animation->frameIndex, source->animation->frameIndex % 4);
    EXPECT_EQ(small->animation->get("idle")->frameRate, 1);
}

TEST_F(AnimationTest, APrerotatedSheetPicksTheNearestTurnWithHalvesRoundedUp) {
    auto s = sheetSprite(36);
    s->bakedRotationAngle = 10;
    s->animation->createPrerotated();
    OrbPrerotatedAnimation& turned = *s->animation->_prerotated;
    EXPECT_EQ(turned.rotations, 36);
    EXPECT_EQ(turned.name, "prerotated_animation");
    // The turn is the angle brought into one circle, divided by 10 and rounded. 5 gives 0.5 and so
    // 1, and -10 counts as 350 and gives 35. 355 gives 35.5, which rounds to 36 and wraps to 0.
    const std::pair<double, int32_t> cases[] = {{4.9, 0}, {5, 1}, {-10, 35}, {355, 0}, {725, 1}, {359.99, 0}};
    for (const auto& [angle, frame] : cases) {
        SCOPED_TRACE(angle);
        s->set_angle(angle);
        s->animation->update();
        expectShows(*s, frame);
        // The angle is kept as it was set, not reduced to one circle: 725 stays 725.
        EXPECT_EQ(turned.angle, angle);
    }
    // Named animations come after it and win while one is current.
    s->animation->add("a", {20}, 0);
    s->animation->play("a");
    s->set_angle(100);
    s->animation->update();
    expectShows(*s, 20);
}

TEST_F(AnimationTest, TurnsTooWideOrTooFewToCountShowTheFirstFrame) {
    auto s = sheetSprite(4);
    // None of these divides a circle into a usable number of turns: 0 has no quotient, 800 leaves
    // less than one turn, and -90 gives a negative count. Only the range is checked, which a
    // remainder by the four frames cannot leave.
    for (double baked : {0.0, 800.0, -90.0}) {
        SCOPED_TRACE(baked);
        s->bakedRotationAngle = baked;
        s->animation->createPrerotated();
        s->set_angle(270);
        s->animation->update();
        EXPECT_GE(s->animation->frameIndex, -3);
        EXPECT_LE(s->animation->frameIndex, 3);
    }
    s->bakedRotationAngle = 800;
    s->animation->createPrerotated();
    // 360 / 800 is 0.45, which gives no whole turn. With a count of zero there is nothing to
    // divide among, so any angle has to show frame 0.
    EXPECT_EQ(s->animation->_prerotated->rotations, 0);
    s->set_angle(123);
    s->animation->update();
    EXPECT_EQ(s->animation->frameIndex, 0);
}

TEST_F(AnimationTest, CurrentAnimationAndFinishedProperties) {
    auto s = sheetSprite(10);
    s->animation->add("a", {1, 2, 3}, 10);
    s->animation->add("b", {4, 5}, 10);
    // With no current animation the controller reads as finished but not as paused.
    EXPECT_TRUE(s->animation->get_finished());
    EXPECT_FALSE(s->animation->get_paused());
    // The animation starts before it becomes current, so it shows its frame
    // only from its next change on.
    s->animation->set_curAnim(core::Ref<OrbAnimation>(s->animation->get("a")));
    expectShows(*s, 0);
    EXPECT_EQ(s->animation->get_curAnim(), s->animation->get("a"));
    // Finishing by hand jumps to the last entry, sheet frame 3. This is the change that first
    // brings "a" onto the sprite.
    s->animation->set_finished(true);
    expectShows(*s, 3);
    s->animation->set_curAnim(core::Ref<OrbAnimation>(s->animation->get("b")));
    EXPECT_TRUE(s->animation->get("a")->paused);
    // Unlike play(std::nullopt), which pauses the animation it leaves, clearing the property lets
    // go of "b" without pausing it.
    s->animation->set_curAnim(nullptr);
    EXPECT_FALSE(s->animation->get("b")->paused);
    s->animation->randomFrame();
    EXPECT_GE(s->animation->frameIndex, 0);
    EXPECT_LT(s->animation->frameIndex, 10);
    EXPECT_EQ(s->animation->get_name(), std::nullopt);
    // Loading a picture clears every animation.
    s->makeGraphic(4, 4);
    EXPECT_EQ(s->animation->get("a"), nullptr);
    EXPECT_EQ(s->animation->frameIndex, 0);
}

TEST_F(AnimationTest, FrameNumbersAreReadAsDecimalOrHexUpToTheFirstOtherCharacter) {
    // Leading blanks and a sign are accepted, and a leading zero does not mean octal: "010" is 10.
    // "0X" without a digit after it is no number at all, rather than 0.
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"12b", 12},           {"007", 7},         {" -4x", -4}, {"+9", 9}, {"0x1F", 31}, {"0X", std::nullopt},
        {"b12", std::nullopt}, {"", std::nullopt}, {"010", 10}};
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(OrbAnimationController::parseFrameNumber(text), number);
    }
}

// Adds sprites whose frames have names. A name's place in the list given to atlasSprite() is its
// frame index, which is what the expected lists below contain.
class AtlasAnimationTest : public AnimationTest {
protected:
    orbscene::TestAssets assets;

    core::Ref<OrbSprite> atlasSprite(const std::vector<std::string>& names) {
        assets.addPicture("atlas.png", core::make<platform::display::BitmapData>(64, 8, true, 0xFFFFFFFF));
        std::string json = R"({"frames": [)";
        // The frames lie side by side, 4 pixels each, so the 64 pixel picture has room for 16
        // names. Names go into the JSON unescaped and must not contain quotes or backslashes.
        for (size_t i = 0; i < names.size(); ++i) {
            json.append(i ? "," : "").append(R"({"filename": ")").append(names[i]);
            json.append(R"(", "frame": {"x": )").append(std::to_string(i * 4));
            json.append(R"(, "y": 0, "w": 4, "h": 4}, "sourceSize": {"w": 4, "h": 4},
                    "spriteSourceSize": {"x": 0, "y": 0}})");
        }
        // Both assets have to be registered before the atlas data below looks them up by name.
        assets.addText("atlas.json", json + "]}");
        auto s = core::make<OrbSprite>();
        s->loadGraphicFromTexture(
            core::make<orb::util::loaders::TexturePackerData>(std::string("atlas.json"), std::string("atlas.png"))
                .get());
        return s;
    }
};

TEST_F(AtlasAnimationTest, ByPrefixSortsByTheNumberAfterCuttingThePostfix) {
    auto s = atlasSprite({"walk10.png", "walk2.png", "walk1.png", "run1.png"});
    s->animation->addByPrefix("walk", "walk", 10);
    // Sorted by number, 1, 2, 10 are the frames 2, 1, 0. Sorted as text, "walk10" would come
    // before "walk2".
    EXPECT_EQ(s->animation->get("walk")->_frames, (std::vector<int32_t>{2, 1, 0}));
    s->animation->appendByPrefix("walk", "run");
    // The appended frames go to the end and the list is not sorted again as a whole.
    EXPECT_EQ(s->animation->get("walk")->_frames, (std::vector<int32_t>{2, 1, 0, 3}));
    s->animation->addByPrefix("none", "jump");
    EXPECT_EQ(s->animation->get("none"), nullptr);
}

TEST_F(AtlasAnimationTest, ByIndicesMatchesPrefixNumberAndPostfix) {
    auto s = atlasSprite({"a7.jpg", "a007.png", "a7b.png", "b7.png"});
    // The number is compared by value, so "a007.png" matches 7 despite its zeros, while "a7.jpg"
    // fails on the postfix and "b7.png" on the prefix.
    EXPECT_EQ(s->animation->findSpriteFrame("a", 7, ".png"), 1);
    // No frame has the number 8, so it is left out and the animation is still stored with the one
    // that was found.
    s->animation->addByIndices("sevens", "a", {7, 8}, ".png");
    EXPECT_EQ(s->animation->get("sevens")->_frames, (std::vector<int32_t>{1}));
    s->animation->addByIndices("b", "a", {7}, "b.png");
    EXPECT_EQ(s->animation->get("b")->_frames, (std::vector<int32_t>{2}));
}

TEST_F(AtlasAnimationTest, ByNamesAndStringIndicesSkipUnknownNames) {
    auto s = atlasSprite({"f0.png", "f1.png", "f2.png"});
    s->animation->addByNames("n", {"f2.png", "nope", "f0.png"});
    // The order is that of the names asked for, not that of the atlas.
    EXPECT_EQ(s->animation->get("n")->_frames, (std::vector<int32_t>{2, 0}));
    s->animation->appendByNames("n", {"f1.png"});
    EXPECT_EQ(s->animation->get("n")->_frames, (std::vector<int32_t>{2, 0, 1}));
    // Each index is text placed between prefix and postfix, so "1" looks for "f1.png". The missing
    // "f9.png" is skipped.
    s->animation->addByStringIndices("s", "f", {"1", "9", "2"}, ".png");
    EXPECT_EQ(s->animation->get("s")->_frames, (std::vector<int32_t>{1, 2}));
    s->animation->appendByStringIndices("s", "f", {"0"}, ".png");
    EXPECT_EQ(s->animation->get("s")->_frames, (std::vector<int32_t>{1, 2, 0}));
    s->animation->set_frameName(std::string("f2.png"));
    EXPECT_EQ(s->animation->frameIndex, 2);
    EXPECT_EQ(s->animation->get_frameName(), std::optional<std::string>("f2.png"));
}

TEST_F(AtlasAnimationTest, NameBasedDefinitionsNeedAnAtlasPicture) {
    auto s = sheetSprite(4);
    // The frames of a plain sheet do have names, and this one certainly exists, so the refusal
    // comes from the picture not being an atlas and not from a failed lookup. The empty prefix
    // would likewise match every name.
    s->animation->addByNames("n", {s->framesData->frames[0]->name.value()});
    s->animation->addByPrefix("p", "");
    EXPECT_EQ(s->animation->get("n"), nullptr);
    EXPECT_EQ(s->animation->get("p"), nullptr);
}

}  // namespace orb_animation_controller_test
