#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "core/Object.h"

namespace object_test {

struct Counted : core::Object {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    ~Counted() override { --*alive; }
    int* alive;
};

struct SelfReferencing : core::Object {
    SelfReferencing() {
        // Taking and dropping a reference to this inside the constructor must
        // not destroy the object under construction.
        core::Ref<SelfReferencing> self(this);
    }
};

struct Holder : core::Object {
    core::Ref<core::Object> held;
};

// Lives in static storage and only counts its deletions, so that a second
// delete shows as a count instead of freeing the memory twice.
struct TouchesSelfOnDestroy : core::Object {
    static inline int destructions = 0;
    static inline int deletions = 0;
    alignas(std::max_align_t) static inline unsigned char storage[256];

    static void* operator new(std::size_t size) {
        if (size > sizeof storage) throw std::bad_alloc();
        return storage;
    }
    static void operator delete(void*) noexcept { ++deletions; }

    ~TouchesSelfOnDestroy() override {
        // Only the first run retains: a second run is the fault being shown.
        if (++destructions == 1) core::Ref<TouchesSelfOnDestroy> again(this);
    }
};

TEST(Object, MakeAdoptsTheCreatorsCount) {
    int alive = 0;
    {
        auto a = core::make<Counted>(&alive);
        EXPECT_EQ(a->refCount(), 1);
        auto b = a;
        EXPECT_EQ(a->refCount(), 2);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Object, ReferenceToThisInConstructorIsSafe) {
    auto s = core::make<SelfReferencing>();
    EXPECT_EQ(s->refCount(), 1);
}

TEST(Object, DestructorThatRetainsItselfDoesNotDeleteTwice) {
    TouchesSelfOnDestroy::destructions = 0;
    TouchesSelfOnDestroy::deletions = 0;
    auto t = core::make<TouchesSelfOnDestroy>();
    t.reset();
    EXPECT_EQ(TouchesSelfOnDestroy::destructions, 1);
    EXPECT_EQ(TouchesSelfOnDestroy::deletions, 1);
}

TEST(Object, MoveAndConversionKeepCounts) {
    int alive = 0;
    core::Ref<core::Object> base;
    {
        auto a = core::make<Counted>(&alive);
        base = a;
        core::Ref<Counted> moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(moved->refCount(), 2);
    }
    EXPECT_EQ(alive, 1);
    auto back = core::ref_cast<Counted>(base);
    ASSERT_TRUE(back);
    EXPECT_FALSE(core::ref_cast<Holder>(base));
    base.reset();
    back.reset();
    EXPECT_EQ(alive, 0);
}

TEST(WeakRef, ReadsNullOnceTheTargetIsGone) {
    int alive = 0;
    core::WeakRef<Counted> weak;
    core::WeakRef<Counted> copy;
    {
        auto a = core::make<Counted>(&alive);
        weak = a.get();
        copy = weak;
        EXPECT_EQ(weak.get(), a.get());
        EXPECT_EQ(weak.lock()->refCount(), 2);  // the temporary lock
        EXPECT_EQ(a->refCount(), 1);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(copy.lock());
}

TEST(WeakRef, OutlivedByTargetFreesItsBlock) {
    int alive = 0;
    auto a = core::make<Counted>(&alive);
    { core::WeakRef<Counted> w(a); }
    {
        core::WeakRef<Counted> w(a);
        EXPECT_TRUE(w);
    }
    a.reset();
    EXPECT_EQ(alive, 0);  // LeakSanitizer checks the block went with it
}

}  // namespace object_test
