#include <gtest/gtest.h>

#include "core/Object.h"

namespace {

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

struct TouchesSelfOnDestroy : core::Object {
    ~TouchesSelfOnDestroy() override { core::Ref<TouchesSelfOnDestroy> again(this); }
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
    auto t = core::make<TouchesSelfOnDestroy>();
    t.reset();  // ASan reports a double delete if this goes wrong
    SUCCEED();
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

}  // namespace
