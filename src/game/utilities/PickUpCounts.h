#pragma once
// How many pick-ups of each kind a knight took in a match, for the
// statistics: a count per kind in a fixed table, so counting a pick-up in the
// middle of a match allocates nothing. It reads like the map it replaces: a
// count by kind (0 for a kind never taken), and a walk over the kinds taken,
// in kind order, as (kind, count) pairs. Knights own theirs by value.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "utilities/PowerUpType.h"

namespace utilities {

class PickUpCounts {
public:
    PickUpCounts() = default;
    PickUpCounts(std::initializer_list<std::pair<PowerUpType, int32_t>> counts) {
        for (const auto& [kind, count] : counts) (*this)[kind] = count;
    }

    int32_t& operator[](PowerUpType kind) { return _counts[slot(kind)]; }
    int32_t operator[](PowerUpType kind) const { return _counts[slot(kind)]; }

    // Walks the kinds whose count is not 0.
    class Iterator {
    public:
        Iterator(const PickUpCounts& counts, size_t at) : _counts(counts), _at(at) { skipEmpty(); }
        std::pair<PowerUpType, int32_t> operator*() const {
            return {static_cast<PowerUpType>(_at), _counts._counts[_at]};
        }
        Iterator& operator++() {
            ++_at;
            skipEmpty();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return _at != other._at; }

    private:
        void skipEmpty() {
            while (_at < kKinds && _counts._counts[_at] == 0) ++_at;
        }
        const PickUpCounts& _counts;
        size_t _at;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, kKinds); }

private:
    static constexpr size_t kKinds = static_cast<size_t>(kPowerUpTypeCount);
    // Only the enumeration's own values name a kind.
    static size_t slot(PowerUpType kind) {
        assert(index(kind) >= 0 && index(kind) < kPowerUpTypeCount);
        return static_cast<size_t>(index(kind));
    }

    std::array<int32_t, kKinds> _counts{};
};

}  // namespace utilities
