#pragma once
// An index from names to positions in a list of named entries that its owner
// keeps in insertion order (a record's fields, an element's attributes), so
// that finding a name costs O(1) on average however long the list grows:
// decoders look up every name they read, and a linear search made reading n
// names cost O(n²).
//
// The owner keeps the entries and tells the index what changed; the index
// reads names back through the owner's `nameAt(position)`. Short lists (most
// of them) have no table at all and are searched in place, which is as fast
// and costs no memory.
//
// The table is open-addressed with linear probing and at most half full; a
// slot holds a position + 1, 0 marks an empty slot.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace core {

class NameIndex {
public:
    // Lists shorter than this are searched in place.
    static constexpr size_t kIndexFrom = 8;

    // The position of `name` among the owner's `count` entries.
    template <class NameAt>
    std::optional<size_t> find(std::string_view name, size_t count, const NameAt& nameAt) const {
        if (_slots.empty()) {
            for (size_t i = 0; i < count; ++i)
                if (std::string_view(nameAt(i)) == name) return i;
            return std::nullopt;
        }
        const size_t mask = _slots.size() - 1;
        for (size_t s = hash(name) & mask;; s = (s + 1) & mask) {
            const uint32_t slot = _slots[s];
            if (slot == 0) return std::nullopt;
            if (std::string_view(nameAt(slot - 1)) == name) return size_t{slot} - 1;
        }
    }

    // After the owner appended an entry, which is now its `count`-th.
    template <class NameAt>
    void appended(size_t count, const NameAt& nameAt) {
        if (count < kIndexFrom) return;
        if (_slots.empty() || count * 2 > _slots.size()) {
            rebuild(count, nameAt);
            return;
        }
        insert(nameAt(count - 1), count - 1);
    }

    // After entries were removed (positions moved): O(count).
    template <class NameAt>
    void rebuild(size_t count, const NameAt& nameAt) {
        if (count < kIndexFrom) {
            clear();
            return;
        }
        size_t size = 2 * kIndexFrom;
        while (size < count * 2) size *= 2;
        _slots.assign(size, 0);
        for (size_t i = 0; i < count; ++i) insert(nameAt(i), i);
    }

    void clear() noexcept { std::vector<uint32_t>().swap(_slots); }

private:
    static size_t hash(std::string_view name) noexcept { return std::hash<std::string_view>{}(name); }

    void insert(std::string_view name, size_t position) {
        assert(position < UINT32_MAX);
        const size_t mask = _slots.size() - 1;
        size_t s = hash(name) & mask;
        while (_slots[s] != 0) s = (s + 1) & mask;
        _slots[s] = static_cast<uint32_t>(position + 1);
    }

    std::vector<uint32_t> _slots;
};

}  // namespace core
