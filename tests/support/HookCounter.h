#pragma once
// Counts how often a record's hooks run, for tests of the hook protocol
// between the public values and their internal twins.

#include "rigid_impl/util/RI_Fn.h"

namespace testsupport {

struct HookCounter {
    int validates = 0;
    int invalidates = 0;
    const void* lastInvalidated = nullptr;

    void onValidate() { ++validates; }
    template <class T>
    void onInvalidate(T* record) {
        ++invalidates;
        lastInvalidated = record;
    }
    void onInvalidateNoArg() { ++invalidates; }

    // Installs both hooks on a record with `_validate` and `_invalidate`
    // taking the record itself (vectors, boxes).
    template <class T>
    void attach(T& record) {
        record._validate = rigid_impl::util::RI_Fn<void()>::bind<&HookCounter::onValidate>(this);
        record._invalidate = rigid_impl::util::RI_Fn<void(T*)>::template bind<&HookCounter::onInvalidate<T>>(this);
    }
};

}  // namespace testsupport
