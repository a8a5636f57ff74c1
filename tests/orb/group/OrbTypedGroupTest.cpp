/*
 * Exercises the container that holds engine objects in numbered slots, from adding and recycling
 * to sorting, updating and destroying. A plain remove leaves a null slot and length counts slots,
 * so much of what is checked is how each operation treats such holes. The small classes defined
 * first count the calls they receive and are registered at run time, which lets a group create
 * them from a class and reach their fields and methods by name. The alive and exists flags are
 * separate, and the tests set them one at a time to show which operation reads which.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/Record.h"
#include "orb/group/OrbGroup.h"
#include "orb/group/OrbTypedGroup.h"
#include "orb/group/OrbTypedGroupIterator.h"
#include "orb/util/OrbRandom.h"
#include "orb/util/OrbSort.h"

namespace group_test {

using orb::OrbBasic;
using orb::group::OrbGroup;
using Ref = core::Ref<OrbBasic>;

// An engine object with a position and a count of its updates and draws.
class Thing : public OrbBasic {
    CORE_CLASS(Thing)
public:
    explicit Thing(double y = 0) : y(y) {}
    void update() override { ++updates; }
    void draw() override { ++draws; }
    // Takes an argument, so callAll can be checked for passing its values on as well as for
    // reaching the member.
    void bump(int32_t by) { bumps += by; }
    double y;
    int updates = 0, draws = 0, bumps = 0;
};
// Adds nothing to its base: it lets the tests tell a match by subclass from a match by exact
// class.
class SubThing : public Thing {
    CORE_CLASS(SubThing)
};
// Unrelated to Thing, for the cases where a class must not match.
class Other : public OrbBasic {
    CORE_CLASS(Other)
};

// Registering bump is what lets callAll find it by name.
CORE_DEFINE_CLASS(Thing, "test.group.Thing", OrbBasic, [](core::ClassInfo& c) {
    c.field("y", &Thing::y);
    c.function("bump", &Thing::bump);
})
CORE_DEFINE_CLASS(SubThing, "test.group.SubThing", Thing)
CORE_DEFINE_CLASS(Other, "test.group.Other", OrbBasic)

core::Ref<Thing> thing(double y = 0) { return core::make<Thing>(y); }

TEST(OrbTypedGroup, AddKeepsOneSlotPerObjectAndRefillsHoles) {
    auto g = core::make<OrbGroup>();
    EXPECT_EQ(g->add(nullptr), nullptr);
    auto a = thing(), b = thing(), c = thing();
    g->add(a);
    EXPECT_EQ(g->add(a), a);
    EXPECT_EQ(g->length, 1);
    g->add(b);
    EXPECT_EQ(g->remove(a), a);
    // Without splice the slot is emptied but kept, so length stays 2 and the other members keep
    // their indices.
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(g->members[0], nullptr);
    EXPECT_EQ(g->getFirstNull(), 0);
    g->add(c);
    // The new member goes into the hole at 0 and is not appended, so slot order is not the order
    // of adding.
    EXPECT_EQ(g->members[0], c);
    EXPECT_EQ(g->getFirstNull(), -1);
    EXPECT_EQ(g->remove(a), nullptr);

    // The slots are now c, b, a. Removing c with splice moves the others down by one, to b, a.
    g->add(a);
    g->remove(c, true);
    ASSERT_EQ(g->length, 2);
    EXPECT_EQ(g->members[0], b);
    EXPECT_EQ(g->members[1], a);
    // Replacing something that is not a member returns null and does not put the new object in.
    EXPECT_EQ(g->replace(c, thing()), nullptr);
    EXPECT_EQ(g->replace(b, c), c);
    EXPECT_EQ(g->members[0], c);
}

// Null is looked up by identity like any object, so it finds the first null
// slot: remove with splice closes that hole, replace fills it.
TEST(OrbTypedGroup, NullFindsTheFirstNullSlot) {
    auto a = thing(), b = thing(), c = thing();
    struct Case {
        const char* what;
        bool hole;
        std::function<Ref(OrbGroup&)> call;
        Ref result;
        std::vector<Ref> after;
    } cases[] = {
        {"remove", true, [](OrbGroup& g) { return g.remove(nullptr); }, nullptr, {a, nullptr, b}},
        {"remove with splice", true, [](OrbGroup& g) { return g.remove(nullptr, true); }, nullptr, {a, b}},
        {"replace", true, [&](OrbGroup& g) { return g.replace(nullptr, c); }, c, {a, c, b}},
        {"remove, no hole", false, [](OrbGroup& g) { return g.remove(nullptr, true); }, nullptr, {a, b}},
        {"replace, no hole", false, [&](OrbGroup& g) { return g.replace(nullptr, c); }, nullptr, {a, b}},
    };
    for (const auto& k : cases) {
        auto g = core::make<OrbGroup>();
        g->add(a);
        // c is added between a and b and then taken out, which leaves a, null, b and frees c to
        // serve as the replacement.
        if (k.hole) g->add(c);
        g->add(b);
        if (k.hole) g->remove(c);
        // Every remove of null returns null, whether or not it found a hole, so the slots compared
        // next are what tells those cases apart.
        EXPECT_EQ(k.call(*g), k.result) << k.what;
        EXPECT_EQ(g->members, k.after) << k.what;
        EXPECT_EQ(g->length, static_cast<int32_t>(k.after.size())) << k.what;
    }
}

TEST(OrbTypedGroup, BoundedGroup) {
    auto g = core::make<OrbGroup>(3);
    auto a = thing(), b = thing(), c = thing(), d = thing();
    for (auto& t : {a, b, c}) g->add(t);
    // A full group returns the object although it did not store it, so the result does not tell
    // whether the add worked; length does.
    EXPECT_EQ(g->add(d), d);
    EXPECT_EQ(g->length, 3);

    // A full group hands out its slots in turn, each revived.
    a->kill();
    std::vector<Ref> handed;
    for (int i = 0; i < 4; ++i) handed.push_back(g->recycle());
    // Living members are handed out too: b and c were never killed. After the last slot the turn
    // goes back to the first.
    EXPECT_EQ(handed, (std::vector<Ref>{a, b, c, a}));
    EXPECT_TRUE(a->alive && a->exists);

    // A null slot left by remove is passed over rather than handed out.
    g->remove(b);
    // Points the turn at the hole in slot 1. The next calls give slot 2 and then, wrapping round,
    // slot 0.
    g->_marker = 1;
    EXPECT_EQ(g->recycle(), c);
    EXPECT_EQ(g->recycle(), a);
    // With every slot empty, a class makes a new member in the first hole.
    g->remove(a);
    g->remove(c);
    EXPECT_EQ(g->recycle(), nullptr);
    Ref made = g->recycle(&Thing::staticClass());
    ASSERT_TRUE(made);
    EXPECT_EQ(g->members[0], made);
}

TEST(OrbTypedGroup, RecycleWithRoom) {
    auto bounded = core::make<OrbGroup>(5);
    auto dead = thing();
    bounded->add(dead);
    dead->kill();
    // The dead member is not reused here, since a group with a size limit fills its free room
    // first.
    Ref made = bounded->recycle(&Thing::staticClass());
    EXPECT_NE(made, dead) << "a bounded group with room makes a new member";
    EXPECT_EQ(bounded->length, 2);
    // With room left and no class to create from, there is nothing to hand out, even though a dead
    // member is present.
    EXPECT_EQ(bounded->recycle(), nullptr);

    auto open = core::make<OrbGroup>();
    // The same object now sits in two groups; adding it here does not take it out of the first.
    open->add(dead);
    EXPECT_EQ(open->recycle(&Thing::staticClass()), dead);
    EXPECT_TRUE(dead->alive && dead->exists);
    dead->kill();
    EXPECT_EQ(open->recycle(nullptr, {}, true), nullptr) << "force without a class takes nothing";
    Ref sub = open->recycle(&SubThing::staticClass());
    EXPECT_NE(sub, dead) << "a dead Thing is not a SubThing, so a new one is made";
    EXPECT_TRUE(SubThing::staticClass().isInstance(sub.get()));
    EXPECT_EQ(open->length, 2);
    // With no dead member left, recycle would have to construct one, and that is where the
    // arguments are refused.
    dead->revive();
    EXPECT_THROW(open->recycle(&Thing::staticClass(), {1}), core::Error) << "constructor arguments are refused";
}

TEST(OrbTypedGroup, FirstAvailableWithForce) {
    auto g = core::make<OrbGroup>();
    auto sub = core::make<SubThing>();
    auto plain = thing();
    g->add(sub);
    g->add(plain);
    // Both are killed so that they count as available, and the order of slots then decides: sub
    // comes first unless force demands the exact class.
    sub->kill();
    plain->kill();
    EXPECT_EQ(g->getFirstAvailable(&Thing::staticClass()), sub) << "subclasses count";
    EXPECT_EQ(g->getFirstAvailable(&Thing::staticClass(), true), plain) << "force wants the exact class";
    EXPECT_EQ(g->getFirstAvailable(&Other::staticClass()), nullptr);
}

TEST(OrbTypedGroup, QueriesAndCounts) {
    auto g = core::make<OrbGroup>();
    // Here -1 means there is no member to count, which differs from the 0 at the end of this test,
    // where members exist but none is alive.
    EXPECT_EQ(g->countLiving(), -1);
    EXPECT_EQ(g->getRandom(), nullptr);
    auto a = thing();
    g->add(a);
    g->remove(a);
    EXPECT_EQ(g->countLiving(), -1) << "only null slots";
    EXPECT_EQ(g->countDead(), -1);

    auto dead = thing(), gone = thing(), live = thing();
    g->add(dead);
    g->add(gone);
    g->add(live);
    // One flag is cleared on each of two members: dead still exists, gone is still alive. So the
    // first counts as dead, and the second as neither living nor dead.
    dead->alive = false;
    gone->exists = false;
    EXPECT_EQ(g->countLiving(), 1);
    EXPECT_EQ(g->countDead(), 1) << "not existing is not dead";
    EXPECT_EQ(g->getFirstExisting(), dead);
    EXPECT_EQ(g->getFirstAlive(), live);
    EXPECT_EQ(g->getFirstDead(), dead);
    live->alive = false;
    EXPECT_EQ(g->countLiving(), 0);
}

TEST(OrbTypedGroup, SortIsStableAndNullSlotsGoLast) {
    auto g = core::make<OrbGroup>();
    auto a = thing(3), b = thing(1), c = thing(3), d = thing(2);
    for (auto& t : {a, b, c, d}) g->add(t);
    // The slots become 3, null, 3, 2. In both directions a stays ahead of c, which has the same
    // key, and the hole ends up last.
    g->remove(b);
    auto byY = orb::group::OrbTypedGroup<>::Comparator([](int32_t order, OrbBasic* x, OrbBasic* y) {
        return orb::util::OrbSort::byY(order, static_cast<Thing*>(x), static_cast<Thing*>(y));
    });
    g->sort(byY);
    EXPECT_EQ(g->members, (std::vector<Ref>{d, a, c, nullptr}));
    EXPECT_EQ(g->length, 4);
    g->sort(byY, orb::util::OrbSort::DESCENDING);
    EXPECT_EQ(g->members, (std::vector<Ref>{a, c, d, nullptr}));

    // A comparator that contradicts itself still leaves every member in place.
    auto coin = orb::group::OrbTypedGroup<>::Comparator(
        [](int32_t, OrbBasic*, OrbBasic*) { return orb::util::OrbRandom::sign(); });
    for (int i = 0; i < 40; ++i) g->add(thing(i));
    // A random answer breaks the consistent ordering that std::sort requires, so the sort has to
    // cope without it and must not lose or repeat a member.
    g->sort(coin);
    // Four slots with one hole, plus 40 new members, make 43.
    EXPECT_EQ(g->length, 43) << "the first new member filled the null slot";
    EXPECT_EQ(g->countLiving(), 43);
}

TEST(OrbTypedGroup, SetAllAndCallAllByName) {
    auto outer = core::make<OrbGroup>();
    auto inner = core::make<OrbGroup>();
    auto a = thing(), b = thing();
    outer->add(a);
    outer->add(inner);
    inner->add(b);

    outer->setAll("visible", false);
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);
    EXPECT_TRUE(inner->visible) << "a nested group passes it on instead";
    outer->setAll("visible", true, false);
    // Without recursion the nested group is treated as a plain member: its own flag is set, and b
    // inside it keeps false.
    EXPECT_TRUE(b->visible == false && inner->visible);

    outer->callAll("bump", {2});
    EXPECT_EQ(a->bumps, 2);
    EXPECT_EQ(b->bumps, 2);

    // By name, a null recurse takes its default (true), as an absent one does.
    b->visible = true;
    core::Value hide[] = {"visible", false, nullptr};
    core::callMethod(*outer, "setAll", hide);
    EXPECT_TRUE(inner->visible);
    EXPECT_FALSE(b->visible);
    // By name, the arguments travel as one array value. The 3 adds to the 2 from before, which
    // gives 5.
    core::Value bump[] = {"bump", core::make<core::Array>(std::vector<core::Value>{3}), nullptr};
    core::callMethod(*outer, "callAll", bump);
    EXPECT_EQ(b->bumps, 5);

    // A member that claims to be a group but is not one.
    auto impostor = thing();
    // Only the kind tag is changed. callAll sees a group by the tag, but the object is no group,
    // so it must fail rather than be used as one.
    impostor->collisionType = 2;
    auto holder = core::make<OrbGroup>();
    holder->add(impostor);
    EXPECT_THROW(holder->callAll("bump", {1}), core::Error);
    EXPECT_THROW(outer->setAll("noSuchField", 1), core::Error);
}

TEST(OrbTypedGroup, UpdateAndDrawFollowTheFlags) {
    auto g = core::make<OrbGroup>();
    auto normal = thing(), inactive = thing(), hidden = thing(), gone = thing();
    for (auto& t : {normal, inactive, hidden, gone}) g->add(t);
    // active governs update and visible governs draw, each without touching the other, while a
    // cleared exists flag shuts out both.
    inactive->active = false;
    hidden->visible = false;
    gone->exists = false;
    g->update();
    g->draw();
    EXPECT_EQ(normal->updates + normal->draws, 2);
    EXPECT_EQ(inactive->updates, 0);
    EXPECT_EQ(inactive->draws, 1);
    EXPECT_EQ(hidden->updates, 1);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(gone->updates + gone->draws, 0);
}

// A member whose update changes the group it is in.
class Mutator : public Thing {
    CORE_CLASS(Mutator)
public:
    void update() override {
        Thing::update();
        // Without an action a Mutator behaves like a plain Thing.
        if (action) action(this);
    }
    // An action may capture locals by reference, so those must outlive every update that can call
    // it.
    orb::util::FunctionValue<void(Mutator*)> action;
};
CORE_DEFINE_CLASS(Mutator, "test.group.Mutator", Thing)

TEST(OrbTypedGroup, MembersChangingTheGroupDuringUpdate) {
    auto g = core::make<OrbGroup>();
    auto spawner = core::make<Mutator>();
    core::Ref<Thing> spawned;
    spawner->action = [&](Mutator*) {
        // The check keeps a later update from adding again. The added member spawns nothing
        // itself, so the loop comes to an end.
        if (!spawned) g->add(spawned = thing());
    };
    g->add(spawner);
    g->update();
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->updates, 1) << "added during the loop, updated in it";

    // A member that removes itself, holding the group's only reference.
    auto g2 = core::make<OrbGroup>();
    auto leaver = core::make<Mutator>();
    auto after = thing();
    // The group is captured by a counted reference, so group and member hold each other until the
    // member is removed.
    leaver->action = [g2](Mutator* self) { g2->remove(Ref(self), true); };
    g2->add(leaver);
    g2->add(after);
    // From here the group's slot holds the last lasting reference. update must therefore keep the
    // member alive itself while the action removes it, or the member would be freed inside its own
    // call.
    leaver = nullptr;
    g2->update();
    EXPECT_EQ(g2->length, 1);
    EXPECT_EQ(after->updates, 0) << "a splice at the loop's index skips the next member once";
}

TEST(OrbTypedGroup, KillReviveAndDestroy) {
    auto g = core::make<OrbGroup>();
    auto a = thing(), b = thing();
    g->add(a);
    g->add(b);
    b->exists = false;
    g->kill();
    EXPECT_FALSE(a->alive || a->exists);
    EXPECT_TRUE(b->alive) << "only existing members are killed";
    EXPECT_FALSE(g->alive || g->exists);
    g->revive();
    EXPECT_TRUE(g->alive && g->exists);
    EXPECT_FALSE(a->alive) << "members are not revived";

    g->destroy();
    EXPECT_TRUE(g->members.empty());
    // length keeps its old value after destroy although the slots are gone, so it is no longer a
    // valid bound for indexing members.
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(g->remove(a), nullptr);
    EXPECT_THROW(g->add(thing()), core::Error);
    g->update();  // nothing left to visit
}

TEST(OrbTypedGroup, MaxSizeShrinksAndClearKeepsMembers) {
    auto g = core::make<OrbGroup>();
    std::vector<core::Ref<Thing>> five;
    // five holds its own references, so the members dropped by the smaller limit can still be
    // inspected.
    for (int i = 0; i < 5; ++i) g->add(five.emplace_back(thing()));
    EXPECT_EQ(g->set_maxSize(2), 2);
    EXPECT_EQ(g->length, 2);
    EXPECT_TRUE(five[1]->exists);
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(five[static_cast<size_t>(i)]->exists);
    // A negative limit is taken by its absolute value, and 0 lifts the limit without removing
    // anything.
    EXPECT_EQ(g->set_maxSize(-3), 3);
    EXPECT_EQ(g->set_maxSize(0), 0);
    EXPECT_EQ(g->length, 2);
    // Setting the property by name goes through the setter, so the group shrinks just as with a
    // direct call.
    core::setProperty(*g, "maxSize", 1);
    EXPECT_EQ(g->length, 1);

    g->clear();
    EXPECT_EQ(g->length, 0);
    EXPECT_TRUE(g->members.empty());
    // clear empties the slots but neither kills nor destroys what was in them.
    EXPECT_TRUE(five[0]->exists && five[0]->alive);
}

TEST(OrbTypedGroup, IteratorAndForEach) {
    auto g = core::make<OrbGroup>();
    auto a = thing(), b = thing(), gap = thing();
    g->add(a);
    g->add(gap);
    g->add(b);
    g->remove(gap);
    auto it = g->iterator();
    EXPECT_EQ(it->next(), a);
    // The null slot between a and b is stepped over. After the last member next returns null
    // instead of failing.
    EXPECT_EQ(it->next(), b);
    EXPECT_EQ(it->next(), nullptr);
    auto filtered = g->iterator(orb::group::OrbTypedGroupIterator::Filter([&](OrbBasic* m) { return m != a.get(); }));
    // Asking hasNext does not use up the member: the next call still returns b.
    EXPECT_TRUE(filtered->hasNext());
    EXPECT_EQ(filtered->next(), b);
    EXPECT_FALSE(filtered->hasNext());

    b->alive = false;
    int all = 0, alive = 0, dead = 0, ofType = 0;
    g->forEach([&](OrbBasic*) { ++all; });
    g->forEachAlive([&](OrbBasic*) { ++alive; });
    g->forEachDead([&](OrbBasic*) { ++dead; });
    g->forEachOfType(Thing::staticClass(), [&](OrbBasic*) { ++ofType; });
    // Each count gets its own decimal place, so one comparison checks all four: 2112 means 2
    // visited, 1 alive, 1 dead and 2 of the type.
    EXPECT_EQ(all + alive * 10 + dead * 100 + ofType * 1000, 2 + 10 + 100 + 2000);
    EXPECT_THROW(g->forEach(nullptr), core::Error);
    core::make<OrbGroup>()->forEach(nullptr);  // nothing to call it on
}

TEST(OrbTypedGroup, TypedGroupHoldsOnlyItsType) {
    auto things = core::make<orb::group::OrbTypedGroup<Thing>>();
    auto a = thing(5);
    EXPECT_EQ(things->add(a), a);
    EXPECT_EQ(things->memberAt(0)->y, 5);
    // add takes any engine object, so a wrong type passes the compiler and is caught by a check at
    // run time.
    EXPECT_THROW(things->add(Ref(core::make<Other>())), core::Error);
    double total = 0;
    things->forEachMember([&](Thing* t) { total += t->y; });
    EXPECT_EQ(total, 5);
    // It is a group like any other to the engine.
    EXPECT_EQ(core::getProperty(*things, "length"), core::Value(1));
}

TEST(OrbGroup, ResolveGroupAndOverlaps) {
    auto g = core::make<OrbGroup>();
    auto a = thing(1), b = thing(2);
    g->add(a);
    g->add(b);
    EXPECT_EQ(OrbGroup::resolveGroup(*g), g);
    EXPECT_EQ(OrbGroup::resolveGroup(*a), nullptr);

    std::vector<OrbBasic*> asked;
    OrbGroup::OverlapCallback hitsB([&](OrbBasic* m, double, double, bool, orb::OrbCamera*) {
        // Records every member the group asks about. a answers no, so the search has to go on to
        // b, which makes two calls.
        asked.push_back(m);
        return m == b.get();
    });
    EXPECT_TRUE(OrbGroup::overlaps(hitsB, g.get(), 0, 0, false, nullptr));
    EXPECT_EQ(asked.size(), 2u);
    // A null target is no overlap rather than an error.
    EXPECT_FALSE(OrbGroup::overlaps(hitsB, nullptr, 0, 0, false, nullptr));
}

}  // namespace group_test
