#pragma once
// Members of the typed list family made over test elements, for the tests of
// the list and iterator design:
//  - TwinList: public elements over internal twins, the shape of most members
//    (a body list, a shape list);
//  - ResultList: the stored objects are the public elements themselves and
//    may be null, the shape of the cast-result lists.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "core/Number.h"
#include "core/Object.h"
#include "rigid/util/TypedIterator.h"
#include "rigid/util/TypedList.h"
#include "rigid_impl/util/RI_ElementTypes.h"
#include "rigid_impl/util/RI_ListView.h"

namespace typed_list_test {

class Element;

// The internal twin of an Element.
class Twin : public core::Object {
public:
    Element* outer = nullptr;
};

class Element : public core::Object {
public:
    explicit Element(int32_t n = 0) : number(n), ri_inner(core::make<Twin>()) { ri_inner->outer = this; }
    ~Element() override { ri_inner->outer = nullptr; }
    std::string toString() const override { return std::string("e").append(core::formatInt(number)); }
    int32_t number;
    core::Ref<Twin> ri_inner;
};

class Result : public core::Object {
public:
    explicit Result(int32_t n = 0) : number(n) {}
    std::string toString() const override { return std::string("r").append(core::formatInt(number)); }
    int32_t number;
};

class TwinList;
class TwinIterator;
class ResultList;
class ResultIterator;

struct TwinViewMember : rigid_impl::util::RI_PooledViewMember<Twin, TwinList, Element> {
    static constexpr const char* name = "typed_list_test.TwinView";
    static constexpr const char* outerName = "typed_list_test::TwinList";
};
using TwinView = rigid_impl::util::RI_ListView<TwinViewMember>;

struct ResultViewMember : rigid_impl::util::RI_PooledViewMember<Result, ResultList, Result> {
    static constexpr const char* name = "typed_list_test.ResultView";
    static constexpr const char* outerName = "typed_list_test::ResultList";
};
using ResultView = rigid_impl::util::RI_ListView<ResultViewMember>;

struct TwinSpec {
    using View = TwinView;
    using List = TwinList;
    using Iterator = TwinIterator;
    static constexpr const char* name = "TwinList";
    static constexpr bool acceptsNull = false;
    static Element* toPublic(Twin* t) { return t->outer; }
    static Twin* toInternal(Element* e) { return e->ri_inner.get(); }
};

struct ResultSpec {
    using View = ResultView;
    using List = ResultList;
    using Iterator = ResultIterator;
    static constexpr const char* name = "ResultList";
    static constexpr bool acceptsNull = true;
    static Result* toPublic(Result* r) { return r; }
    static Result* toInternal(Result* r) { return r; }
};

class TwinList final : public rigid::util::TypedList<TwinSpec> {
public:
    TwinList() : TypedList(this) {}
};

class TwinIterator final : public rigid::util::TypedIterator<TwinSpec> {
public:
    TwinIterator() : TypedIterator(this) { madeWhileInternal = TwinView::internal; }
    bool madeWhileInternal;
};

class ResultList final : public rigid::util::TypedList<ResultSpec> {
public:
    ResultList() : TypedList(this) {}
};

class ResultIterator final : public rigid::util::TypedIterator<ResultSpec> {
public:
    ResultIterator() : TypedIterator(this) {}
};

// How a test makes the elements of each member.
template <class L>
struct MemberTraits;

template <>
struct MemberTraits<TwinList> {
    using Public = Element;
    static core::Ref<Element> make(int32_t n) { return core::make<Element>(n); }
    static const char* letter() { return "e"; }
};

template <>
struct MemberTraits<ResultList> {
    using Public = Result;
    static core::Ref<Result> make(int32_t n) { return core::make<Result>(n); }
    static const char* letter() { return "r"; }
};

}  // namespace typed_list_test

namespace rigid_impl::util {
template <>
struct RI_ElementName<typed_list_test::Twin> {
    static constexpr const char* value = "TypedListTestTwin";
};
template <>
struct RI_ElementName<typed_list_test::Result> {
    static constexpr const char* value = "TypedListTestResult";
};
}  // namespace rigid_impl::util
