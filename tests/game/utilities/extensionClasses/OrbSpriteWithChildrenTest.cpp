// A sprite that carries children: where they are put, how their angle is
// corrected, and when they copy visibility and alpha.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/util/OrbPoint.h"
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

namespace sprite_with_children_test {

using orb::OrbSprite;
using utilities::extensionClasses::OrbSpriteWithChildren;

// A child that counts the calls of its visibility and alpha setters.
class CountingChild : public OrbSprite {
public:
    int visibleSets = 0;
    int alphaSets = 0;
    // Counts first and then forwards, so the sprite still changes as usual. Writing the visible
    // field directly bypasses the count, which lets a test prepare a hidden child without counting
    // it.
    bool set_visible(bool value) override {
        ++visibleSets;
        return OrbSprite::set_visible(value);
    }
    double set_alpha(double value) override {
        ++alphaSets;
        return OrbSprite::set_alpha(value);
    }
};

class SpriteWithChildrenTest : public ::testing::Test {
protected:
    // The step length is shared state, so TearDown sets it to 0 and no test leaks its own into the
    // next. With 0.016 s, a velocity of 100 moves a sprite by 1.6 in one update.
    void SetUp() override { orb::OrbG::elapsed = 0.016; }
    void TearDown() override { orb::OrbG::elapsed = 0; }

