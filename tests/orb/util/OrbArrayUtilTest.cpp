/*
 * Checks helpers that change lists in place, the comparison used for sorting, and the helpers that
 * destroy a list's elements or hand them to a pool. The removal helpers trade order for speed by
 * filling the gap with the last element, so the expected lists come out rearranged. The release
 * helpers empty the list they are given, and their effect is read from a shared log string or from
 * the length of the point pool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "orb/util/OrbArrayUtil.h"
#include "orb/util/OrbDestroyUtil.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbSort.h"

namespace orb_array_util_test {

using orb::util::OrbArrayUtil;
using orb::util::OrbDestroyUtil;
using orb::util::OrbSort;
using Letters = std::vector<std::string>;

// A length beyond the end adds no blank entries, and a negative one is ignored instead of emptying
// the list.
TEST(OrbArrayUtil, SetLengthOnlyShortens) {
    struct Case {
        Letters before;
        int32_t length;
        Letters after;
    } cases[] = {{{"a", "b", "c", "d", "e"}, 2, {"a", "b"}},
                 {{"a", "b", "c"}, 5, {"a", "b", "c"}},
                 {{"a", "b"}, -1, {"a", "b"}},
                 {{}, 256, {}}};
    for (auto& c : cases) {
        OrbArrayUtil::setLength(c.before, c.length);
        EXPECT_EQ(c.before, c.after) << c.length;
    }
}

// The last element fills the gap, so removing b from {a, b, c, d} leaves {a, d, c}. Of duplicates
// just the first match goes: {a, b, a} loses slot 0, and the other a moves into it.
TEST(OrbArrayUtil, FastSpliceAndSwapAndPop) {
    struct Case {
        Letters before;
        std::string element;
        Letters after;
    } cases[] = {{{"a", "b", "c", "d"}, "b", {"a", "d", "c"}},
                 {{"a", "b", "c"}, "c", {"a", "b"}},
                 {{"a", "b"}, "x", {"a", "b"}},
                 {{}, "x", {}},
                 {{"a", "b", "a"}, "a", {"a", "b"}}};
    for (auto& c : cases) EXPECT_EQ(OrbArrayUtil::fastSplice(c.before, c.element), c.after) << c.element;
    Letters abc{"a", "b", "c"};
    EXPECT_EQ(OrbArrayUtil::swapAndPop(abc, 0), (Letters{"c", "b"}));
    // Works on what the previous call left, since abc itself was changed to {c, b}.
    EXPECT_EQ(OrbArrayUtil::swapAndPop(abc, 7), (Letters{"c", "b"})) << "an index outside changes nothing";

    // References are found by identity.
    auto p = core::make<orb::util::OrbPoint>();
    auto q = core::make<orb::util::OrbPoint>();
    std::vector<core::Ref<orb::util::OrbPoint>> points{p, q};
    OrbArrayUtil::fastSplice(points, q.get());
    EXPECT_EQ(points.size(), 1u);
}

TEST(OrbArrayUtil, ClearArray) {
    // The cast picks the element type for a null list, which must be accepted without effect.
    OrbArrayUtil::clearArray(static_cast<Letters*>(nullptr));
    auto inner = core::make<core::Array>(std::vector<core::Value>{1, 2});
    std::vector<core::Value> outer{inner, 3};
    OrbArrayUtil::clearArray(outer);
    EXPECT_TRUE(outer.empty());
    EXPECT_EQ(inner->length(), 2) << "not recursive: the inner list stays";
    // Filled again because the previous call emptied it; the inner list is the same object, still
    // with two entries.
    outer = {inner, 3};
    OrbArrayUtil::clearArray(outer, true);
    EXPECT_EQ(inner->length(), 0);
}

TEST(OrbSort, ByValues) {
    const double nan = std::nan("");
    EXPECT_EQ(OrbSort::byValues(OrbSort::ASCENDING, 1, 2), -1);
    EXPECT_EQ(OrbSort::byValues(OrbSort::ASCENDING, 2, 1), 1);
    EXPECT_EQ(OrbSort::byValues(OrbSort::DESCENDING, 1, 2), 1);
    EXPECT_EQ(OrbSort::byValues(OrbSort::ASCENDING, 3, 3), 0);
    // NaN is neither smaller nor larger, so it falls through to 0 and ranks as equal to any
    // number. A list that contains NaN therefore has no dependable sorted order.
    EXPECT_EQ(OrbSort::byValues(OrbSort::ASCENDING, nan, 1), 0);
}

// Logs its name in destroy and not in the destructor, so the log shows explicit release and not
// the mere end of a reference. A log must be given before destroy is called, as the pointer is
// used unchecked.
class Released : public core::Object, public orb::interfaces::IOrbDestroyable {
public:
    explicit Released(std::string* log = nullptr, char name = '?') : log(log), name(name) {}
    void destroy() override { *log += name; }
    std::string* log;
    char name;
};

TEST(OrbDestroyUtil, ReleasesAndReturnsNull) {
    std::string log;
    core::Ref<Released> a = core::make<Released>(&log, 'a');
    EXPECT_EQ(OrbDestroyUtil::destroy(core::Ref<Released>()), nullptr);
    // The helper returns null so that the caller can release an object and clear its own reference
    // in one statement.
    a = OrbDestroyUtil::destroy(a);
    EXPECT_EQ(log, "a");
    EXPECT_FALSE(a);

    log.clear();
    std::vector<core::Ref<Released>> list{core::make<Released>(&log, 'a'), nullptr, core::make<Released>(&log, 'b')};
    OrbDestroyUtil::destroyArray(&list);
    EXPECT_EQ(log, "ba") << "last to first, nulls dropped";
    EXPECT_TRUE(list.empty());

    // The pool is shared by the whole program; starting from empty makes the count below exactly
    // the two points put back.
    orb::util::OrbPoint::_pool.clear();
    std::vector<core::Ref<orb::util::OrbPoint>> points{core::make<orb::util::OrbPoint>(),
                                                       core::make<orb::util::OrbPoint>()};
    OrbDestroyUtil::putArray(&points);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(orb::util::OrbPoint::_pool.get_length(), 2);
    EXPECT_EQ(OrbDestroyUtil::put(core::Ref<orb::util::OrbPoint>()), nullptr);
    orb::util::OrbPoint::_pool.clear();
}

}  // namespace orb_array_util_test
