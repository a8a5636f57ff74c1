#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "core/ClassInfo.h"
#include "core/Error.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"

namespace interaction_filter_test {

using rigid::dynamics::InteractionFilter;
using rigid_impl::dynamics::RI_InteractionFilter;

class InteractionFilterTest : public testsupport::FreshPhysics {
protected:
    // As the world adds and removes a body: the body, then its shapes.
    void enter(const core::Ref<rigid::phys::Body>& b) {
        b->ri_inner->space = world.space();
        b->ri_inner->addedToSpace();
        for (auto* n = b->ri_inner->shapes->head; n; n = n->next) n->elt->addedToSpace();
    }
    void leave(const core::Ref<rigid::phys::Body>& b) {
        for (auto* n = b->ri_inner->shapes->head; n; n = n->next) n->elt->removedFromSpace();
        b->ri_inner->removedFromSpace();
        b->ri_inner->space = nullptr;
    }

    testsupport::FakeWorld world;
};

int poolSize() {
    int n = 0;
    for (RI_InteractionFilter* f = RI_InteractionFilter::ri_pool.get(); f; f = f->next.get()) ++n;
    return n;
}

TEST_F(InteractionFilterTest, PrintsItsWordsAsEightHexDigitsEach) {
    struct Case {
        core::Ref<InteractionFilter> filter;
        const char* text;
    };
    const Case cases[] = {
        {core::make<InteractionFilter>(),
         "{ collision: 00000001~FFFFFFFF sensor: 00000001~FFFFFFFF fluid: 00000001~FFFFFFFF }"},
        {core::make<InteractionFilter>(2, 5),
         "{ collision: 00000002~00000005 sensor: 00000001~FFFFFFFF fluid: 00000001~FFFFFFFF }"},
        {core::make<InteractionFilter>(1, -1, 1, 255, -2, INT_MIN),
         "{ collision: 00000001~FFFFFFFF sensor: 00000001~000000FF fluid: FFFFFFFE~80000000 }"},
        {core::make<InteractionFilter>(0, 0, 0, 0, 0, 0),
         "{ collision: 00000000~00000000 sensor: 00000000~00000000 fluid: 00000000~00000000 }"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.filter->toString(), c.text);
    auto f = core::make<InteractionFilter>(2, 5);
    EXPECT_EQ(f->get_collisionGroup(), 2);
    EXPECT_EQ(f->get_collisionMask(), 5);
    EXPECT_EQ(f->get_sensorMask(), -1);
    EXPECT_EQ(f->get_fluidGroup(), 1);
}

TEST_F(InteractionFilterTest, TestsAreSymmetricBitTestsOfGroupAgainstMask) {
    struct Case {
        int32_t group1, mask1, group2, mask2;
        bool pass;
    };
    const Case cases[] = {
        {1, -1, 1, -1, true},        // defaults
        {1, 2, 2, 1, true},          // each group in the other's mask
        {1, 2, 1, 2, false},         // a filter like this one against itself
        {0, -1, 1, -1, false},       // a group of 0 passes nothing
        {1, 0, 1, -1, false},        // nor does a mask of 0
        {INT_MIN, -1, 1, -1, true},  // bit 31 is a bit like any other
        {3, 4, 4, 1, true},         {3, 4, 4, 8, false},
    };
    for (const Case& c : cases) {
        // The same words in each of the three kinds give the same answer.
        auto a = core::make<InteractionFilter>(c.group1, c.mask1, c.group1, c.mask1, c.group1, c.mask1);
        auto b = core::make<InteractionFilter>(c.group2, c.mask2, c.group2, c.mask2, c.group2, c.mask2);
        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            EXPECT_EQ(x->shouldCollide(y), c.pass) << c.group1 << "~" << c.mask1 << " " << c.group2 << "~" << c.mask2;
            EXPECT_EQ(x->shouldSense(y), c.pass);
            EXPECT_EQ(x->shouldFlow(y), c.pass);
        }
    }
    // The kinds are tested apart.
    auto onlyCollide = core::make<InteractionFilter>(1, -1, 0, -1, 0, -1);
    auto plain = core::make<InteractionFilter>();
    EXPECT_TRUE(onlyCollide->shouldCollide(plain));
    EXPECT_FALSE(onlyCollide->shouldSense(plain));
    EXPECT_FALSE(plain->shouldFlow(onlyCollide));
    EXPECT_THROW(plain->shouldCollide(nullptr), core::Error);
}

TEST_F(InteractionFilterTest, CopyHasTheWordsAndNothingElse) {
    auto f = core::make<InteractionFilter>(4, 6, 8, 10, 12, 14);
    f->get_userData();
    auto shape = core::make<rigid::shape::Circle>(1.0);
    shape->set_filter(f);
    auto body = core::make<rigid::phys::Body>();
    body->get_shapes()->add(shape);
    enter(body);
    EXPECT_EQ(f->get_shapes()->get_length(), 1);

    auto c = f->copy();
    EXPECT_NE(c->ri_inner, f->ri_inner);
    EXPECT_EQ(c->toString(), f->toString());
    EXPECT_FALSE(c->ri_inner->userData);
    EXPECT_EQ(c->get_shapes()->get_length(), 0);
    c->set_collisionGroup(99);
    EXPECT_EQ(f->get_collisionGroup(), 4);
    EXPECT_EQ(shape->get_filter(), f);

    // The internal copy is a record of its own with no public twin.
    core::Ref<RI_InteractionFilter> inner = f->ri_inner->copy();
    EXPECT_EQ(inner->outer, nullptr);
    EXPECT_EQ(inner->fluidMask, 14);
    EXPECT_TRUE(inner->shapes->empty());

    leave(body);
    EXPECT_EQ(f->get_shapes()->get_length(), 0);
}

TEST_F(InteractionFilterTest, AChangedWordWakesTheBodiesOfItsShapesInAWorld) {
    auto f = core::make<InteractionFilter>();
    auto inWorld = core::make<rigid::phys::Body>();
    auto outside = core::make<rigid::phys::Body>();
    auto s1 = core::make<rigid::shape::Circle>(1.0);
    auto s2 = core::make<rigid::shape::Circle>(1.0);
    s1->set_filter(f);
    s2->set_filter(f);
    inWorld->get_shapes()->add(s1);
    outside->get_shapes()->add(s2);
    enter(inWorld);
    const int before = world.wakesOf(inWorld->ri_inner.get());

    // Setting a word to its value wakes nothing.
    EXPECT_EQ(f->set_sensorMask(-1), -1);
    EXPECT_EQ(world.wakesOf(inWorld->ri_inner.get()), before);

    using Setter = int32_t (InteractionFilter::*)(int32_t);
    const Setter setters[] = {&InteractionFilter::set_collisionGroup, &InteractionFilter::set_collisionMask,
                              &InteractionFilter::set_sensorGroup,    &InteractionFilter::set_sensorMask,
                              &InteractionFilter::set_fluidGroup,     &InteractionFilter::set_fluidMask};
    int expected = before;
    for (Setter set : setters) {
        EXPECT_EQ(((*f).*set)(6), 6);
        EXPECT_EQ(world.wakesOf(inWorld->ri_inner.get()), ++expected);
    }
    EXPECT_EQ(world.wakesOf(outside->ri_inner.get()), 0);
    leave(inWorld);
}

// The narrow phase passes over the filters of two shapes that know theirs
// hold the default words, and reads the sensor words from the shapes' own
// copies: every way a word can be written, and every way a shape can come to
// a filter, leaves that flag of a shape in a world true exactly when its
// filter's words are the defaults, and the copies equal to its filter's.
TEST_F(InteractionFilterTest, EveryWriteOfAWordReachesTheFlagsOfTheShapesInAWorld) {
    using Word = int32_t RI_InteractionFilter::*;
    struct Way {
        const char* name;
        void (*write)(InteractionFilter& f, Word word, const char* wordName, int32_t v);
    };
    const Way ways[] = {
        {"public setter",
         [](InteractionFilter& f, Word word, const char*, int32_t v) {
             // Through the public view, which wakes the bodies too.
             using Setter = int32_t (InteractionFilter::*)(int32_t);
             const std::pair<Word, Setter> setters[] = {
                 {&RI_InteractionFilter::collisionGroup, &InteractionFilter::set_collisionGroup},
                 {&RI_InteractionFilter::collisionMask, &InteractionFilter::set_collisionMask},
                 {&RI_InteractionFilter::sensorGroup, &InteractionFilter::set_sensorGroup},
                 {&RI_InteractionFilter::sensorMask, &InteractionFilter::set_sensorMask},
                 {&RI_InteractionFilter::fluidGroup, &InteractionFilter::set_fluidGroup},
                 {&RI_InteractionFilter::fluidMask, &InteractionFilter::set_fluidMask},
             };
             for (const auto& [w, set] : setters)
                 if (w == word) (f.*set)(v);
         }},
        {"record's set", [](InteractionFilter& f, Word word, const char*, int32_t v) { f.ri_inner->set(word, v); }},
        {"by name", [](InteractionFilter& f, Word, const char* wordName,
                       int32_t v) { core::setProperty(*f.ri_inner, wordName, core::Value(v)); }},
        {"in place, then refreshed",
         [](InteractionFilter& f, Word word, const char*, int32_t v) {
             (*f.ri_inner).*word = v;
             f.ri_inner->refreshShapes();
         }},
    };
    struct WordCase {
        Word word;
        const char* name;
        int32_t plain;
    };
    const WordCase words[] = {
        {&RI_InteractionFilter::collisionGroup, "collisionGroup", 1},
        {&RI_InteractionFilter::collisionMask, "collisionMask", -1},
        {&RI_InteractionFilter::sensorGroup, "sensorGroup", 1},
        {&RI_InteractionFilter::sensorMask, "sensorMask", -1},
        {&RI_InteractionFilter::fluidGroup, "fluidGroup", 1},
        {&RI_InteractionFilter::fluidMask, "fluidMask", -1},
    };
    auto f = core::make<InteractionFilter>();
    auto shape = core::make<rigid::shape::Circle>(1.0);
    shape->set_filter(f);
    auto body = core::make<rigid::phys::Body>();
    body->get_shapes()->add(shape);
    enter(body);
    const rigid_impl::shape::RI_Shape& s = *shape->ri_inner;
    auto copiesHold = [](const rigid_impl::shape::RI_Shape& x) {
        return x.sensorGroup == x.filter->sensorGroup && x.sensorMask == x.filter->sensorMask;
    };
    EXPECT_TRUE(s.filterPlain);
    EXPECT_TRUE(copiesHold(s));
    for (const Way& way : ways) {
        for (const WordCase& w : words) {
            // Away from the default and back.
            way.write(*f, w.word, w.name, 6);
            EXPECT_FALSE(s.filterPlain) << way.name << " " << w.name;
            EXPECT_TRUE(copiesHold(s)) << way.name << " " << w.name;
            way.write(*f, w.word, w.name, w.plain);
            EXPECT_TRUE(s.filterPlain) << way.name << " " << w.name;
            EXPECT_TRUE(copiesHold(s)) << way.name << " " << w.name;
        }
    }

    // A word written in place while the shape is out of every world reaches
    // the flag as the shape enters one.
    leave(body);
    f->ri_inner->sensorMask = 7;
    enter(body);
    EXPECT_FALSE(s.filterPlain);
    EXPECT_TRUE(copiesHold(s));
    f->set_sensorMask(-1);
    EXPECT_TRUE(s.filterPlain);
    EXPECT_TRUE(copiesHold(s));

    // A shape given another filter, in a world or out of it, learns its words.
    auto g = core::make<InteractionFilter>(3, 5, 7, 9, 11, 13);
    shape->set_filter(g);
    EXPECT_FALSE(s.filterPlain);
    EXPECT_TRUE(copiesHold(s));
    leave(body);
    shape->set_filter(f);
    EXPECT_TRUE(s.filterPlain);
    EXPECT_TRUE(copiesHold(s));
    shape->set_filter(g);
    enter(body);
    EXPECT_FALSE(s.filterPlain);
    EXPECT_TRUE(copiesHold(s));

    // A copy of a shape shares its filter and the flag.
    auto twin = shape->copy();
    EXPECT_FALSE(twin->ri_inner->filterPlain);
    EXPECT_TRUE(copiesHold(*twin->ri_inner));
    leave(body);
}

TEST_F(InteractionFilterTest, WrapperBindsTheShapesRecordAndGivesItsOwnBack) {
    auto shape = core::make<rigid::shape::Circle>(1.0);
    RI_InteractionFilter* record = shape->ri_inner->filter.get();
    EXPECT_EQ(record->outer, nullptr);
    const int pooled = poolSize();
    auto f = shape->get_filter();
    EXPECT_EQ(f->ri_inner.get(), record);
    EXPECT_EQ(shape->get_filter(), f);
    // The public constructor borrowed a record, which went straight back.
    EXPECT_EQ(poolSize(), pooled == 0 ? 1 : pooled);
    EXPECT_EQ(f->toString(), "{ collision: 00000001~FFFFFFFF sensor: 00000001~FFFFFFFF fluid: 00000001~FFFFFFFF }");
    EXPECT_EQ(f->get_userData(), f->get_userData());
}

}  // namespace interaction_filter_test
