/*
 * Checks how a world's manager shares one set among users with the same callback types, keeps the
 * sets ordered and pairs them on request. Interning a set does not count as using it: users raise
 * and lower its count, and the drop to zero sends it through the world's release, which also
 * discards its pairs. Released sets and pairs go to pools, so the tests can still read them
 * through plain pointers.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/callbacks/RI_CallbackTestSupport.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "rigid_impl/util/RI_WorldSeam.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"

namespace ri_cb_set_manager_test {

using namespace callback_test;
using rigid_impl::callbacks::RI_CbSet;
using rigid_impl::callbacks::RI_CbSetPair;
using rigid_impl::space::RI_CbSetManager;

// Counts the free objects of a pooled class by walking the chain that starts at its ri_pool.
template <class R>
int poolSize() {
    int n = 0;
    for (R* r = R::ri_pool.get(); r; r = r->next.get()) ++n;
    return n;
}

class RI_CbSetManagerTest : public testsupport::FreshPhysics {
protected:
    // Returns a plain pointer and adds no user, so a set interned here has a count of zero until a
    // test increments it.
    RI_CbSet* intern(std::initializer_list<RI_CbType*> types) { return manager.get(list(types).get()); }
    // What an interactor does with its set when it leaves the world.
    void giveBack(RI_CbSet* s) {
        // decrement returns true only when the last user goes; with two users the first call just
        // lowers the count.
        if (s->decrement()) rigid_impl::util::RI_WorldSeam::cbset_release(world.space(), s);
    }
    std::vector<RI_CbSet*> inOrder() {
        std::vector<RI_CbSet*> out;
        // Returns before first() is asked for an element of an empty collection.
        if (manager.cbsets->empty()) return out;
        for (RI_CbSet* s = manager.cbsets->first(); s; s = manager.cbsets->successor(s)) out.push_back(s);
        return out;
    }

    // Declaration order matters here: types must exist before A and B are made from it, and world
    // before manager is bound to its member.
    Types types;
    RI_CbType* A = types.make();
    RI_CbType* B = types.make();
    testsupport::FakeWorld world;
    RI_CbSetManager& manager = *world.manager;
};

TEST_F(RI_CbSetManagerTest, BodiesWithEqualTypesShareASetUntilTheLastLeaves) {
    // The space is set before addedToSpace and, in leave, cleared only after removedFromSpace, so
    // both calls run while the body still knows its space.
    auto enter = [&](const core::Ref<rigid::phys::Body>& body) {
        body->ri_inner->space = world.space();
        body->ri_inner->addedToSpace();
    };
    auto leave = [](const core::Ref<rigid::phys::Body>& body) {
        body->ri_inner->removedFromSpace();
        body->ri_inner->space = nullptr;
    };
    auto tag = core::make<rigid::callbacks::CbType>();
    auto one = core::make<rigid::phys::Body>();
    auto two = core::make<rigid::phys::Body>();
    auto other = core::make<rigid::phys::Body>();
    // The tag is added before the bodies enter, so one and two arrive with equal type lists while
    // other lacks the tag.
    for (const auto& b : {one, two}) b->get_cbTypes()->add(tag);
    for (const auto& b : {one, two, other}) enter(b);
    RI_CbSet* shared = one->ri_inner->cbSet.get();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(two->ri_inner->cbSet.get(), shared);
    EXPECT_EQ(shared->count, 2);
    // The newest arrival is listed first: two entered after one.
    EXPECT_EQ(contents(*shared->interactors),
              (std::vector<rigid_impl::phys::RI_Interactor*>{two->ri_inner.get(), one->ri_inner.get()}));
    RI_CbSet* plain = other->ri_inner->cbSet.get();
    // Pairs the shared set with one that outlives it, so the release has to clean up the side that
    // stays as well.
    RI_CbSetPair* p = manager.pair(shared, plain);
    leave(one);
    EXPECT_EQ(shared->count, 1);
    EXPECT_EQ(shared->manager, &manager);
    leave(two);
    EXPECT_EQ(shared->manager, nullptr);  // released, with its pair
    EXPECT_EQ(p->a, nullptr);
    EXPECT_TRUE(plain->cbpairs->empty());
    EXPECT_EQ(manager.cbsets->size(), 1);
    leave(other);
    EXPECT_TRUE(manager.cbsets->empty());
}

TEST_F(RI_CbSetManagerTest, AnEmptyListHasNoSet) {
    EXPECT_EQ(intern({}), nullptr);
    EXPECT_TRUE(manager.cbsets->empty());
}

TEST_F(RI_CbSetManagerTest, EqualIdSequencesShareOneSetAndAPrefixComesFirst) {
    RI_CbSet* ab = intern({A, B});
    EXPECT_EQ(intern({A, B}), ab);  // another list object with the same ids
    // Made after the longer set on purpose: its place at the front then comes from the ordering
    // and not from the order of creation.
    RI_CbSet* a = intern({A});
    EXPECT_NE(a, ab);
    EXPECT_EQ(inOrder(), (std::vector<RI_CbSet*>{a, ab}));
    EXPECT_EQ(ab->manager, &manager);
    EXPECT_EQ(ids(*ab->cbTypes), (std::vector<int32_t>{A->id, B->id}));
    EXPECT_TRUE(A->cbsets->has(ab) && B->cbsets->has(ab));
}

TEST_F(RI_CbSetManagerTest, ANewListMakesOneSetAndTheProbeGoesBackEmpty) {
    intern({A});
    // The lookup fills a pooled set as a search key. When nothing matches, a separate set is made
    // and the key goes back, leaving one in the pool.
    const int pooled = poolSize<RI_CbSet>();
    EXPECT_EQ(pooled, 1);  // the probe
    intern({B});
    // Still 1, as the second lookup takes the pooled probe out and returns it.
    EXPECT_EQ(poolSize<RI_CbSet>(), 1);
    EXPECT_TRUE(RI_CbSet::ri_pool->cbTypes->empty());
    EXPECT_EQ(manager.cbsets->size(), 2);
}

TEST_F(RI_CbSetManagerTest, TheLastUserReleasesTheSetWithItsPairsAndAReusedSetKeepsItsId) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    // Two users for a and one for b, so a needs two calls of giveBack before it is released, and b
    // stays throughout.
    a->increment();
    a->increment();
    b->increment();
    RI_CbSetPair* p = manager.pair(a, b);
    RI_CbSetPair* self = manager.pair(a, a);
    giveBack(a);
    EXPECT_EQ(manager.cbsets->size(), 2);  // one user left
    EXPECT_EQ(world.releases, 0);
    // Read before the release, to compare with the id after reuse.
    const int32_t id = a->id;
    giveBack(a);
    EXPECT_EQ(world.releases, 1);
    EXPECT_EQ(manager.cbsets->size(), 1);
    EXPECT_EQ(a->manager, nullptr);
    EXPECT_FALSE(A->cbsets->has(a));
    EXPECT_TRUE(b->cbpairs->empty());  // the pair with the set that stays is gone too
    for (RI_CbSetPair* pooled : {p, self}) {
        EXPECT_EQ(pooled->a, nullptr);
        EXPECT_EQ(pooled->b, nullptr);
        EXPECT_TRUE(pooled->listeners->empty());
    }
    EXPECT_EQ(poolSize<RI_CbSetPair>(), 2);
    EXPECT_EQ(RI_CbSet::ri_pool.get(), a);
    // Taken straight from the pool and not through the manager: the object that held A now holds B
    // under its old id.
    core::Ref<RI_CbSet> reused = RI_CbSet::get(list({B}).get());
    EXPECT_EQ(reused.get(), a);
    EXPECT_EQ(reused->id, id);
    // No manager holds this set, so the test frees it itself.
    reused->free();
}

TEST_F(RI_CbSetManagerTest, APairIsFoundWhicheverWayRoundAndASelfPairIsListedOnce) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    RI_CbSetPair* p = manager.pair(b, a);
    EXPECT_EQ(manager.pair(a, b), p);
    // The pair was requested as (b, a), yet is stored with a first; one fixed order lets both
    // requests find the same pair.
    EXPECT_EQ(p->a, a);
    EXPECT_EQ(p->b, b);
    RI_CbSetPair* self = manager.pair(b, b);
    // b lists the shared pair and its self pair, hence 2. Listing the self pair once for each side
    // would give 3.
    EXPECT_EQ(b->cbpairs->length, 2);
    EXPECT_EQ(a->cbpairs->length, 1);
    // Removing b also takes the shared pair out of a's list, so a keeps no link to a pair that is
    // gone.
    manager.remove(b);
    EXPECT_TRUE(a->cbpairs->empty());
    EXPECT_EQ(self->a, nullptr);
    b->free();
}

TEST_F(RI_CbSetManagerTest, ClearLeavesEverythingAndValidateRebuildsEveryStaleSet) {
    RI_CbSet* a = intern({A});
    RI_CbSet* ab = intern({A, B});
    manager.pair(a, ab);
    manager.clear();
    EXPECT_EQ(manager.cbsets->size(), 2);
    EXPECT_EQ(a->cbpairs->length, 1);
    auto l = bodyListener(option({A}));
    world.join(l.get());
    // The listener asks for A, which both sets contain, so its joining marks both as stale. Their
    // lists are rebuilt only by validate.
    EXPECT_TRUE(a->zip_bodylisteners && ab->zip_bodylisteners);
    manager.validate();
    EXPECT_FALSE(a->zip_bodylisteners || ab->zip_bodylisteners);
    EXPECT_EQ(contents(*ab->bodylisteners), (std::vector<RI_BodyListener*>{l.get()}));
}

TEST_F(RI_CbSetManagerTest, AListenerIsValidOnlyInTheManagersWorld) {
    auto l = interaction(option({A}), option({A}));
    // Three cases in turn: in no world, in another world, and in the manager's own. Only the last
    // makes the listener valid.
    EXPECT_FALSE(manager.valid_listener(l.get()));
    testsupport::FakeWorld other;
    other.join(l.get());
    EXPECT_FALSE(manager.valid_listener(l.get()));
    other.leave(l.get());
    world.join(l.get());
    EXPECT_TRUE(manager.valid_listener(l.get()));
}

TEST_F(RI_CbSetManagerTest, AManagerDroppedWithSetsUnlinksThemFromTheirTypes) {
    core::Ref<RI_CbSet> kept;
    {
        // A second manager on the same space, so that it can be dropped at the end of the block
        // while the fixture's manager lives on.
        auto lone = core::make<RI_CbSetManager>(world.space());
        // This reference keeps the set alive past its manager, so its links can be inspected
        // afterwards.
        kept = core::Ref<RI_CbSet>(lone->get(list({A, B}).get()));
        lone->pair(kept.get(), kept.get());
    }
    EXPECT_FALSE(A->cbsets->has(kept.get()));
    EXPECT_TRUE(kept->cbTypes->empty());
    EXPECT_TRUE(kept->cbpairs->empty());
    EXPECT_EQ(kept->manager, nullptr);
}

}  // namespace ri_cb_set_manager_test
