/*
 * Checks how listeners are built, printed, changed and moved between worlds, without delivering a
 * callback. A listener holds an event, options and a handler, and takes effect once it is in a
 * world's list; from then on writes may re-register it, which shows as a stale flag on the
 * callback sets of its types. The fixture offers two plain types, a world, and helpers that expose
 * those flags and count wakes. Several tests pin the difference between what a constructor accepts
 * and what the matching setter stores.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Error.h"
#include "core/Record.h"
#include "rigid/callbacks/BodyListener.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/ConstraintListener.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/callbacks/ListenerType.h"
#include "rigid/callbacks/OptionType.h"
#include "rigid/callbacks/PreListener.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"

namespace listener_test {

using namespace rigid::callbacks;

// Gives a new function on each call that ignores its arguments and returns an empty value. It
// fills the handler argument and is never run here.
core::Ref<core::Function> noHandler() {
    return core::make<core::Function>([](std::span<const core::Value>) { return core::Value(); });
}

class ListenerTest : public testsupport::FreshPhysics {
protected:
    static std::string text(const core::Ref<CbType>& t) { return "CbType#" + std::to_string(t->get_id()); }
    // Text of an option that includes this one type and excludes nothing, as a listener prints it.
    static std::string only(const core::Ref<CbType>& t) { return "@{[" + text(t) + "] excluding []}"; }

    // The first option is a and the second b; the tests on texts and wakes rely on that order.
    core::Ref<InteractionListener> sensorBegin(int32_t precedence = 0) {
        return core::make<InteractionListener>(CbEvent::get_BEGIN(), InteractionType::get_SENSOR(), core::Value(a),
                                               core::Value(b), noHandler(), precedence);
    }
    // An interned set of the world holding the type, stale-flag readable.
    rigid_impl::callbacks::RI_CbSet* setOf(const core::Ref<CbType>& t) {
        // Asks the manager for the set that holds exactly this type, then validates it, so that a
        // stale flag seen later comes from the write under test. Callers validate again between
        // two writes for the same reason.
        auto types = core::make<rigid_impl::util::RIList_RI_CbType>();
        types->add(t->ri_inner.get());
        auto* s = world.manager->get(types.get());
        s->validate();
        return s;
    }
    // A body in the world that carries the type.
    const void* carrier(const core::Ref<CbType>& t) {
        // Builds the body by hand and enters it in the type's list of interactors, where a wake
        // can find it. The result serves as the key for wakesOf.
        auto body = core::make<rigid_impl::phys::RI_Body>();
        body->ibody = body.get();
        body->space = world.space();
        t->ri_inner->interactors->add(body.get());
        // Remembered so that TearDown can take the body out of the type's list again.
        _carried.push_back(t);
        return body.get();
    }
    void TearDown() override {
        for (auto& t : _carried) t->ri_inner->interactors->clear();
    }

    core::Ref<CbType> a = core::make<CbType>();
    core::Ref<CbType> b = core::make<CbType>();
    testsupport::FakeWorld world;

private:
    std::vector<core::Ref<CbType>> _carried;
};

// Precedence, sleeping callbacks and space have not been set, so this also pins the defaults: 0,
// false and null.
TEST_F(ListenerTest, AnInteractionListenerForSensorBeginsStartsDetached) {
    auto l = sensorBegin();
    EXPECT_EQ(l->get_event(), CbEvent::get_BEGIN());
    EXPECT_EQ(l->get_interactionType(), InteractionType::get_SENSOR());
    EXPECT_EQ(l->get_type(), ListenerType::get_INTERACTION());
    EXPECT_EQ(l->get_precedence(), 0);
    EXPECT_FALSE(l->get_allowSleepingCallbacks());
    EXPECT_EQ(l->get_space(), nullptr);
    EXPECT_EQ(l->get_options1()->toString(), only(a));
    EXPECT_EQ(l->get_options2()->toString(), only(b));
    EXPECT_EQ(l->toString(), "InteractionListener{BEGIN#SENSOR::" + only(a) + ":" + only(b) + "} precedence=0");
}

// ANY and a null interaction type both print as ALL, and a null option prints as an empty one. An
// event the kind does not know prints as null. Body and constraint texts leave out the precedence,
// even the 3 given to the sleep listener.
TEST_F(ListenerTest, TextsOfEveryKind) {
    auto pre = core::make<PreListener>(InteractionType::get_ANY(), core::Value(a), core::Value(b), noHandler(), -2);
    EXPECT_EQ(pre->toString(), "PreListener{ALL::" + only(a) + ":" + only(b) + "} precedence=-2");
    EXPECT_EQ(pre->get_event(), CbEvent::get_PRE());
    auto none = core::make<PreListener>(nullptr, core::Value(), core::Value(a), noHandler());
    EXPECT_EQ(none->toString(), "PreListener{ALL::@{[] excluding []}:" + only(a) + "} precedence=0");
    auto fluid = core::make<InteractionListener>(CbEvent::get_ONGOING(), InteractionType::get_FLUID(), core::Value(a),
                                                 core::Value(a), noHandler(), 7);
    EXPECT_EQ(fluid->toString(), "InteractionListener{ONGOING#FLUID::" + only(a) + ":" + only(a) + "} precedence=7");
    auto wake = core::make<InteractionListener>(CbEvent::get_WAKE(), InteractionType::get_COLLISION(), core::Value(a),
                                                core::Value(b), noHandler());
    EXPECT_EQ(wake->get_event(), nullptr);
    EXPECT_EQ(wake->toString(), "InteractionListener{null#COLLISION::" + only(a) + ":" + only(b) + "} precedence=0");
    auto sleep = core::make<BodyListener>(CbEvent::get_SLEEP(), core::Value(a), noHandler(), 3);
    EXPECT_EQ(sleep->toString(), "BodyListener{SLEEP::" + only(a) + "}");
    auto broken = core::make<ConstraintListener>(CbEvent::get_BREAK(), core::Value(b), noHandler());
    EXPECT_EQ(broken->toString(), "ConstraintListener{BREAK::" + only(b) + "}");
    EXPECT_EQ(core::make<BodyListener>(CbEvent::get_BREAK(), core::Value(a), nullptr)->toString(),
              "BodyListener{null::" + only(a) + "}");
}

// The constructors map events by kind: BREAK is 4 for a constraint listener but -1, unknown, for a
// body listener.
TEST_F(ListenerTest, EventsMapByTheKindsTables) {
    EXPECT_EQ(core::make<BodyListener>(CbEvent::get_BREAK(), core::Value(a), nullptr)->ri_inner->event, -1);
    EXPECT_EQ(core::make<ConstraintListener>(CbEvent::get_BREAK(), core::Value(a), nullptr)->ri_inner->event, 4);
    EXPECT_EQ(core::make<ConstraintListener>(CbEvent::get_WAKE(), core::Value(a), nullptr)->ri_inner->event, 2);
    EXPECT_EQ(core::make<BodyListener>(CbEvent::get_SLEEP(), core::Value(a), nullptr)->get_type(),
              ListenerType::get_BODY());
    auto l = sensorBegin();
    // The setter does not use the constructor's table: an interaction listener built with WAKE has
    // no event, yet here it stores WAKE as 2. Null is stored as BREAK, 4.
    EXPECT_EQ(l->set_event(CbEvent::get_WAKE()), CbEvent::get_WAKE());
    EXPECT_EQ(l->ri_inner->event, 2);
    EXPECT_EQ(l->set_event(nullptr), CbEvent::get_BREAK());
    EXPECT_EQ(l->ri_inner->event, 4);
}

// The listener joins the world before the set is fetched and validated, so joining cannot be what
// raises the flag.
TEST_F(ListenerTest, EventAndPrecedenceWritesReRegisterOnlyOnAChange) {
    auto body = core::make<BodyListener>(CbEvent::get_WAKE(), core::Value(a), noHandler());
    body->set_space(world.publicSpace);
    auto* set = setOf(a);
    body->set_event(CbEvent::get_WAKE());
    body->set_precedence(0);
    EXPECT_FALSE(set->zip_bodylisteners);  // nothing was called
    body->set_event(CbEvent::get_SLEEP());
    EXPECT_TRUE(set->zip_bodylisteners);
    set->validate();
    EXPECT_EQ(body->set_precedence(4), 4);
    EXPECT_TRUE(set->zip_bodylisteners);
    set->validate();
    // Prepares the last case: BREAK is stored and its effect on the flag is cleared, so the flag
    // checked below can come from the null write alone.
    body->set_event(CbEvent::get_BREAK());
    set->validate();
    body->set_event(nullptr);  // null is not BREAK: stored again
    EXPECT_TRUE(set->zip_bodylisteners);
    EXPECT_EQ(body->get_event(), CbEvent::get_BREAK());
}

// A listener is in one world's list at a time. The test moves it by set_space and by the list's
// add, and after each move checks that the old list has let go of it.
TEST_F(ListenerTest, ASpaceIsJoinedThroughItsListAndLeftForAnother) {
    auto l = sensorBegin();
    EXPECT_EQ(l->set_space(nullptr), nullptr);
    EXPECT_EQ(l->set_space(world.publicSpace), world.publicSpace);
    // Setting the space it already has must not add it twice: the length below stays 1.
    EXPECT_EQ(l->set_space(world.publicSpace), world.publicSpace);
    EXPECT_EQ(world.listeners->get_length(), 1);
    // Joining also enters the listener with the types its options name; leaving, at the end of the
    // test, removes it there.
    EXPECT_TRUE(a->ri_inner->listeners->has(l->ri_inner_zn));

    testsupport::FakeWorld other;
    l->set_space(other.publicSpace);
    EXPECT_EQ(world.listeners->get_length(), 0);
    EXPECT_EQ(other.listeners->get_length(), 1);
    EXPECT_EQ(l->get_space(), other.publicSpace);
    EXPECT_EQ(l->ri_inner->space, other.space());

    world.listeners->add(l);  // the world's list moves it back
    EXPECT_EQ(other.listeners->get_length(), 0);
    EXPECT_EQ(l->get_space(), world.publicSpace);
    EXPECT_FALSE(world.listeners->add(l));  // already in: refused
    EXPECT_EQ(world.listeners->get_length(), 1);
    l->set_space(nullptr);
    EXPECT_EQ(world.listeners->get_length(), 0);
    EXPECT_FALSE(a->ri_inner->listeners->has(l->ri_inner_zn));
    EXPECT_EQ(l->ri_inner->space, nullptr);
}

// The world's list holds the inner listener, so that survives when the last public reference goes,
// and the raw pointer taken here stays valid.
TEST_F(ListenerTest, AListenerWhosePublicObjectWasDroppedGetsANewOneOfItsKind) {
    auto l = sensorBegin(3);
    l->set_space(world.publicSpace);
    auto* twin = l->ri_inner.get();
    l = nullptr;
    EXPECT_EQ(twin->outer, nullptr);
    // Reading the list makes a new public object for the twin. The cast below succeeds only if it
    // is again an interaction listener, and the precedence of 3 shows that the state lived in the
    // twin.
    auto shown = world.listeners->at(0);
    auto again = core::ref_cast<InteractionListener>(shown);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ri_inner.get(), twin);
    EXPECT_EQ(again->get_precedence(), 3);
    EXPECT_EQ(world.listeners->at(0), shown);
}

// An option object passed to a constructor is used as it is, so two listeners can hold the same
// one.
TEST_F(ListenerTest, AnOptionObjectIsSharedAndWritingCopiesIntoTheListenersOwn) {
    auto shared = core::make<OptionType>(core::Value(a));
    auto first = core::make<InteractionListener>(CbEvent::get_BEGIN(), InteractionType::get_ANY(), core::Value(shared),
                                                 core::Value(b), noHandler());
    auto second = core::make<PreListener>(InteractionType::get_ANY(), core::Value(shared), core::Value(b), noHandler());
    EXPECT_EQ(first->get_options1(), shared);
    EXPECT_EQ(second->get_options1(), shared);
    auto replacement = core::make<OptionType>(core::Value(b), core::Value(a));
    // Copies the replacement's contents into the object already held and returns that object. The
    // second listener shares it, so its options change as well.
    EXPECT_EQ(first->set_options1(replacement), shared);
    EXPECT_NE(shared, replacement);
    EXPECT_EQ(second->get_options1()->toString(), replacement->toString());
    // Options cannot be cleared with null, whereas the handler below can.
    EXPECT_THROW(first->set_options2(nullptr), core::Error);

    auto body = core::make<BodyListener>(CbEvent::get_WAKE(), core::Value(a), noHandler());
    auto own = body->get_options();
    EXPECT_EQ(body->set_options(replacement), own);
    EXPECT_EQ(own->toString(), replacement->toString());
    EXPECT_EQ(body->set_handler(nullptr), nullptr);
    EXPECT_EQ(body->get_handler(), nullptr);
}

// Null means two things. Given to the constructor it is stored as 0 and reads back as null;
// written over FLUID it becomes ANY, stored as 7. The setter compares first, so null over null
// leaves the 0 alone.
TEST_F(ListenerTest, TheInteractionTypeIsOnlyStoredAndAnythingElseIsAny) {
    auto none =
        core::make<InteractionListener>(CbEvent::get_BEGIN(), nullptr, core::Value(a), core::Value(b), noHandler());
    EXPECT_EQ(none->get_interactionType(), nullptr);
    EXPECT_EQ(none->ri_inner_zn->itype, 0);
    EXPECT_EQ(none->set_interactionType(nullptr), nullptr);  // same value: nothing
    EXPECT_EQ(none->ri_inner_zn->itype, 0);
    EXPECT_EQ(none->set_interactionType(InteractionType::get_FLUID()), InteractionType::get_FLUID());
    EXPECT_EQ(none->set_interactionType(nullptr), InteractionType::get_ANY());
    EXPECT_EQ(none->ri_inner_zn->itype, 7);
    EXPECT_EQ(none->set_interactionType(InteractionType::get_COLLISION()), InteractionType::get_COLLISION());
    EXPECT_EQ(none->ri_inner_zn->itype, 1);
}

// Setting a handler on an interaction listener wakes nobody, while on a pre listener it wakes the
// carrier of a, though this pre listener never joins the world.
TEST_F(ListenerTest, PreHandlersAndImpurityWakeTheMatchingInteractors) {
    const void* onA = carrier(a);
    auto l = sensorBegin();
    l->set_space(world.publicSpace);
    l->set_handler(noHandler());
    EXPECT_EQ(world.wakesOf(onA), 0);

    auto pre = core::make<PreListener>(InteractionType::get_COLLISION(), core::Value(a), core::Value(b), nullptr);
    pre->set_handler(noHandler());
    EXPECT_EQ(world.wakesOf(onA), 1);
    // The same handler again still counts as a write, so the count goes from 1 to 2.
    pre->set_handler(pre->get_handler());
    EXPECT_EQ(world.wakesOf(onA), 2);
    pre->set_pure(false);  // already false: wakes all the same
    EXPECT_EQ(world.wakesOf(onA), 3);
    // Turning pure on wakes nothing; the count stays at 3.
    EXPECT_TRUE(pre->set_pure(true));
    EXPECT_EQ(world.wakesOf(onA), 3);
    EXPECT_TRUE(pre->get_pure());
}

// Writes by name must show up in the ordinary getters, and writing space by name attaches the
// listener to the world.
TEST_F(ListenerTest, PropertiesAreReachableByName) {
    auto l = sensorBegin();
    EXPECT_EQ(core::getProperty(*l, "event").objectPtr(), CbEvent::get_BEGIN().get());
    core::setProperty(*l, "precedence", core::Value(6));
    EXPECT_EQ(l->get_precedence(), 6);
    core::setProperty(*l, "allowSleepingCallbacks", core::Value(true));
    EXPECT_TRUE(l->get_allowSleepingCallbacks());
    core::setProperty(*l, "space", core::Value(world.publicSpace));
    EXPECT_EQ(l->get_space(), world.publicSpace);
    EXPECT_EQ(core::getProperty(*l, "interactionType").objectPtr(), InteractionType::get_SENSOR().get());
    EXPECT_EQ(core::getProperty(*l, "type").objectPtr(), ListenerType::get_INTERACTION().get());
}

}  // namespace listener_test