    // A parent at (100, 100) whose rotation centre (its pivot) is (110, 110).
    static core::Ref<OrbSpriteWithChildren> parentAt(double angle = 0, bool ignoreRotations = false) {
        auto parent = core::make<OrbSpriteWithChildren>(100, 100, nullptr, false, ignoreRotations);
        parent->origin->set(10, 10);
        parent->set_angle(angle);
        return parent;
    }
    // The default origin puts the child's centre 5 right of and below its top-left. With the
    // parent at (100, 100), an offset of (20, 0) gives the centre (125, 105), which is (15, -5)
    // from the pivot before any turn.
    static core::Ref<CountingChild> child(double originX = 5, double originY = 5) {
        auto c = core::make<CountingChild>();
        c->origin->set(originX, originY);
        return c;
    }
    // The child's rotation centre less the parent's pivot.
    static double centreX(const OrbSprite& c) { return c.x + c.origin->x - 110; }
    // The 110 is the parent's position plus its origin, so both helpers hold only while the parent
    // stays where parentAt put it.
    static double centreY(const OrbSprite& c) { return c.y + c.origin->y - 110; }
};

TEST_F(SpriteWithChildrenTest, WithoutChildrenItIsThePlainSprite) {
    auto parent = parentAt();
    parent->velocity->set(100, -50);
    parent->update();
    EXPECT_DOUBLE_EQ(parent->x, 101.6);
    EXPECT_DOUBLE_EQ(parent->y, 99.2);
}

TEST_F(SpriteWithChildrenTest, ChildrenTurnAboutThePivotWithTheSidewaysPartMirrored) {
    struct Case {
        double angle, offsetX, offsetY;  // offset of the child's top-left
        double centreX, centreY;         // where its centre ends, from the pivot
        double tolerance;
    } cases[] = {
        // The centre lies 5 above the pivot and is mirrored to 5 below.
        {0, 20, 0, 15, 5, 1e-6},
        {0, 20, 10, 15, -5, 1e-6},
        // On the pivot's line, 15 ahead: a rigid turn, clockwise on screen.
        {90, 20, 5, 0, 15, 1e-6},
        {180, 20, 5, -15, 0, 1e-6},
        // The approximation of sine and cosine, not the true 3.535534.
        {45, 10, 5, 3.539062, 3.539062, 1e-6},
        {360, 20, 5, 15, 0, 1e-6},
        {-90, 20, 5, 0, -15, 1e-6},
    };
    for (const Case& c : cases) {
        auto parent = parentAt(c.angle);
        auto kid = child();
        parent->add(kid, c.offsetX, c.offsetY);
        // At 45 degrees the offset (10, 5) puts the centre 5 ahead of the pivot on its line, and
        // each part comes to 5 * 0.7078124 = 3.539062.
        parent->update();
        EXPECT_NEAR(centreX(*kid), c.centreX, c.tolerance) << c.angle;
        EXPECT_NEAR(centreY(*kid), c.centreY, c.tolerance) << c.angle;
    }
}

TEST_F(SpriteWithChildrenTest, AnglesFarOutPlaceAsTheirRemainderAndAnInfiniteOneEnds) {
    auto near = parentAt(45);
    // A double holds 360000045 exactly, so any difference between the two children would come from
    // how the angle is reduced.
    auto far = parentAt(45 + 360.0 * 1e6);
    auto a = child(), b = child();
    near->add(a, 0, 5);
    far->add(b, 0, 5);
    near->update();
    far->update();
    EXPECT_NEAR(a->x, b->x, 1e-6);
    EXPECT_NEAR(a->y, b->y, 1e-6);

    // Infinity has no remainder, and subtracting 360 again and again would never bring it into
    // range. The update has to return all the same, with a position that is not a number.
    auto lost = parentAt(std::numeric_limits<double>::infinity());
    auto c = child();
    lost->add(c, 0, 5);
    lost->update();
    EXPECT_TRUE(std::isnan(c->x));
}

TEST_F(SpriteWithChildrenTest, TheChildsAngleIsCorrectedOnce) {
    struct Case {
        double parent, child;
    } cases[] = {{370, 10}, {-30, 330}, {725, 365}, {360, 360}, {0, 0}, {-400, -40}};
    // At most one turn is added or taken away: 725 becomes 365 and -400 becomes -40, both still
    // outside a single turn. Exactly 360 stays as it is. The parent keeps its own uncorrected
    // angle.
    for (const Case& c : cases) {
        auto parent = parentAt(c.parent);
        auto kid = child();
        parent->add(kid, 0, 0);
        parent->update();
        EXPECT_EQ(kid->angle, c.child) << c.parent;
        EXPECT_EQ(parent->angle, c.parent);
    }
}

TEST_F(SpriteWithChildrenTest, IgnoringRotationsKeepsThePlainOffsetAndTheChildsAngle) {
    auto parent = parentAt(90, true);
    auto kid = child();
    kid->set_angle(12);
    parent->add(kid, 20, -3);
    parent->update();
    EXPECT_EQ(kid->x, 120);
    EXPECT_EQ(kid->y, 97);
    EXPECT_EQ(kid->angle, 12);
}

TEST_F(SpriteWithChildrenTest, DisableUpdateMovesTheParentButNotTheChildren) {
    auto parent = parentAt();
    auto kid = child();
    parent->add(kid, 20, 0);
    parent->update();
    // Set only after one update has placed the child at 120, so a child that is left behind can be
    // told from one that was never placed.
    parent->disableUpdate = true;
    parent->velocity->set(100, 0);
    parent->update();
    EXPECT_DOUBLE_EQ(parent->x, 101.6);
    EXPECT_NEAR(kid->x, 120, 1e-6);
    // The velocity is still 100, so the parent goes on from 101.6 to 103.2, and the child lands 20
    // further at 123.2 although the flag is still set.
    parent->updateOrbSpriteWithChildren();
    EXPECT_NEAR(kid->x, 123.2, 1e-6) << "the call that skips the test moves and places";
}

TEST_F(SpriteWithChildrenTest, SetOffsetChangesTheFirstEntryOfAChildOnly) {
    auto parent = parentAt(0, true);
    auto kid = child();
    auto stranger = child();
    parent->add(kid, 1, 0);
    parent->add(kid, 2, 0);
    // The stranger was never added, so no entry matches and both offsets stay as they were.
    parent->setOffset(stranger.get(), 50, 50);
    parent->update();
    EXPECT_EQ(kid->x, 102) << "both entries are placed; the later one wins";
    // Only entry 0 becomes 7. Entry 1 still holds 2 and is placed last, so the child ends at 100 +
    // 2 and not at 107.
    parent->setOffset(kid.get(), 7, 0);
    parent->update();
    EXPECT_EQ(parent->_childrenOffset[0]->x, 7);
    EXPECT_EQ(parent->_childrenOffset[1]->x, 2);
    EXPECT_EQ(kid->x, 102);
}

TEST_F(SpriteWithChildrenTest, VisibilityIsCopiedOnChangeAndAlphaEveryUpdate) {
    // Unlike the parents from parentAt, this one is built with the copying of visibility and alpha
    // switched on.
    auto parent = core::make<OrbSpriteWithChildren>(0, 0, nullptr, true, false, true);
    auto same = child();
    auto hidden = child();
    hidden->visible = false;
    parent->add(same, 0, 0);
    parent->add(hidden, 0, 0);
    parent->set_alpha(0.5);
    parent->update();
    // The second update finds both children already visible, so it adds no visibility call, while
    // alpha is set once more without having changed.
    parent->update();
    EXPECT_EQ(same->visibleSets, 0);
    EXPECT_EQ(hidden->visibleSets, 1);
    EXPECT_TRUE(hidden->visible);
    EXPECT_EQ(same->alphaSets, 2);
    EXPECT_EQ(same->alpha, 0.5);

    auto plain = parentAt();
    auto kid = child();
    plain->add(kid, 0, 0);
    plain->set_visible(false);
    plain->update();
    EXPECT_EQ(kid->visibleSets + kid->alphaSets, 0) << "off unless asked for";
}

TEST_F(SpriteWithChildrenTest, NullAndDestroyedChildrenArePassedOver) {
    auto parent = parentAt(30);
    auto gone = child();
    auto kept = child();
    parent->add(nullptr, 0, 0);
    parent->add(gone, 0, 0);
    parent->add(kept, 20, 0);
    // Destroyed after it was added, so the parent still has its entry when it updates. The kept
    // child comes last in the list, and its angle of 30 shows that the loop got past both entries
    // before it.
    gone->destroy();
    parent->update();
    EXPECT_EQ(kept->angle, 30);
}

}  // namespace sprite_with_children_test
