/*
 * Checks a sprite that stands for a whole group: setters called on it are passed to its members,
 * while its size, visibility on screen and overlaps are worked out from them. Position, like
 * alpha, is relative, so members change by the difference or ratio between the group's old and new
 * value. Tests often write a member's field directly, which changes that one object and leaves the
 * group uninformed. The fixture's member helper adds a sprite and then places it at absolute
 * coordinates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/group/OrbSpriteGroup.h"
#include "orb/group/OrbTypedSpriteGroup.h"
#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"
#include "orb/util/OrbPoint.h"
#include "support/orb/SpriteScene.h"

namespace orb_sprite_group_test {

using orb::OrbSprite;
using orb::group::OrbSpriteGroup;

class OrbSpriteGroupTest : public ::testing::Test {
protected:
    // Held by the fixture, the engine is set up before the test body runs and outlives the sprites
    // the body creates.
    orbscene::EngineSetup engine;

    // A member placed where it is: added, then put back by the difference.
    core::Ref<OrbSprite> member(OrbSpriteGroup& group, double x, double y, int32_t size = 10) {
        auto sprite = core::make<OrbSprite>();
        sprite->makeGraphic(size, size, static_cast<int32_t>(0xFFFFFFFF));
        group.add(sprite);
        // The position is set after add because add shifts a sprite by the group's own position;
        // set earlier, it would be wrong for any group not at 0, 0.
        sprite->set_x(x);
        sprite->set_y(y);
        return sprite;
    }
};

TEST_F(OrbSpriteGroupTest, MovingTheGroupMovesItsExistingMembers) {
    auto group = core::make<OrbSpriteGroup>();
    auto a = member(*group, 1, 2), b = member(*group, 3, 4), dead = member(*group, 5, 5);
    dead->exists = false;
    group->set_x(10);
    EXPECT_EQ(a->x, 11);
    EXPECT_EQ(a->y, 2);
    EXPECT_EQ(b->x, 13);
    EXPECT_EQ(dead->x, 5) << "a member that does not exist is left alone";
    // The group stood at 10, 0, so members move by 90 and 50: a goes from 11, 2 to 101, 52.
    group->setPosition(100, 50);
    EXPECT_EQ(a->x, 101);
    EXPECT_EQ(a->y, 52);
    EXPECT_EQ(b->x, 103);
    EXPECT_EQ(b->y, 54);
    EXPECT_EQ(group->x, 100);
    group->set_angle(30);
    EXPECT_EQ(a->angle, 30);
    EXPECT_EQ(dead->angle, 0);

    // While the group itself does not exist, only its own values change...
    group->exists = false;
    group->set_x(200);
    group->set_angle(90);
    group->set_visible(false);
    EXPECT_EQ(a->x, 101);
    EXPECT_EQ(a->angle, 30);
    EXPECT_TRUE(a->visible);
    // ...but setPosition and exists still reach the members.
    group->setPosition(210, 50);
    // The move is measured from the group's stored x, which set_x had already changed to 200
    // without moving anyone. So a moves by 10, from 101 to 111, and the offset between group and
    // members is now a different one.
    EXPECT_EQ(a->x, 111);
    group->set_exists(true);
    EXPECT_TRUE(a->exists);
}

TEST_F(OrbSpriteGroupTest, AlphaGoesByTheRatioAndClamps) {
    auto group = core::make<OrbSpriteGroup>();
    auto a = member(*group, 0, 0);
    a->set_alpha(0.8);
    // The factor is new over old, 0.5 / 1, so 0.8 becomes 0.4. Once the group has been at 0 the
    // members' own levels are lost, and raising the group does not restore them.
    group->set_alpha(0.5);
    EXPECT_DOUBLE_EQ(a->alpha, 0.4);
    group->set_alpha(0);
    EXPECT_EQ(a->alpha, 0);
    group->set_alpha(1);
    EXPECT_EQ(a->alpha, 0) << "from 0 the factor is 0";
    EXPECT_EQ(group->set_alpha(1.5), 1);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(OrbSpriteGroupTest, FlagsColoursAndPointsAreHandedToTheMembers) {
    auto group = core::make<OrbSpriteGroup>();
    auto a = member(*group, 0, 0);
    group->set_flipX(true);
    group->set_color(static_cast<int32_t>(0xFF808080));
    // On the member, not being solid shows as no allowed collision sides.
    group->set_solid(false);
    group->set_immovable(true);
    group->set_visible(false);
    group->set_active(false);
    EXPECT_TRUE(a->flipX);
    EXPECT_EQ(a->color, 0x808080);
    EXPECT_EQ(a->allowCollisions, 0);
    EXPECT_TRUE(a->immovable);
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(a->active);
    EXPECT_EQ(group->color, static_cast<int32_t>(0xFF808080)) << "the group keeps what it was given";

    // These points belong to the group and pass changes on themselves, so altering one in place,
    // even on a single axis, reaches the members without a setter call on the group.
    group->scale->set(2, 3);
    EXPECT_EQ(a->scale->x, 2);
    EXPECT_EQ(a->scale->y, 3);
    group->scrollFactor->set_y(0.5);
    EXPECT_EQ(a->scrollFactor->y, 0.5);
    group->offset->set(4, 5);
    EXPECT_EQ(a->offset->x, 4);

    auto cameras = core::make<orb::OrbCameraList>();
    group->set_cameras(cameras);
    EXPECT_EQ(a->_cameras, cameras);
}

TEST_F(OrbSpriteGroupTest, AddingOffsetsTheSpriteRecyclingAndRemovingDoNot) {
    auto group = core::make<OrbSpriteGroup>(100, 100);
    // Set before the sprite is added, to show that add also hands over the group's scroll factor.
    group->scrollFactor->set(0, 0);
    auto sprite = core::make<OrbSprite>(5, 5);
    group->add(sprite);
    EXPECT_EQ(sprite->x, 105);
    EXPECT_EQ(sprite->scrollFactor->x, 0);
    group->add(sprite);
    EXPECT_EQ(sprite->x, 205) << "offset again, though held once";
    EXPECT_EQ(group->get_length(), 1);

    auto made = group->recycle(&OrbSprite::staticClass());
    // A recycled new member stays at 0 although the group is at 100; the caller has to place it.
    EXPECT_EQ(made->x, 0);
    group->remove(sprite);
    // remove does not take the offset back, so adding the sprite again would shift it once more.
    EXPECT_EQ(sprite->x, 205);
    EXPECT_THROW(group->add(nullptr), core::Error);
}

TEST_F(OrbSpriteGroupTest, KillResetAndRevive) {
    auto group = core::make<OrbSpriteGroup>();
    auto a = member(*group, 0, 0), b = member(*group, 30, 0);
    group->kill();
    EXPECT_FALSE(a->alive);
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(group->exists);
    // The sprite and the inner group each have an exists flag, and kill has to clear both.
    EXPECT_FALSE(group->group->exists);
    group->revive();
    EXPECT_TRUE(group->exists);
    EXPECT_FALSE(a->exists) << "members that kill left dead stay dead";
    // Unlike revive, reset brings the members back as well as placing them.
    group->reset(7, 8);
    EXPECT_TRUE(a->exists);
    EXPECT_EQ(a->x, 7);
    EXPECT_EQ(b->y, 8);
}

TEST_F(OrbSpriteGroupTest, ItsBoxIsTheBoxAroundItsMembers) {
    auto group = core::make<OrbSpriteGroup>();
    EXPECT_EQ(group->get_width(), 0);
    member(*group, 0, 0, 10);
    auto right = member(*group, 20, 5, 5);
    // The members span 0 to 10 and 20 to 25 across, 0 to 10 and 5 to 10 down, hence 25 by 10.
    EXPECT_EQ(group->get_width(), 25);
    EXPECT_EQ(group->get_height(), 10);
    // The setter returns the value it was given, but the width still follows from the members.
    EXPECT_EQ(group->set_width(50), 50);
    EXPECT_EQ(group->get_width(), 25);
    group->remove(right);  // leaves a null slot
    EXPECT_EQ(group->get_width(), 10);

    // Picture operations give back the group unchanged.
    EXPECT_EQ(group->loadGraphic(orbscene::makeSheet(1, 4, 4)), group.get());
    EXPECT_EQ(group->makeGraphic(5, 5), group.get());
    EXPECT_FALSE(group->get_pixels());
    EXPECT_FALSE(group->cachedGraphics);
}

TEST_F(OrbSpriteGroupTest, ItIsOnScreenThroughItsVisibleMembers) {
    auto group = core::make<OrbSpriteGroup>();
    auto a = member(*group, 100, 100);
    EXPECT_TRUE(group->isOnScreen());
    a->visible = false;
    // The group's own visible flag is still true; with no visible member it is off screen all the
    // same.
    EXPECT_FALSE(group->isOnScreen());
    a->visible = true;
    auto inside = orb::util::OrbPoint::get(105, 105);
    EXPECT_TRUE(group->overlapsPoint(*inside));
    // The point came from a pool and must not be used after it is given back.
    inside->put();
}

TEST_F(OrbSpriteGroupTest, TheOverlapTestsSeeItsMembers) {
    auto group = core::make<OrbSpriteGroup>();
    member(*group, 100, 100);
    // The probe covers 105 to 107, inside the member's 100 to 110. The group itself stands at 0,
    // 0, so the hit comes from the member.
    auto probe = core::make<orb::OrbObject>(105, 105, 2, 2);
    EXPECT_EQ(orb::group::OrbGroup::resolveGroup(*group), group->group);
    EXPECT_TRUE(probe->overlaps(group.get()));

    // The sprite-group kind on anything else is refused.
    auto impostor = core::make<OrbSprite>();
    impostor->collisionType = orb::system::_OrbCollisionType::OrbCollisionType_Impl_::SPRITEGROUP;
    EXPECT_THROW(probe->overlaps(impostor.get()), core::Error);
}

TEST_F(OrbSpriteGroupTest, UpdateMovesTheGroupAndWithItItsMembers) {
    auto group = core::make<OrbSpriteGroup>();
    auto a = member(*group, 10, 0);
    group->velocity->set_x(100);
    // Half a second at speed 100 moves the group by 50, and the member goes from 10 to 60: shifted
    // once, not twice.
    orb::OrbG::elapsed = 0.5;
    group->update();
    EXPECT_EQ(group->x, 50);
    EXPECT_EQ(a->x, 60);

    auto copy = core::ref_cast<OrbSpriteGroup>(group->clone(core::make<OrbSpriteGroup>()));
    // The cast gives null for any other type, so this has to stop the test before copy is used.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_length(), 1);
}

TEST_F(OrbSpriteGroupTest, ADestroyedGroupDestroysItsMembers) {
    auto group = core::make<OrbSpriteGroup>(0, 0, 3);
    EXPECT_EQ(group->get_maxSize(), 3);
    // The local reference keeps the sprite allocated, so its state can still be read after the
    // group has destroyed it.
    auto a = member(*group, 0, 0);
    group->destroy();
    EXPECT_FALSE(group->group);
    EXPECT_FALSE(a->cachedGraphics) << "the member was destroyed";
}

}  // namespace orb_sprite_group_test
