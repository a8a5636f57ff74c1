/*
 * Checks the display list through its public calls: who is whose parent, which objects are on the
 * stage, what events they hear and in what order, and what transforms and bounds come to. Several
 * tests start from a Tree, whose subtree under a hangs loose while root is already on the stage.
 * One call then moves that subtree, and the shared EventLog shows who heard what. The later tests
 * build their own objects and compare positions, sizes and errors directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Error.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace display_list_test {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Shape;
using platform::display::Sprite;
using platform::display::Stage;
using platform::events::Event;

// Records every display-list event of the objects it watches as "name:type".
struct EventLog {
    // One list for all watched objects, so the order between objects can be compared too.
    std::vector<std::string> lines;
    void watch(DisplayObject& o, const std::string& name) {
        for (const char* type : {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED, Event::REMOVED_FROM_STAGE}) {
            std::string t = type;
            // The listener holds this and &o by reference, so the log must not move and the object
            // must outlive its listener calls; name and t are copied because neither is sure to
            // last beyond watch.
            o.addEventListener(t, [this, name, t, &o](Event& e) {
                lines.push_back(name + ":" + t);
                // The object itself must be the target. An event that bubbled up from a child
                // would name that child and fail here.
                EXPECT_EQ(e.target, &o);
            });
        }
    }
};

struct Tree {
    // stage > root ; a > (b > c, d)   (a not yet added)
    core::Ref<Stage> stage = core::make<Stage>(640, 360);
    core::Ref<Sprite> root = core::make<Sprite>();
    core::Ref<Sprite> a = core::make<Sprite>(), b = core::make<Sprite>();
    core::Ref<Shape> c = core::make<Shape>(), d = core::make<Shape>();
    EventLog log;
    Tree() {
        stage->addChild(root);
        a->addChild(b);
        b->addChild(c);
        a->addChild(d);
        // Watching starts only once the subtree is built, or the log would open with the added
        // events of b, c and d.
        log.watch(*a, "a");
        log.watch(*b, "b");
        log.watch(*c, "c");
        log.watch(*d, "d");
    }
};

TEST(DisplayList, JoiningTheStageReachesTheWholeSubtreeParentsFirst) {
    Tree t;
    EXPECT_EQ(t.a->get_stage(), nullptr);
    t.root->addChild(t.a);
    // The walk goes depth first: c, the child of b, comes before d, the sibling of b. Only a hears
    // added, since only its parent changed.
    EXPECT_EQ(t.log.lines, (std::vector<std::string>{"a:added", "a:addedToStage", "b:addedToStage", "c:addedToStage",
                                                     "d:addedToStage"}));
    for (DisplayObject* o :
         {(DisplayObject*)t.a.get(), (DisplayObject*)t.b.get(), (DisplayObject*)t.c.get(), (DisplayObject*)t.d.get()})
        EXPECT_EQ(o->get_stage(), t.stage.get());
    EXPECT_EQ(t.a->get_parent(), t.root.get());
    EXPECT_TRUE(t.stage->contains(t.c.get()));
}

TEST(DisplayList, LeavingTheStageClearsBackPointersOfTheWholeSubtree) {
    Tree t;
    t.root->addChild(t.a);
    t.log.lines.clear();
    core::Ref<DisplayObject> removed = t.root->removeChild(t.a.get());
    EXPECT_EQ(removed.get(), t.a.get());
    EXPECT_EQ(t.log.lines, (std::vector<std::string>{"a:removed", "a:removedFromStage", "b:removedFromStage",
                                                     "c:removedFromStage", "d:removedFromStage"}));
    EXPECT_EQ(t.a->get_parent(), nullptr);
    for (DisplayObject* o : {(DisplayObject*)t.a.get(), (DisplayObject*)t.b.get(), (DisplayObject*)t.c.get()})
        EXPECT_EQ(o->get_stage(), nullptr);
    EXPECT_EQ(t.b->get_parent(), t.a.get());  // the subtree itself stays together
    EXPECT_EQ(t.root->get_numChildren(), 0);
}

// The stage pointer may be cleared only after the events have gone out, even for a grandchild of
// the removed object. Starting from null makes the check fail too if the listener never runs.
TEST(DisplayList, StageIsStillReadableWhileTheSubtreeHearsItLeaves) {
    Tree t;
    t.root->addChild(t.a);
    Stage* seen = nullptr;
    t.c->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { seen = t.c->get_stage(); });
    t.root->removeChildAt(0);
    EXPECT_EQ(seen, t.stage.get());
}

// c leaves b without an explicit removeChild: addChild takes it out of the old parent first, so
// removed comes before added. Neither parent is on the stage, hence no stage events.
TEST(DisplayList, MovingAChildBetweenParentsOffTheStageSendsOnlyAddedAndRemoved) {
    Tree t;
    auto other = core::make<Sprite>();
    other->addChild(t.c);
    EXPECT_EQ(t.log.lines, (std::vector<std::string>{"c:removed", "c:added"}));
    EXPECT_EQ(t.b->get_numChildren(), 0);
    EXPECT_EQ(t.c->get_parent(), other.get());
}

// The listener runs inside to->addChild and gives the child to a third parent. The outer call must
// then give up with an error rather than insert a child that already has a parent. The flag stops
// the listener from acting again if its own addChild sends another REMOVED.
TEST(DisplayList, AChildIsNeverInTwoListsEvenWhenAListenerFightsTheMove) {
    auto from = core::make<Sprite>(), to = core::make<Sprite>(), elsewhere = core::make<Sprite>();
    auto child = core::make<Shape>();
    from->addChild(child);
    bool once = false;
    child->addEventListener(Event::REMOVED, [&](Event&) {
        if (once) return;
        once = true;
        elsewhere->addChild(child);
    });
    EXPECT_THROW(to->addChild(child), core::Error);
    EXPECT_EQ(to->get_numChildren(), 0);
    EXPECT_EQ(from->get_numChildren(), 0);
    EXPECT_EQ(elsewhere->get_numChildren(), 1);
    EXPECT_EQ(child->get_parent(), elsewhere.get());
}

// late joins b while the stage news is still travelling down from a. It could hear it twice, from
// its own addChild and again when the walk reaches the children of b; the count must be exactly 1.
TEST(DisplayList, ChildAddedByAnAddedToStageListenerHearsItOnce) {
    Tree t;
    auto late = core::make<Sprite>();
    int lateHeard = 0;
    late->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { ++lateHeard; });
    t.b->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { t.b->addChild(late); });
    t.root->addChild(t.a);
    EXPECT_EQ(lateHeard, 1);
    EXPECT_EQ(late->get_stage(), t.stage.get());
}

// A root object that sees the stage before it is on it: its children still
// join the stage only when it does.
struct EarlyStage : Sprite {
    Stage* stage = nullptr;
    Stage* get_stage() const noexcept override { return stage; }
};

// doc reports a stage while it has no parent, so a container that relied on get_stage() would send
// addedToStage to a too early. The log holds only added until doc itself goes under root.
TEST(DisplayList, AnOverriddenStageAccessorDoesNotPutChildrenOnTheStage) {
    Tree t;
    auto doc = core::make<EarlyStage>();
    doc->stage = t.stage.get();
    doc->addChild(t.a);
    EXPECT_EQ(t.log.lines, (std::vector<std::string>{"a:added"}));
    t.log.lines.clear();
    t.root->addChild(doc);
    EXPECT_EQ(t.log.lines.front(), "a:addedToStage");
    EXPECT_EQ(t.a->get_stage(), t.stage.get());
}

TEST(DisplayList, ChildIndexOperationsAndTheirErrors) {
    auto p = core::make<Sprite>();
    auto s0 = core::make<Shape>(), s1 = core::make<Shape>(), s2 = core::make<Shape>();
    p->addChild(s0);
    p->addChild(s2);
    p->addChildAt(s1, 1);
    EXPECT_EQ(p->getChildIndex(s1.get()), 1);
    EXPECT_EQ(p->getChildAt(2), s2.get());
    EXPECT_EQ(p->getChildAt(3), nullptr);
    EXPECT_EQ(p->getChildAt(-1), nullptr);

    p->addChildAt(s2, 0);  // already a child: only moves
    EXPECT_EQ(p->getChildAt(0), s2.get());
    EXPECT_EQ(p->get_numChildren(), 3);
    // From s2, s0, s1 back to s0, s1, s2: the index is the place the child ends up in.
    p->setChildIndex(s2.get(), 2);
    EXPECT_EQ(p->getChildAt(2), s2.get());

    auto outsider = core::make<Shape>();
    // With three children, 4 is past even the slot after the last one. setChildIndex already
    // refuses 3, since the child takes up one of the three places itself.
    EXPECT_THROW(p->addChildAt(outsider, 4), core::Error);
    EXPECT_THROW(p->addChildAt(outsider, -1), core::Error);
    EXPECT_THROW(p->removeChildAt(3), core::Error);
    EXPECT_THROW(p->removeChildAt(-1), core::Error);
    EXPECT_THROW(p->removeChild(outsider.get()), core::Error);
    EXPECT_THROW(p->setChildIndex(outsider.get(), 0), core::Error);
    EXPECT_THROW(p->setChildIndex(s0.get(), 3), core::Error);
    EXPECT_THROW(p->addChild(nullptr), core::Error);
    EXPECT_EQ(outsider->get_parent(), nullptr);

    auto child = core::make<Sprite>();
    p->addChild(child);
    EXPECT_THROW(child->addChild(p), core::Error);      // an ancestor
    EXPECT_THROW(child->addChild(child), core::Error);  // itself
    EXPECT_THROW(p->addChild(core::make<Stage>(10, 10)), core::Error);

    p->removeChildren();
    EXPECT_EQ(p->get_numChildren(), 0);
    EXPECT_EQ(s0->get_parent(), nullptr);
}

// The block ends the life of the stage while kept and grandchild are still held outside. Their
// pointers to the stage must be cleared at every depth, or they would dangle.
TEST(DisplayList, ADyingContainerClearsTheBackPointersOfChildrenThatLiveOn) {
    core::Ref<Sprite> kept = core::make<Sprite>();
    core::Ref<Shape> grandchild = core::make<Shape>();
    kept->addChild(grandchild);
    {
        auto stage = core::make<Stage>(10, 10);
        stage->addChild(kept);
        EXPECT_EQ(grandchild->get_stage(), stage.get());
    }
    EXPECT_EQ(kept->get_parent(), nullptr);
    EXPECT_EQ(kept->get_stage(), nullptr);
    EXPECT_EQ(grandchild->get_stage(), nullptr);
}

TEST(DisplayList, LocalMatrixScalesThenRotatesThenTranslates) {
    auto s = core::make<Shape>();
    s->set_scaleX(2);
    s->set_scaleY(3);
    s->set_rotation(90);
    s->set_x(10);
    s->set_y(20);
    auto p = s->localMatrix().transformPoint({1, 1});
    // (1, 1) -> scaled (2, 3) -> turned clockwise (-3, 2) -> moved (7, 22)
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 22);
    s->set_rotation(-270);  // the same quarter turn, still exact
    p = s->localMatrix().transformPoint({1, 1});
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 22);
    s->set_rotation(45);
    // (1, 0) is scaled to (2, 0), turned by 45 degrees to (sqrt 2, sqrt 2), then moved by (10,
    // 20). These values are irrational, so unlike the quarter turns they get a tolerance.
    p = s->localMatrix().transformPoint({1, 0});
    EXPECT_NEAR(p.x, 10 + std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(p.y, 20 + std::sqrt(2.0), 1e-12);
}

TEST(DisplayList, BoundsFollowGraphicsChildrenTransformsAndScrollRects) {
    auto parent = core::make<Sprite>();
    parent->set_x(100);
    auto s = core::make<Sprite>();
    s->get_graphics().beginFill(0xFF0000);
    s->get_graphics().drawRect(0, 0, 10, 20);
    s->get_graphics().endFill();
    s->set_x(5);
    s->set_scaleX(2);
    parent->addChild(s);
    EXPECT_EQ(s->get_width(), 20);
    EXPECT_EQ(s->get_height(), 20);
    auto b = s->getBounds(parent.get());
    EXPECT_TRUE(b.equals({5, 0, 20, 20}));
    b = s->getBounds(nullptr);  // the root's space includes the parent's move
    EXPECT_TRUE(b.equals({105, 0, 20, 20}));
    b = s->getBounds(s.get());
    EXPECT_TRUE(b.equals({0, 0, 10, 20}));

    auto child = core::make<Shape>();
    child->get_graphics().beginFill(0);
    child->get_graphics().drawRect(0, 0, 5, 5);
    child->set_x(20);
    child->set_y(-5);
    s->addChild(child);
    // Union of the drawing, 0..10 by 0..20, and the child, 20..25 by -5..0: x runs 0..25 and y
    // runs -5..20.
    EXPECT_TRUE(s->getBounds(s.get()).equals({0, -5, 25, 25}));

    s->set_scrollRect(platform::geom::Rectangle(2, 2, 4, 4));
    // The scroll rectangle replaces the size of the content: 4 by 4 at the origin of s, doubled in
    // x and moved by 5. The child no longer widens the result.
    EXPECT_TRUE(s->getBounds(parent.get()).equals({5, 0, 8, 4}));
    // The scroll shifts the content: the child's origin sits at -2, -2 of s.
    EXPECT_TRUE(child->getBounds(s.get()).equals({20, -5, 5, 5}));
    // In x, 20 less the scroll of 2 is 18, doubled is 36, plus 5 is 41; in y, -5 less 2 is -7. The
    // child's own bounds are not clipped to the scroll rectangle.
    EXPECT_TRUE(child->getBounds(parent.get()).equals({5 + 2 * 18, -7, 10, 5}));

    auto empty = core::make<Sprite>();
    empty->set_x(3);
    empty->set_y(4);
    // With nothing drawn the bounds have no size but still sit at the object's position.
    EXPECT_TRUE(empty->getBounds(nullptr).equals({3, 4, 0, 0}));
}

TEST(DisplayList, PropertiesAreReachableByName) {
    const core::ClassInfo* info = core::ClassInfo::find("platform.display.Sprite");
    ASSERT_NE(info, nullptr);
    core::Ref<core::Object> o = info->create();
    core::setProperty(*o, "x", 12.5);
    core::setProperty(*o, "y", -3);
    core::setProperty(*o, "scaleX", 2);
    core::setProperty(*o, "scaleY", 0.5);
    core::setProperty(*o, "rotation", 30);
    core::setProperty(*o, "alpha", 0.25);
    core::setProperty(*o, "visible", false);
    auto* s = dynamic_cast<Sprite*>(o.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_x(), 12.5);
    EXPECT_EQ(s->get_y(), -3);
    EXPECT_EQ(s->get_scaleX(), 2);
    EXPECT_EQ(s->get_scaleY(), 0.5);
    EXPECT_EQ(s->get_rotation(), 30);
    EXPECT_EQ(s->get_alpha(), 0.25);
    EXPECT_FALSE(s->get_visible());
    EXPECT_EQ(core::getProperty(*o, "alpha").asFloat(), 0.25);
    for (const char* name :
         {"platform.display.Shape", "platform.display.Bitmap", "platform.display.DisplayObject",
          "platform.display.DisplayObjectContainer", "platform.display.Stage", "platform.display.Graphics",
          "platform.display.Tilesheet", "platform.events.EventDispatcher"})
        EXPECT_NE(core::ClassInfo::find(name), nullptr) << name;
    EXPECT_TRUE(core::ClassInfo::find("platform.display.DisplayObject")->isInstance(s));
}

}  // namespace display_list_test
