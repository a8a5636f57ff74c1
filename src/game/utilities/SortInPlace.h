#pragma once
// A stable sort that takes no buffer, for the short lists that the end of a
// match orders (its knights, a knight's victims) in a frame that must not
// allocate: std::stable_sort may take one.

#include <algorithm>
#include <iterator>

namespace utilities {

// Orders [first, last) by `before`, a strict weak order, keeping equal
// elements in the order they had: an insertion sort, for a few dozen
// elements at most.
template <class Iterator, class Before>
void stableSortInPlace(Iterator first, Iterator last, Before before) {
    for (Iterator next = first; next != last; ++next)
        std::rotate(std::upper_bound(first, next, *next, before), next, std::next(next));
}

}  // namespace utilities
