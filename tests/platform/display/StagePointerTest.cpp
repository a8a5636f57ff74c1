#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

namespace stage_pointer_test {

using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::display::Stage;
using platform::display::StageScaleMode;
using platform::events::Event;
using platform::events::MouseEvent;

core::Ref<Bitmap> picture(double x, double y, int32_t w, int32_t h) {
    auto bitmap = core::make<Bitmap>(core::make<BitmapData>(w, h, true, 0xFFFFFFFF));
    bitmap->set_x(x);
    bitmap->set_y(y);
    return bitmap;
}

core::Ref<Sprite> panel(const std::string& name, double x, double y) {
    auto sprite = core::make<Sprite>();
    sprite->set_name(name);
    sprite->set_x(x);
    sprite->set_y(y);
    return sprite;
}

// Two overlapping panels of 100 x 50 pictures: "low" at (10, 10), "high" at
// (60, 40) above it, and a drawn square "drawn" at (300, 0) of 20 x 20.
class StagePointerTest : public ::testing::Test {
protected:
    StagePointerTest() : stage(core::make<Stage>(640, 360)) {
        low = panel("low", 10, 10);
        low->addChild(picture(0, 0, 100, 50));
        high = panel("high", 60, 40);
        high->addChild(picture(0, 0, 100, 50));
        drawn = panel("drawn", 300, 0);
        drawn->get_graphics().beginFill(0xFF0000, 1);
        drawn->get_graphics().drawRect(0, 0, 20, 20);
        drawn->get_graphics().endFill();
        stage->addChild(low);
        stage->addChild(high);
        stage->addChild(drawn);
        for (DisplayObject* o : {static_cast<DisplayObject*>(stage.get()), static_cast<DisplayObject*>(low.get()),
                                 static_cast<DisplayObject*>(high.get())}) {
            for (const char* type : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::MOUSE_MOVE,
                                     MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP}) {
                o->addEventListener(type, [this, o](Event& e) {
                    // Each listener sees the target the event was sent to.
                    auto* target = static_cast<DisplayObject*>(e.target);
                    log.push_back(nameOf(o) + " hears " + e.type + " of " + nameOf(target));
                });
            }
        }
    }
    std::string nameOf(const DisplayObject* o) const { return o == stage.get() ? "stage" : o->get_name(); }
    std::string targetAt(double x, double y) { return nameOf(stage->pointerTargetAt({x, y})); }

    core::Ref<Stage> stage;
    core::Ref<Sprite> low, high, drawn;
    std::vector<std::string> log;
};

TEST_F(StagePointerTest, TheTargetIsTheTopmostVisibleContainerUnderThePoint) {
    struct Case {
        double x, y;
        const char* target;
    };
    const Case cases[] = {
        {20, 20, "low"},    {70, 50, "high"},    // the higher panel covers the lower
        {109, 45, "high"},  {20, 59, "low"},     // the last pixel row of low
        {20, 60, "stage"},  {5, 5, "stage"},     // below it, and left of both
        {310, 10, "drawn"}, {320, 10, "stage"},  // a drawing counts by its extent
        {159, 89, "high"},  {160, 90, "stage"},
    };
    for (const Case& c : cases) EXPECT_EQ(targetAt(c.x, c.y), c.target) << c.x << ", " << c.y;

    high->set_visible(false);
    EXPECT_EQ(targetAt(70, 50), "low") << "a hidden object is not under the pointer";
    high->set_visible(true);
    high->set_scrollRect(platform::geom::Rectangle{0, 0, 20, 20});
    EXPECT_EQ(targetAt(70, 50), "high");
    EXPECT_EQ(targetAt(90, 55), "low") << "outside the scroll rectangle";
    high->set_scrollRect(std::nullopt);
    high->set_scaleX(0);
    EXPECT_EQ(targetAt(70, 50), "low") << "a squashed object covers nothing";
}

TEST_F(StagePointerTest, OverAndOutFollowThePointerBeforeTheMove) {
    stage->pointerMoved(20, 20);
    stage->pointerMoved(21, 20);
    stage->pointerMoved(70, 50);
    stage->pointerLeft();
    const std::vector<std::string> expected = {
        // The first move comes onto low (bubbling to the stage).
        "low hears mouseOver of low",
        "stage hears mouseOver of low",
        "low hears mouseMove of low",
        "stage hears mouseMove of low",
        // Within low: a move only.
        "low hears mouseMove of low",
        "stage hears mouseMove of low",
        // From low to high: out of the old, over the new, then the move.
        "low hears mouseOut of low",
        "stage hears mouseOut of low",
        "high hears mouseOver of high",
        "stage hears mouseOver of high",
        "high hears mouseMove of high",
        "stage hears mouseMove of high",
        // Leaving the window.
        "high hears mouseOut of high",
        "stage hears mouseOut of high",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(StagePointerTest, ButtonsGoToTheObjectUnderThePointerAndBubble) {
    stage->pointerButton(true, 20, 20);
    stage->pointerButton(false, 200, 200);
    const std::vector<std::string> expected = {
        "low hears mouseOver of low",     "stage hears mouseOver of low", "low hears mouseDown of low",
        "stage hears mouseDown of low",   "low hears mouseOut of low",    "stage hears mouseOut of low",
        "stage hears mouseOver of stage", "stage hears mouseUp of stage",
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(stage->pointerButtonDown());
}

TEST_F(StagePointerTest, PointerPositionIsInEachObjectsOwnSpace) {
    stage->set_scaleMode(StageScaleMode::SHOW_ALL);
    stage->setWindowSize(1280, 720);
    high->set_scaleX(2);
    high->set_scaleY(4);
    // Window pixels are half stage pixels at this size.
    stage->pointerMoved(160, 100);
    EXPECT_DOUBLE_EQ(stage->get_mouseX(), 80);
    EXPECT_DOUBLE_EQ(stage->get_mouseY(), 50);
    EXPECT_DOUBLE_EQ(low->get_mouseX(), 70);
    EXPECT_DOUBLE_EQ(low->get_mouseY(), 40);
    EXPECT_DOUBLE_EQ(high->get_mouseX(), 10);
    EXPECT_DOUBLE_EQ(high->get_mouseY(), 2.5);
    // The event carries the same, for its target.
    double localX = -1;
    high->addEventListener(MouseEvent::MOUSE_MOVE, [&](Event& e) { localX = static_cast<MouseEvent&>(e).localX; });
    stage->pointerMoved(170, 100);
    EXPECT_DOUBLE_EQ(localX, 12.5);
    // Off the stage there is no pointer.
    stage->removeChild(high.get());
    EXPECT_DOUBLE_EQ(high->get_mouseX(), 0);
}

TEST_F(StagePointerTest, AListenerThatMovesItsObjectDoesNotChangeTheEventsPath) {
    low->addEventListener(MouseEvent::MOUSE_DOWN, [this](Event&) { high->addChild(low); });
    stage->pointerButton(true, 20, 20);
    // The bubbling path was fixed when the event was sent: high does not hear it.
    EXPECT_EQ(log.back(), "stage hears mouseDown of low");
    EXPECT_EQ(std::count(log.begin(), log.end(), "high hears mouseDown of low"), 0);
}

}  // namespace stage_pointer_test
