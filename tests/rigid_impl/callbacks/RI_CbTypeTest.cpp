/*
 * Checks what a callback type does when listeners are added, removed or reported changed. It keeps
 * one sorted list for each of the three listener kinds, and a change also marks the matching cache
 * stale in the sets that contain the type; for interaction listeners the sets' pairs are
 * invalidated as well. Listeners are registered with the type directly, without joining a world,
 * so the options they are built with stay empty.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "rigid/callbacks/CbType.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/callbacks/RI_OptionType.h"
#include "support/FakeWorld.h"

namespace ri_cb_type_test {

using rigid_impl::callbacks::RI_BodyListener;
using rigid_impl::callbacks::RI_CbSet;
using rigid_impl::callbacks::RI_CbType;
using rigid_impl::callbacks::RI_ConstraintListener;
using rigid_impl::callbacks::RI_InteractionListener;
using rigid_impl::callbacks::RI_OptionType;

template <class L>
core::Ref<L> listener(int32_t precedence) {
    auto option = core::make<RI_OptionType>();
    core::Ref<L> l;
    // The kinds differ in their constructors, two options against one, and the branch not taken is
    // not instantiated for that L.
    if constexpr (std::is_same_v<L, RI_InteractionListener>)
        l = core::make<L>(option.get(), option.get(), 0, 2);
    else
        l = core::make<L>(option.get(), 2, nullptr);
    l->precedence = precedence;
    return l;
}

template <class L>
std::vector<L*> order(const rigid_impl::util::RIList<L>& list) {
    std::vector<L*> out;
    for (auto* n = list.head; n; n = n->next) out.push_back(n->elt.get());
    return out;
}

class RI_CbTypeRegistries : public ::testing::Test {
protected:
    core::Ref<rigid::callbacks::CbType> type = core::make<rigid::callbacks::CbType>();
    // Bound to the inner object of type, so type has to be declared first and live as long.
    RI_CbType& t = *type->ri_inner;
    testsupport::FakeWorld world;
};

TEST_F(RI_CbTypeRegistries, ListenersStandInListenerOrder) {
    auto low1 = listener<RI_InteractionListener>(0);
    auto low2 = listener<RI_InteractionListener>(0);  // larger id: first among equals
    auto high = listener<RI_InteractionListener>(5);
    t.addint(low1.get());
    t.addint(low2.get());
    t.addint(high.get());
    EXPECT_EQ(order(*t.listeners), (std::vector<RI_InteractionListener*>{high.get(), low2.get(), low1.get()}));

    auto b1 = listener<RI_BodyListener>(1);
    auto b2 = listener<RI_BodyListener>(2);
    t.addbody(b1.get());
    t.addbody(b2.get());
    EXPECT_EQ(order(*t.bodylisteners), (std::vector<RI_BodyListener*>{b2.get(), b1.get()}));

    auto c1 = listener<RI_ConstraintListener>(-1);
    t.addconstraint(c1.get());
    t.addconstraint(c1.get());  // no duplicate test: it stands twice
    EXPECT_EQ(t.conlisteners->length, 2);
    // Removal takes out a single entry, so a listener added twice has to be removed twice.
    t.removeconstraint(c1.get());
    EXPECT_EQ(order(*t.conlisteners), (std::vector<RI_ConstraintListener*>{c1.get()}));
}

TEST_F(RI_CbTypeRegistries, ListenerChangesInvalidateOnlyTheMatchingCacheOfEverySet) {
    auto s1 = core::make<RI_CbSet>();
    auto s2 = core::make<RI_CbSet>();
    for (RI_CbSet* s : {s1.get(), s2.get()}) {
        // Lowered by hand, without a validate, so that a raised flag below can only come from the
        // change under test.
        s->zip_listeners = s->zip_bodylisteners = s->zip_conlisteners = false;
        t.cbsets->add(s);
    }
    auto x = listener<RI_InteractionListener>(0);
    t.addint(x.get());
    EXPECT_TRUE(s1->zip_listeners && s2->zip_listeners);
    EXPECT_FALSE(s1->zip_bodylisteners || s1->zip_conlisteners);
    // One for each of the two sets. Body and constraint changes add none, and removing x at the
    // end adds two more, which makes 4.
    EXPECT_EQ(world.pairInvalidations, 2);

    s1->zip_listeners = s2->zip_listeners = false;
    auto b = listener<RI_BodyListener>(0);
    t.removebody(b.get());  // absent: still invalidates
    EXPECT_TRUE(s1->zip_bodylisteners && s2->zip_bodylisteners);
    EXPECT_FALSE(s1->zip_listeners || s1->zip_conlisteners);
    EXPECT_EQ(world.pairInvalidations, 2);

    t.invalidateconstraint();
    EXPECT_TRUE(s1->zip_conlisteners && s2->zip_conlisteners);
    t.removeint(x.get());
    EXPECT_TRUE(t.listeners->empty());
    EXPECT_EQ(world.pairInvalidations, 4);
}

TEST(RI_CbType, OrderIsById) {
    auto a = core::make<rigid::callbacks::CbType>();
    auto b = core::make<rigid::callbacks::CbType>();
    // Ids rise in the order of creation, so the type made first is the lesser.
    EXPECT_TRUE(RI_CbType::setlt(a->ri_inner.get(), b->ri_inner.get()));
    EXPECT_FALSE(RI_CbType::setlt(b->ri_inner.get(), a->ri_inner.get()));
    EXPECT_FALSE(RI_CbType::setlt(a->ri_inner.get(), a->ri_inner.get()));
    EXPECT_EQ(RI_CbType::anyBody(), rigid::callbacks::CbType::get_ANY_BODY()->ri_inner.get());
}

}  // namespace ri_cb_type_test
