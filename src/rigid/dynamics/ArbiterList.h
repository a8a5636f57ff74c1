#pragma once
// A list of arbiters (rigid::util::TypedList): the arbiters of a body, of an
// interaction callback or of a space, or a list of the program's own.
//
// It shows only active arbiters: its length counts, and `at` and everything
// built on it (the iterator, copy, the text, foreach, filter) answer, only
// arbiters whose `active` flag is set; `has`, `remove`, `pop` and `shift`
// work on every arbiter of the internal list, shown or not. The count is
// taken again only after the internal list changed. Elements are the
// arbiters' facades (their `wrapper`), a CollisionArbiter, a FluidArbiter or
// a plain Arbiter by the kind.
//
// Every operation reaches the length and the refresh through `ri_gl` and
// `ri_vm` and calls its sibling operations on the list itself, so that a
// subclass presenting another collection (a space's list of all its
// arbiters, rigid_impl::dynamics::RI_SpaceArbiterList) is used throughout.
//
// Ownership: the list owns its view; the view points back through `outer`.

#include <cstdint>
#include <functional>

#include "../../rigid_impl/util/RI_ListView.h"
#include "core/ClassInfo.h"
#include "rigid/dynamics/Arbiter.h"
#include "rigid/util/TypedIterator.h"
#include "rigid/util/TypedList.h"

namespace rigid::dynamics {

class ArbiterList;
class ArbiterIterator;

struct ArbiterListTraits {
    using View = rigid_impl::util::RI_ArbiterList;
    using List = ArbiterList;
    using Iterator = ArbiterIterator;
    static constexpr const char* name = "ArbiterList";
    static constexpr bool acceptsNull = false;
    static core::Ref<Arbiter> toPublic(rigid_impl::dynamics::RI_Arbiter* a) { return a->wrapper(); }
    static rigid_impl::dynamics::RI_Arbiter* toInternal(Arbiter* a);
};

class ArbiterList : public util::TypedList<ArbiterListTraits> {
    CORE_CLASS(ArbiterList)
public:
    ArbiterList() : TypedList(this) {}

    // The count of shown arbiters, brought up to date; and the refresh alone.
    virtual int32_t ri_gl();
    virtual void ri_vm();

    int32_t get_length() override { return ri_gl(); }
    bool has(const ElementRef& x) override;
    ElementRef at(int32_t index) override;
    bool push(const ElementRef& x) override;
    bool unshift(const ElementRef& x) override;
    ElementRef pop() override;
    ElementRef shift() override;
    bool remove(const ElementRef& x) override;
    void clear() override;
    bool empty() override { return ri_gl() == 0; }
    core::Ref<ArbiterIterator> iterator() override;
    core::Ref<ArbiterList> copy(bool deep = false) override;

private:
    bool insertAt(const ElementRef& x, bool atFarEnd, const char* what);
    ElementRef removeAt(bool lastNode, const char* what);
};

class ArbiterIterator final : public util::TypedIterator<ArbiterListTraits> {
    CORE_CLASS(ArbiterIterator)
public:
    ArbiterIterator() : TypedIterator(this) {}
};

}  // namespace rigid::dynamics
