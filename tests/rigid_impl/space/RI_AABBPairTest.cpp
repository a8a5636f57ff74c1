// The shapes' blocks of broadphase pairs: many blocks filled side by side,
// each growing through several sizes at its own pace, keep exactly their
// own entries and never share bytes, also when a second round takes the
// blocks the first gave back and when blocks were cut ahead. And a pair
// record taken again from the free list answers for its own bodies' joints,
// not for those of the pair that held it before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/space/Space.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/space/RI_DynAABBPhase.h"
#include "rigid_impl/space/RI_Space.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_aabb_pair_test {

using rigid_impl::space::RI_AABBNode;
using rigid_impl::space::RI_AABBPair;
using rigid_impl::space::RI_ShapePairs;

// Entries are only stored, never followed: they encode the block and the
// entry's number (leaves are line-aligned, so the low bits are clear).
RI_AABBPair* pairMark(size_t block, uint32_t k) {
    return reinterpret_cast<RI_AABBPair*>(uintptr_t{0x10000} + block * 0x1000 + k * 16);
}
RI_AABBNode* otherMark(size_t block, uint32_t k) {
    return reinterpret_cast<RI_AABBNode*>(uintptr_t{0x8000000} + block * 0x1000 + k * 16);
}

TEST(RI_ShapePairsTest, BlocksGrownSideBySideKeepTheirOwnEntries) {
    constexpr size_t kBlocks = 60;
    // From one entry to past the fourth size (15, 31, 63, 127, 255).
    std::vector<uint32_t> targets(kBlocks);
    for (size_t i = 0; i < kBlocks; ++i) targets[i] = static_cast<uint32_t>(1 + (i * 37) % 200);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) RI_ShapePairs::reserve(kBlocks);
        std::vector<RI_ShapePairs*> blocks(kBlocks, nullptr);
        // One entry to each unfinished block in turn, so growths of
        // different blocks interleave.
        for (uint32_t k = 0; k < 200; ++k)
            for (size_t i = 0; i < kBlocks; ++i)
                if (k < targets[i]) {
                    ASSERT_EQ(RI_ShapePairs::add(blocks[i], pairMark(i, k), otherMark(i, k), (i + k) % 2 == 1), k);
                }

        std::vector<std::pair<uintptr_t, uintptr_t>> spans;
        for (size_t i = 0; i < kBlocks; ++i) {
            const RI_ShapePairs& b = *blocks[i];
            ASSERT_EQ(b.count, targets[i]);
            EXPECT_GE(b.room, std::max<uint32_t>(15, targets[i]));
            EXPECT_EQ((b.room + 1) & b.room, 0u) << "a room is one less than a power of two";
            EXPECT_EQ(reinterpret_cast<uintptr_t>(&b) % 64, 0u);
            for (uint32_t k = 0; k < b.count; ++k) {
                RI_ShapePairs::Entry& e = blocks[i]->entries()[k];
                EXPECT_EQ(e.pair, pairMark(i, k));
                // The sleep mark comes and goes beside the side mark and
                // leaves the link to the other leaf as it was.
                for (const bool asleep : {true, false}) {
                    e.setAsleep(asleep);
                    EXPECT_EQ(e.asleep(), asleep);
                    EXPECT_EQ(e.other(), otherMark(i, k));
                    EXPECT_EQ(e.second(), (i + k) % 2 == 1);
                }
            }
            const auto start = reinterpret_cast<uintptr_t>(&b);
            spans.emplace_back(start, start + sizeof(RI_ShapePairs::Entry) * (b.room + 1));
        }
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);

        for (RI_ShapePairs* b : blocks) RI_ShapePairs::release(b);
    }
}

// A joint that lists two bodies by id and may ask them to ignore each
// other; it is listed on the bodies alone, so it pulls at nothing.
class ListedJoint final : public rigid_impl::constraint::RI_Constraint {
public:
    ListedJoint(int32_t a, int32_t b, bool ignores) : a(a), b(b) { ignore = ignores; }
    bool pair_exists(int32_t x, int32_t y) override { return (x == a && y == b) || (x == b && y == a); }
    int32_t a, b;
};

