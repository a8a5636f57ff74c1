#include <gtest/gtest.h>

#include <vector>

#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/dynamics/InteractionGroup.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"

namespace ri_interactor_test {

using rigid::callbacks::CbType;
using rigid::phys::Body;
using rigid_impl::callbacks::RI_CbType;
using rigid_impl::phys::RI_Interactor;

// Reads the ids in list order without sorting them, so a comparison also checks the order.
std::vector<int32_t> ids(const RI_Interactor& i) {
    std::vector<int32_t> out;
    for (auto* n = i.cbTypes->head; n; n = n->next) out.push_back(n->elt->id);
    return out;
}

class RI_InteractorTest : public testsupport::FreshPhysics {
protected:
    testsupport::FakeWorld world;
};

TEST_F(RI_InteractorTest, TypesStayInIdOrderAndAnEqualIdGoesAfter) {
    auto body = core::make<Body>();
    RI_Interactor& i = *body->ri_inner;
    // Removes the type that a body starts with, so that the list holds only what the test inserts.
    i.cbTypes->clear();
    auto a = core::make<CbType>();
    auto b = core::make<CbType>();
    auto c = core::make<CbType>();
    // Inserted as c, a, b and then a again, the list must read a, b, c: sorted by id, with the
    // repeat ignored.
    i.insert_cbtype(c->ri_inner.get());
    i.insert_cbtype(a->ri_inner.get());
    i.insert_cbtype(b->ri_inner.get());
    i.insert_cbtype(a->ri_inner.get());
    EXPECT_EQ(ids(i), (std::vector<int32_t>{a->get_id(), b->get_id(), c->get_id()}));
    // A second type with an id already held (only in a test) goes after it.
    auto twin = core::make<CbType>();
    // The twin is a different object with b's id, so it is not taken for a repeat. The list
    // becomes a, b, twin, c, which puts it at index 2.
    twin->ri_inner->id = b->get_id();
    i.insert_cbtype(twin->ri_inner.get());
    EXPECT_EQ(i.cbTypes->at(2), twin->ri_inner.get());
}

TEST_F(RI_InteractorTest, OutOfASpaceTaggingChangesOnlyTheList) {
    auto body = core::make<Body>();
    auto t = core::make<CbType>();
    // The list reports false although the type does get in, as the length of 2 shows: the type
    // from the start plus t.
    EXPECT_FALSE(body->get_cbTypes()->add(t));  // the interactor inserts it itself
    EXPECT_EQ(body->get_cbTypes()->get_length(), 2);
    // Types learn of their interactors only while those are in a space.
    EXPECT_TRUE(t->ri_inner->interactors->empty());
    EXPECT_EQ(world.wakeCount, 0);
    EXPECT_FALSE(body->ri_inner->cbSet);
    body->get_cbTypes()->remove(t);
    EXPECT_EQ(body->get_cbTypes()->get_length(), 1);
}

// Follows one body through entry, a new type, a repeated type, a removal, a change of group and
// exit. Wakes are counted from after the entry: three real changes give wakes + 3, while the
// repeated type and the repeated group add none.
TEST_F(RI_InteractorTest, InASpaceEveryChangeReleasesTakesAndWakes) {
    auto body = core::make<Body>();
    RI_Interactor& i = *body->ri_inner;
    auto group = core::make<rigid::dynamics::InteractionGroup>();
    body->set_group(group);
    // Having the group is not enough: it lists the body only from addedToSpace on.
    EXPECT_TRUE(group->ri_inner->interactors->empty());

    body->ri_inner->space = world.space();
    body->ri_inner->addedToSpace();
    EXPECT_TRUE(group->ri_inner->interactors->has(&i));
    EXPECT_TRUE(RI_CbType::anyBody()->interactors->has(&i));
    ASSERT_TRUE(i.cbSet);
    EXPECT_EQ(i.cbSet->count, 1);
    EXPECT_EQ(world.fresh, 1);

    const int wakes = world.wakeCount;
    auto t = core::make<CbType>();
    body->get_cbTypes()->add(t);
    // The changed types need a different callback set. The old one is released, which frees it
    // since this body was its only user, and a second one is asked for.
    EXPECT_EQ(world.nulled, 1);
    EXPECT_EQ(world.releases, 1);  // the old set had this one interactor
    EXPECT_EQ(world.fresh, 2);
    EXPECT_EQ(world.wakeCount, wakes + 1);
    EXPECT_TRUE(t->ri_inner->interactors->has(&i));
    body->get_cbTypes()->add(t);  // held already: no release, no wake
    EXPECT_EQ(world.nulled, 1);
    EXPECT_EQ(world.wakeCount, wakes + 1);

    body->get_cbTypes()->remove(t);
    EXPECT_FALSE(t->ri_inner->interactors->has(&i));
    EXPECT_EQ(world.wakeCount, wakes + 2);

    auto other = core::make<rigid::dynamics::InteractionGroup>();
    body->set_group(other);
    EXPECT_FALSE(group->ri_inner->interactors->has(&i));
    EXPECT_TRUE(other->ri_inner->interactors->has(&i));
    EXPECT_EQ(world.wakeCount, wakes + 3);
    body->set_group(other);
    EXPECT_EQ(world.wakeCount, wakes + 3);

    // The hook runs while the space is still set, then the pointer is dropped. Afterwards neither
    // the group nor the built-in type lists the body, and its callback set is gone.
    body->ri_inner->removedFromSpace();
    body->ri_inner->space = nullptr;
    EXPECT_TRUE(other->ri_inner->interactors->empty());
    EXPECT_FALSE(RI_CbType::anyBody()->interactors->has(&i));
    EXPECT_FALSE(i.cbSet);
}

// The lookup starts at the shape and climbs through the body to the compound, stopping at the
// first group. With only outer on the compound it finds outer; once the body has inner, that is
// nearer and wins. With none on the way it returns null.
TEST_F(RI_InteractorTest, TheNearestGroupUpTheOwnershipChain) {
    auto compound = core::make<rigid::phys::Compound>();
    auto body = core::make<Body>();
    auto shape = core::make<rigid::shape::Circle>(1.0);
    body->get_shapes()->add(shape);
    compound->get_bodies()->add(body);
    EXPECT_EQ(shape->ri_inner->lookup_group(), nullptr);
    auto outer = core::make<rigid::dynamics::InteractionGroup>();
    compound->set_group(outer);
    EXPECT_EQ(shape->ri_inner->lookup_group(), outer->ri_inner.get());
    EXPECT_FALSE(body->get_group());  // the group is not inherited in the public view
    auto inner = core::make<rigid::dynamics::InteractionGroup>();
    body->set_group(inner);
    EXPECT_EQ(shape->ri_inner->lookup_group(), inner->ri_inner.get());
}

TEST_F(RI_InteractorTest, TheCallbackSetOfAPairIsFoundEitherWay) {
    auto a = core::make<Body>();
    auto b = core::make<Body>();
    auto set = core::make<rigid_impl::space::RI_CallbackSet>();
    // The set is keyed by the ids in one order only, a then b, yet both argument orders have to
    // find it.
    set->id = a->get_id();
    set->di = b->get_id();
    set->int1 = a->ri_inner.get();
    set->int2 = b->ri_inner.get();
    a->ri_inner->cbsets->add(set.get());
    b->ri_inner->cbsets->add(set.get());
    EXPECT_EQ(RI_Interactor::get(a->ri_inner.get(), b->ri_inner.get()), set.get());
    EXPECT_EQ(RI_Interactor::get(b->ri_inner.get(), a->ri_inner.get()), set.get());
    auto c = core::make<Body>();
    EXPECT_EQ(RI_Interactor::get(a->ri_inner.get(), c->ri_inner.get()), nullptr);
    // Takes the hand-made set out of both bodies' lists before any of them is released.
    a->ri_inner->cbsets->clear();
    b->ri_inner->cbsets->clear();
}

// Stand-ins for the world's records that int_callback reads through fields.
struct FakeOptions {
    core::Ref<rigid_impl::util::RIList_RI_CbType> includes = core::make<rigid_impl::util::RIList_RI_CbType>();
    core::Ref<rigid_impl::util::RIList_RI_CbType> excludes = core::make<rigid_impl::util::RIList_RI_CbType>();
    // True if the lists share at least one type; false if either is empty.
    bool nonemptyintersection(rigid_impl::util::RIList_RI_CbType* xs, rigid_impl::util::RIList_RI_CbType* ys) {
        for (auto* n = ys->head; n; n = n->next)
            if (xs->has(n->elt.get())) return true;
        return false;
    }
};
// Mimics an owning reference just far enough to offer get(). It owns nothing, so the options have
// to outlive the listener.
struct FakeOptionsRef {
    FakeOptions* p;
    FakeOptions* get() const { return p; }
};
struct FakeListener {
    FakeOptionsRef options1;
    FakeOptionsRef options2;
};
// Receives the result: int_callback writes the two interactors here in the listener's order.
struct FakeCallback {
    RI_Interactor* int1 = nullptr;
    RI_Interactor* int2 = nullptr;
};

// The listener wants lance first and horse second, but the set holds a, tagged horse, before b,
// tagged lance. The callback must therefore present b and then a, and swapping the set's two
// interactors must not change that.
TEST_F(RI_InteractorTest, ACallbackPresentsItsInteractorsInTheListenersOrder) {
    auto lance = core::make<CbType>();
    auto horse = core::make<CbType>();
    auto a = core::make<Body>();
    auto b = core::make<Body>();
    a->get_cbTypes()->add(horse);
    b->get_cbTypes()->add(lance);
    FakeOptions first;
    FakeOptions second;
    first.includes->add(lance->ri_inner.get());
    second.includes->add(horse->ri_inner.get());
    FakeListener listener{{&first}, {&second}};
    rigid_impl::space::RI_CallbackSet set;
    set.int1 = a->ri_inner.get();
    set.int2 = b->ri_inner.get();
    FakeCallback cb;
    RI_Interactor::int_callback(&set, &listener, &cb);
    EXPECT_EQ(cb.int1, b->ri_inner.get());
    EXPECT_EQ(cb.int2, a->ri_inner.get());
    std::swap(set.int1, set.int2);
    RI_Interactor::int_callback(&set, &listener, &cb);
    EXPECT_EQ(cb.int1, b->ri_inner.get());
}

TEST_F(RI_InteractorTest, ACopyGetsTheGroupTheTypesAndItsOwnUserData) {
    auto body = core::make<Body>();
    auto group = core::make<rigid::dynamics::InteractionGroup>();
    body->set_group(group);
    auto t = core::make<CbType>();
    body->get_cbTypes()->add(t);
    body->get_userData()->set("parent", core::Value("sprite"));
    auto copy = body->copy();
    // The group is shared, the types are equal by id, but the user data is a separate object with
    // the same contents, so writing to one body's data leaves the other's alone.
    EXPECT_EQ(copy->get_group(), group);
    EXPECT_EQ(ids(*copy->ri_inner), ids(*body->ri_inner));
    EXPECT_NE(copy->get_userData(), body->get_userData());
    EXPECT_EQ(copy->get_userData()->get("parent").toString(), "sprite");
}

TEST_F(RI_InteractorTest, PublicCastsAndUserData) {
    auto body = core::make<Body>();
    EXPECT_EQ(body->get_castBody(), body);
    EXPECT_FALSE(body->get_castShape());
    EXPECT_FALSE(body->get_castCompound());
    EXPECT_TRUE(body->isBody());
    auto data = body->get_userData();
    data->set("parent", core::Value(3));
    // Asking again returns the same object, so what was set through the first reference is kept.
    EXPECT_EQ(body->get_userData(), data);
    // The qualified name bypasses the override in Body and calls the base version, which returns
    // an empty string.
    EXPECT_EQ(static_cast<rigid::phys::Interactor&>(*body).rigid::phys::Interactor::toString(), "");
}

TEST_F(RI_InteractorTest, AListOfTypesTheProgramKeepsOutlivesItsInteractor) {
    core::Ref<rigid::callbacks::CbTypeList> kept;
    {
        auto body = core::make<Body>();
        kept = body->get_cbTypes();
    }
    // The interactor's hooks are gone with it: the list is a plain list now.
    EXPECT_TRUE(kept->add(core::make<CbType>()));
}

}  // namespace ri_interactor_test
