/*
 * Checks the fixed integer ids and the shared enumeration values that stand beside them. Each
 * shared value lives in a slot and is made on first request: `obtain` calls the maker registered
 * for the class with `RI_Flags::internal` raised, stores the result, and answers the same object
 * from then on. The slots, the makers and the `internal` flag are static state, so a test that
 * changes them has to put them back or reset them.
 */
#include <gtest/gtest.h>

#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "support/ErrorExpectations.h"

namespace ri_flags_test {

using rigid_impl::util::RI_Context;
using rigid_impl::util::RI_Flags;
using rigid_impl::util::RI_Maker;
using rigid_impl::util::RI_SharedSlot;

// A stand-in public enumeration class that records what its maker saw.
class FakeEnumValue : public core::Object {
public:
    // Copies the flag at construction time, because `obtain` has lowered it again by the time a
    // test can look.
    FakeEnumValue() : madeWhileInternal(RI_Flags::internal) { ++made; }
    bool madeWhileInternal;
    static inline int made = 0;
};

// Provides the maker that `obtain` reaches through `RI_Maker<FakeEnumValue>::ri_make`.
RI_FACADE_MAKER(FakeEnumValue)

TEST(RI_Flags, IdsHaveTheirFixedValues) {
    struct Case {
        const char* name;
        int32_t id, expected;
    };
    const Case cases[] = {
        {"ImmState ALWAYS", RI_Flags::id_ImmState_ALWAYS, 4},
        {"BodyType STATIC", RI_Flags::id_BodyType_STATIC, 1},
        {"BodyType KINEMATIC", RI_Flags::id_BodyType_KINEMATIC, 3},
        {"PreFlag ACCEPT", RI_Flags::id_PreFlag_ACCEPT, 1},
        {"PreFlag IGNORE_ONCE", RI_Flags::id_PreFlag_IGNORE_ONCE, 4},
        {"ListenerType PRE", RI_Flags::id_ListenerType_PRE, 3},
        {"CbEvent BEGIN", RI_Flags::id_CbEvent_BEGIN, 0},
        {"CbEvent END", RI_Flags::id_CbEvent_END, 1},
        {"CbEvent PRE", RI_Flags::id_CbEvent_PRE, 5},
        {"CbEvent ONGOING", RI_Flags::id_CbEvent_ONGOING, 6},
        {"InteractionType ANY", RI_Flags::id_InteractionType_ANY, 7},
        {"ArbiterType FLUID", RI_Flags::id_ArbiterType_FLUID, 4},
        {"GravMassMode SCALED", RI_Flags::id_GravMassMode_SCALED, 2},
        {"ValidationResult SELF_INTERSECTING", RI_Flags::id_ValidationResult_SELF_INTERSECTING, 3},
        {"Winding ANTICLOCKWISE", RI_Flags::id_Winding_ANTICLOCKWISE, 2},
        {"Broadphase SWEEP_AND_PRUNE", RI_Flags::id_Broadphase_SWEEP_AND_PRUNE, 1},
        {"ShapeType POLYGON", RI_Flags::id_ShapeType_POLYGON, 1},
    };
    for (const Case& k : cases) EXPECT_EQ(k.id, k.expected) << k.name;

    // These ids also work as bit masks: ANY is 7, binary 111, and must overlap each kind, while
    // collision and sensor share no bit.
    for (int32_t kind : {RI_Flags::id_InteractionType_COLLISION, RI_Flags::id_InteractionType_SENSOR,
                         RI_Flags::id_InteractionType_FLUID})
        EXPECT_NE(RI_Flags::id_InteractionType_ANY & kind, 0);
    EXPECT_EQ(RI_Flags::id_InteractionType_COLLISION & RI_Flags::id_InteractionType_SENSOR, 0);
}

TEST(RI_Flags, ASharedValueIsMadeOnceWithInternalRaised) {
    // Both slots carry the same class name, yet each gets its own object: sharing goes by slot,
    // not by name.
    RI_SharedSlot<FakeEnumValue> one{"FakeEnumValue"}, other{"FakeEnumValue"};
    FakeEnumValue::made = 0;
    EXPECT_FALSE(RI_Flags::internal);
    FakeEnumValue* first = RI_Flags::obtain(one);
    EXPECT_TRUE(first->madeWhileInternal);
    EXPECT_FALSE(RI_Flags::internal);
    EXPECT_EQ(RI_Flags::obtain(one), first);
    EXPECT_NE(RI_Flags::obtain(other), first);
    // Three calls to `obtain` made two objects, one per slot; the repeated call on `one` made
    // none.
    EXPECT_EQ(FakeEnumValue::made, 2);
    EXPECT_EQ(one.get(), first);
}

// The internals make shared values through the public class's maker, so an
// internal `types` table needs no link to the public layer; a program
// without the class gets an error naming it instead of a value.
TEST(RI_Flags, SharedValuesAreMadeByThePublicClassesMaker) {
    RI_SharedSlot<FakeEnumValue> slot{"FakeEnumValue"};
    // The maker is saved because it is shared by the whole program; clearing it imitates a program
    // without the class.
    const auto maker = RI_Maker<FakeEnumValue>::ri_make;
    RI_Maker<FakeEnumValue>::ri_make = nullptr;
    testsupport::expectErrorWith([&] { RI_Flags::obtain(slot); }, {"FakeEnumValue", "not linked"});
    // The failed call leaves the slot empty and `internal` lowered, so the same slot can be filled
    // once the maker is back.
    EXPECT_FALSE(slot.value);
    EXPECT_FALSE(RI_Flags::internal);
    RI_Maker<FakeEnumValue>::ri_make = maker;
    EXPECT_NE(RI_Flags::obtain(slot), nullptr);
    EXPECT_STREQ(RI_Flags::BodyType_STATIC.className, "rigid::phys::BodyType");
}

TEST(RI_Flags, EverySlotStartsEmptyAfterAReset) {
    // Fills one slot first, so that the check after the reset has something to find if the reset
    // misses it.
    RI_Flags::BodyType_STATIC.value = core::make<FakeEnumValue>();
    RI_Context::reset();
    const auto* slots = RI_Flags::ri_slots();
    for (int i = 0; i < RI_Flags::kSharedValueCount; ++i) EXPECT_FALSE(slots[i]->value) << i;
    // The position in the table matters too: index 7 and the last index are tied to particular
    // slots, so a reordered table fails here.
    EXPECT_EQ(slots[7], &RI_Flags::BodyType_STATIC);
    EXPECT_EQ(slots[RI_Flags::kSharedValueCount - 1], &RI_Flags::ArbiterType_FLUID);
}

}  // namespace ri_flags_test
