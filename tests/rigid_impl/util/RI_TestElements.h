#pragma once
// Element types for the generic physics containers' tests: plain objects
// with a number, in a small family (a base and a derived type) so that tests
// can show that base and derived element types keep separate free lists.

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/util/RI_ElementTypes.h"

namespace rigid_impl::util::ri_test {

class TestElt : public core::Object {
public:
    TestElt() = default;
    explicit TestElt(int32_t v) : value(v) {}
    int32_t value = 0;
    // A back reference to the set node holding the element, kept by `swapped`.
    core::Object* node = nullptr;
};

class TestBase : public TestElt {
public:
    using TestElt::TestElt;
};

class TestDerived : public TestBase {
public:
    using TestBase::TestBase;
};

}  // namespace rigid_impl::util::ri_test

namespace rigid_impl::util {
template <>
struct RI_ElementName<ri_test::TestElt> {
    static constexpr const char* value = "TestElt";
};
template <>
struct RI_ElementName<ri_test::TestBase> {
    static constexpr const char* value = "TestBase";
};
template <>
struct RI_ElementName<ri_test::TestDerived> {
    static constexpr const char* value = "TestDerived";
};
}  // namespace rigid_impl::util
