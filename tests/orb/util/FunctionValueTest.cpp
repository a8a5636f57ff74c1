#include <gtest/gtest.h>

#include "orb/util/FunctionValue.h"

namespace {

using orb::util::FunctionValue;
using IntFunction = FunctionValue<int32_t(int32_t)>;

int32_t twice(int32_t v) { return 2 * v; }
int32_t thrice(int32_t v) { return 3 * v; }

class Counter : public core::Object {
public:
    int32_t add(int32_t v) { return total += v; }
    int32_t total = 0;
};

TEST(FunctionValue, SamenessByKind) {
    auto counter = core::make<Counter>();
    auto other = core::make<Counter>();
    auto lambda = [](int32_t v) { return v; };
    IntFunction closure(lambda);
    IntFunction copy = closure;

    EXPECT_EQ(IntFunction(&twice), IntFunction::function<&twice>()) << "a plain function, however it is made";
    EXPECT_FALSE(IntFunction(&twice) == IntFunction(&thrice));
    EXPECT_EQ(IntFunction::method<&Counter::add>(counter), IntFunction::method<&Counter::add>(counter));
    EXPECT_FALSE(IntFunction::method<&Counter::add>(counter) == IntFunction::method<&Counter::add>(other));
    EXPECT_EQ(copy, closure) << "copies of a closure";
    EXPECT_FALSE(IntFunction(lambda) == closure) << "each closure is its own value";
    EXPECT_EQ(IntFunction(), nullptr);
}

TEST(FunctionValue, CallsEachKind) {
    auto counter = core::make<Counter>();
    EXPECT_EQ(IntFunction(&twice)(4), 8);
    EXPECT_EQ(IntFunction::method<&Counter::add>(counter)(5), 5);
    EXPECT_EQ(IntFunction([](int32_t v) { return v + 1; })(1), 2);
    EXPECT_THROW(IntFunction()(1), core::Error);
}

TEST(FunctionValue, MethodOfAGoneReceiverDoesNothing) {
    auto counter = core::make<Counter>();
    IntFunction bound = IntFunction::method<&Counter::add>(counter);
    counter = nullptr;
    EXPECT_EQ(bound(3), 0);
}

}  // namespace
