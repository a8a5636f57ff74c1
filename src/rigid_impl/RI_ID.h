#pragma once
// The id counters that give internal records their numeric identities.
//
// Each counter function answers the counter's value and then counts on, so a
// sequence starts at 0. Ids are never given back or reused; records are
// ordered by id where an order is needed (callback types in particular), so
// two live records of one sequence never share an id. Bodies, shapes and
// compounds draw from the one interactor sequence.

#include <cstdint>

#include "core/Number.h"

namespace rigid_impl {

class RI_ID final {
public:
    RI_ID() = delete;

    static inline int32_t _Constraint = 0;
    static inline int32_t _Interactor = 0;
    static inline int32_t _CbType = 0;
    static inline int32_t _CbSet = 0;
    static inline int32_t _Listener = 0;
    static inline int32_t _RI_SimpleVert = 0;
    static inline int32_t _RI_SimpleSeg = 0;

    static int32_t Constraint() noexcept { return draw(_Constraint); }
    static int32_t Interactor() noexcept { return draw(_Interactor); }
    static int32_t CbType() noexcept { return draw(_CbType); }
    static int32_t CbSet() noexcept { return draw(_CbSet); }
    static int32_t Listener() noexcept { return draw(_Listener); }
    static int32_t RI_SimpleVert() noexcept { return draw(_RI_SimpleVert); }
    static int32_t RI_SimpleSeg() noexcept { return draw(_RI_SimpleSeg); }

    // Restarts every sequence but the callback types' at 0 (tests only, through
    // RI_Context::reset). Callback types made at start-up outlive a reset, so
    // their sequence never goes back: a later type would otherwise share an id
    // with a live one, and the id-ordered merges of callback-type lists would
    // then miss types that two lists have in common.
    static void ri_restart() noexcept;

private:
    static int32_t draw(int32_t& counter) noexcept {
        const int32_t id = counter;
        counter = core::wrapAdd(counter, 1);
        return id;
    }
};

}  // namespace rigid_impl
