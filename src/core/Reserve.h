#pragma once
// Room in a growing list.

#include <algorithm>
#include <cstddef>

namespace core {

// Makes `v` hold at least `room` elements; room that runs short at least
// doubles, so that a list asked for a little more at a time (bodies joining
// one by one, a frame drawing a little more than any before) allocates only
// now and then.
template <class Vector>
void reserveDoubling(Vector& v, size_t room) {
    if (v.capacity() >= room) return;
    v.reserve(std::max(room, 2 * v.capacity()));
}

}  // namespace core
