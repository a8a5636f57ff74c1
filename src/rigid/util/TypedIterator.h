#pragma once
// The pooled iterator of a public typed list (ShapeIterator over ShapeList,
// and fourteen more), as a template over the list's member description (see
// TypedList.h).
//
// An iterator walks its list by index through the list's own `at`, reading
// the length afresh at every step, so a change made during a loop takes
// effect at once. Iterators are recycled through a free list per class: the
// walk that ends (hasNext answering false) gives its iterator back, and the
// next `get` hands the same object out again. An iterator left before the end
// is simply dropped.
//
// Using an iterator after its walk ended, or calling next past the end,
// raises core::Error.

#include <cstdint>
#include <string>

#include "../../rigid_impl/util/RI_Context.h"
#include "../../rigid_impl/util/RI_Fn.h"
#include "core/Error.h"
#include "core/Object.h"

namespace rigid::util {

template <class Traits>
class TypedIterator : public core::Object {
public:
    using List = typename Traits::List;
    using Iterator = typename Traits::Iterator;
    using View = typename Traits::View;
    using Public = typename View::Public;

    // The list being walked; null while the iterator lies in the pool.
    core::Ref<List> ri_inner;
    int32_t ri_i = 0;
    bool ri_critical = false;
    // The next free iterator while this one is pooled.
    Iterator* ri_next = nullptr;

    // The first free iterator of the class, or null.
    static inline Iterator* ri_pool = nullptr;

    // An iterator at the start of the list, from the pool or new.
    static core::Ref<Iterator> get(List* list) {
        if (!list) throw core::Error(std::string("Error: An iterator of ") + Traits::name + " needs a list, not null");
        core::Ref<Iterator> it;
        if (Iterator* top = ri_pool) {
            // The pool's reference goes over to the taker; the taken
            // iterator's own link is left as it was.
            ri_pool = top->ri_next;
            it = core::Ref<Iterator>::adopt(top);
        } else {
            View::internal = true;
            struct Lower {
                ~Lower() { View::internal = false; }
            } lower;
            it = core::make<Iterator>();
        }
        it->ri_i = 0;
        it->ri_inner = core::Ref<List>(list);
        it->ri_critical = false;
        return it;
    }

    // Whether an element is left; at the end the iterator goes back to its
    // pool.
    bool hasNext() {
        List& list = walked("hasNext");
        list.ri_inner->valmod();
        const int32_t length = list.get_length();
        ri_critical = true;
        if (ri_i < length) return true;
        ri_giveBack();
        return false;
    }

    core::Ref<Public> next() {
        List& list = walked("next");
        ri_critical = false;
        const int32_t i = ri_i;
        ri_i = i + 1;
        return list.at(i);
    }

    // Puts the iterator back into its pool (the end of a walk, or a walk
    // abandoned on an error); an iterator already there stays as it is.
    void ri_giveBack() {
        if (!ri_inner) return;
        ri_inner = nullptr;
        registerPool();
        retain();
        ri_next = ri_pool;
        ri_pool = self();
    }

    // Empties the pool, dropping its iterators.
    static void ri_clearPool() {
        while (Iterator* top = ri_pool) {
            ri_pool = top->ri_next;
            top->ri_next = nullptr;
            top->release();
        }
    }

protected:
    explicit TypedIterator(Iterator* self) : _self(self) {}

private:
    List& walked(const char* what) {
        if (!ri_inner)
            throw core::Error(std::string("Error: ") + what + " on an iterator of " + Traits::name +
                              " whose walk has ended; ask the list for a new iterator");
        return *ri_inner;
    }
    Iterator* self() const { return _self; }

    static void registerPool() {
        static const bool registered = [] {
            rigid_impl::util::RI_Context::registerPool(
                rigid_impl::util::RI_Fn<void()>::of<&TypedIterator::ri_clearPool>());
            return true;
        }();
        (void)registered;
    }

    Iterator* _self;
};

}  // namespace rigid::util