// Which way the joints of each of two pairs answer, in turn.
struct ReuseCase {
    const char* name;
    // Whether the first pair's bodies are joined by a joint that ignores
    // (else by one that lets them touch).
    bool firstIgnores;
    // Whether the second pair's bodies are joined by a joint that ignores
    // (else they have no joint).
    bool secondIgnores;
};

void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }

class RI_AABBPairReuseTest : public testsupport::FreshPhysics, public ::testing::WithParamInterface<ReuseCase> {
protected:
    core::Ref<rigid::space::Space> space = core::make<rigid::space::Space>();
    std::vector<core::Ref<ListedJoint>> joints;

    core::Ref<rigid::phys::Body> add(double x, double y) {
        auto body = testsupport::bodyWith(testsupport::boxPolygon(10, 10), x, y, rigid::phys::BodyType::get_DYNAMIC());
        space->get_bodies()->push(body);
        return body;
    }
    // Lists a joint of the two bodies on both (a joint edit).
    void join(const core::Ref<rigid::phys::Body>& a, const core::Ref<rigid::phys::Body>& b, bool ignores) {
        joints.push_back(core::make<ListedJoint>(a->get_id(), b->get_id(), ignores));
        for (const auto& body : {a, b}) {
            body->ri_inner->constraints->add(joints.back().get());
            body->ri_inner->constraintsChanged();
        }
    }
    RI_AABBPair* awakePairs() { return space->ri_inner->bphase->dynab->pairs; }
    static bool touching(const core::Ref<rigid::phys::Body>& a, const core::Ref<rigid::phys::Body>& b) {
        for (auto* node = a->ri_inner->arbiters->head; node; node = node->next)
            if (node->elt->b1 == b->ri_inner.get() || node->elt->b2 == b->ri_inner.get()) return true;
        return false;
    }
    void step() { space->step(1.0 / 60); }
};

// The first pair's bodies are joined, and their joint keeps them apart or
// not; that pair leaves, and with no joint edit since, its record is taken
// for a pair whose own joints answer the other way. A record that kept the
// answer and its stamp would still hold a current stamp, and the second
// pair would take the first pair's answer (a Debug build's assert catches
// that too; a release build shows it only in the bodies' contact).
TEST_P(RI_AABBPairReuseTest, ARecycledPairAsksItsOwnBodiesJoints) {
    const ReuseCase& c = GetParam();
    // Only a and b overlap; c and d lie far from them and from each other.
    auto a = add(0, 0);
    auto b = add(5, 0);
    auto c1 = add(0, 200);
    auto d = add(200, 200);
    join(a, b, c.firstIgnores);
    if (c.secondIgnores) join(c1, d, true);
    step();
    RI_AABBPair* first = awakePairs();
    ASSERT_TRUE(first && !first->next) << "a and b pair alone";
    ASSERT_EQ(first->jointsAt, rigid_impl::phys::RI_Body::jointsEdited) << "the pair holds a current answer";
    EXPECT_EQ(touching(a, b), !c.firstIgnores);

    a->set_position(rigid::geom::Vec2::weak(-400, 0));
    step();
    ASSERT_FALSE(awakePairs()) << "a and b no longer pair";

    d->set_position(rigid::geom::Vec2::weak(5, 200));
    step();
    ASSERT_EQ(awakePairs(), first) << "c and d take the record that a and b gave back";
    ASSERT_FALSE(first->next);
    EXPECT_EQ(touching(c1, d), !c.secondIgnores);
}

INSTANTIATE_TEST_SUITE_P(Answers, RI_AABBPairReuseTest,
                         ::testing::Values(ReuseCase{"KeptApartThenFree", true, false},
                                           ReuseCase{"FreeThenKeptApart", false, true}),
                         [](const ::testing::TestParamInfo<ReuseCase>& info) { return info.param.name; });

}  // namespace ri_aabb_pair_test
