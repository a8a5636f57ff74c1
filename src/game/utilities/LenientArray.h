#pragma once
// The game's tables indexed by player id, pad code or slot: reading outside
// the table gives the element type's empty value (false, 0, an empty string,
// a null reference) instead of an error, and writing past the end grows the
// table, filling the gap with empty values. Indices come from game code and
// from devices, so a negative index reads as empty and writes nothing, and a
// write far past kMaxLength is refused rather than allowed to allocate
// without bound.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace utilities {

template <class T>
class LenientArray {
public:
    // Longer than any table of players, slots or pad codes can be.
    static constexpr int32_t kMaxLength = 4096;

    LenientArray() = default;
    LenientArray(std::initializer_list<T> items) : _items(items) {}
    explicit LenientArray(std::vector<T> items) : _items(std::move(items)) {}

    int32_t length() const noexcept { return static_cast<int32_t>(_items.size()); }
    bool empty() const noexcept { return _items.empty(); }

    // The element at i, or the empty value outside the table.
    T get(int32_t i) const {
        return i >= 0 && static_cast<size_t>(i) < _items.size() ? _items[static_cast<size_t>(i)] : T{};
    }
    T operator[](int32_t i) const { return get(i); }

    // Stores v at i, growing the table to reach it; answers false (and
    // stores nothing) for a negative index or one at or past kMaxLength.
    bool set(int32_t i, T v) {
        if (i < 0 || i >= kMaxLength) return false;
        if (static_cast<size_t>(i) >= _items.size()) _items.resize(static_cast<size_t>(i) + 1);
        _items[static_cast<size_t>(i)] = std::move(v);
        return true;
    }
    void push(T v) { _items.push_back(std::move(v)); }
    void clear() noexcept { _items.clear(); }

    const std::vector<T>& items() const noexcept { return _items; }
    auto begin() const noexcept { return _items.begin(); }
    auto end() const noexcept { return _items.end(); }

    bool operator==(const LenientArray& o) const { return _items == o._items; }

private:
    std::vector<T> _items;
};

}  // namespace utilities
