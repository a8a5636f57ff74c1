/*
 * Checks a text object that shows a live text field on a camera's canvas instead of drawing a
 * picture of its text. The field joins the canvas at the first draw, or at once when a camera is
 * set, and each draw then updates its position and visibility from the object and the camera.
 * Killing, reviving and changing alpha act on the field directly, without waiting for a draw.
 * Reading the pixels is the case that renders the text into a bitmap.
 */
#include <gtest/gtest.h>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/text/OrbTextField.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "support/orb/SpriteScene.h"

namespace orb_text_field_test {

using orb::OrbG;
using orb::text::OrbTextField;

class OrbTextFieldTest : public ::testing::Test {
protected:
    // Built anew for each test, because the tests move and hide the shared OrbG::camera.
    orbscene::EngineSetup engine;
};

TEST_F(OrbTextFieldTest, TheFieldJoinsTheCamerasCanvasAtTheFirstDrawAsOneLine) {
    // At about 4 pixels a character these 29 characters need more than the 100 pixels of the
    // field, yet the text must stay on one line.
    auto text = core::make<OrbTextField>(0, 0, 100, "Hi there, a long line of text");
    platform::text::TextField& field = *text->get_textField();
    EXPECT_FALSE(field.get_wordWrap());
    EXPECT_FALSE(field.get_multiline());
    EXPECT_EQ(field.get_numLines(), 1);
    EXPECT_FALSE(field.get_parent());
    EXPECT_FALSE(text->_addedToDisplay);
    EXPECT_FALSE(text->dirty);
    EXPECT_EQ(text->get_camera(), OrbG::camera);
    EXPECT_EQ(field.get_height(), text->height);
    auto shortText = core::make<OrbTextField>(0, 0, 100, "Hi");
    EXPECT_EQ(shortText->height, 12) << "the text's height and 4";
    // Without any text the height stays at 1 rather than at the 12 of a line.
    EXPECT_EQ(core::make<OrbTextField>(0, 0, 100)->height, 1);

    text->draw();
    EXPECT_EQ(field.get_parent(), OrbG::camera->canvas.get());
    EXPECT_TRUE(text->_addedToDisplay);
}

TEST_F(OrbTextFieldTest, TheFieldStandsWhereTheObjectIsOnTheCamera) {
    auto text = core::make<OrbTextField>(100, 50, 80, "Hi");
    OrbG::camera->scroll->set(30, 10);
    text->draw();
    // The scroll is taken off the position: 100 - 30 = 70 and 50 - 10 = 40.
    EXPECT_EQ(text->get_textField()->get_x(), 70);
    EXPECT_EQ(text->get_textField()->get_y(), 40);
    // A scroll factor of 0 cancels the camera's scroll, so the field returns to the object's own
    // position.
    text->scrollFactor->set(0, 0);
    text->draw();
    EXPECT_EQ(text->get_textField()->get_x(), 100);
    EXPECT_EQ(text->get_textField()->get_y(), 50);
}

TEST_F(OrbTextFieldTest, TheFieldIsShownOnlyWhileTheObjectIsOnAVisibleCamera) {
    auto text = core::make<OrbTextField>(100, 50, 80, "Hi");
    text->draw();
    EXPECT_TRUE(text->get_textField()->get_visible());
    OrbG::camera->visible = false;
    text->draw();
    EXPECT_FALSE(text->get_textField()->get_visible());
    OrbG::camera->visible = true;
    text->set_x(5000);
    // The camera is visible again here, so it is the position far outside its view that hides the
    // field.
    text->draw();
    EXPECT_FALSE(text->get_textField()->get_visible());

    text->kill();
    EXPECT_FALSE(text->get_textField()->get_visible());
    // Revive shows the field at once although x is still 5000; the test for being on the camera
    // belongs to draw.
    text->revive();
    EXPECT_TRUE(text->get_textField()->get_visible());
}

TEST_F(OrbTextFieldTest, ChangingTheCamera) {
    auto text = core::make<OrbTextField>(0, 0, 80, "Hi");
    // Taking the camera away before any draw must work although the field was never on a canvas.
    text->set_camera(nullptr);
    EXPECT_FALSE(text->_addedToDisplay);
    EXPECT_FALSE(text->get_textField()->get_parent());
    text->draw();
    EXPECT_FALSE(text->get_textField()->get_parent()) << "no camera, nothing";

    auto other = core::make<orb::OrbCamera>(0, 0, 320, 180);
    // Setting a camera puts the field on its canvas straight away, with no draw in between.
    text->set_camera(other);
    EXPECT_EQ(text->get_textField()->get_parent(), other->canvas.get());
    EXPECT_TRUE(text->_addedToDisplay);
    // Setting the same camera again must not upset the field's place, so that the next call can
    // still take it off.
    text->set_camera(other);
    text->set_camera(nullptr);
    EXPECT_FALSE(text->get_textField()->get_parent());

    text->set_camera(other);
    // The test keeps its own reference, so the field can still be asked for its parent after
    // destroy.
    core::Ref<platform::text::TextField> field(text->get_textField());
    text->destroy();
    EXPECT_FALSE(field->get_parent()) << "destroy takes the field off the canvas";
}

TEST_F(OrbTextFieldTest, AlphaGoesToTheFieldWithoutARender) {
    auto text = core::make<OrbTextField>(0, 0, 80, "Hi");
    // Alpha is limited to 1, and the setter returns the stored value rather than the one given.
    EXPECT_EQ(text->set_alpha(1.5), 1);
    EXPECT_EQ(text->alpha, 1);
    text->set_alpha(0.25);
    EXPECT_EQ(text->get_textField()->get_alpha(), 0.25);
    EXPECT_FALSE(text->dirty);
    EXPECT_FALSE(text->useColorTransform);
}

TEST_F(OrbTextFieldTest, ReadingThePixelsRendersTheTextAtTheFieldsHeight) {
    auto text = core::make<OrbTextField>(0, 0, 40, "Hi");
    text->set_text("Hey");
    // No draw comes before this: the read itself renders the new text and clears dirty.
    platform::display::BitmapData* picture = text->get_pixels();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_height(), static_cast<int32_t>(text->get_textField()->get_height()));
    EXPECT_FALSE(text->dirty);
    // Counts the pixels that are not fully transparent; the shift binds tighter than the
    // comparison, so each pixel adds 0 or 1.
    int32_t ink = 0;
    for (int32_t y = 0; y < picture->get_height(); ++y)
        for (int32_t x = 0; x < picture->get_width(); ++x) ink += picture->getPixel32(x, y) >> 24 != 0;
    EXPECT_GT(ink, 0);
}

}  // namespace orb_text_field_test
