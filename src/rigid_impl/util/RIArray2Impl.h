/*
 * Keeps a grid's cells in one flat vector and registers the class under a name built from its
 * element type. Reads and writes turn a coordinate pair into an index through the current width,
 * so a new width changes which cell a pair reaches. Writing can lengthen the vector; nothing here
 * shortens it.
 */
#pragma once
// Definitions of the grid template; included by the files that instantiate it.

#include <string>

#include "RIArray2.h"
#include "RI_Cells.h"
#include "RI_Startup.h"
#include "core/Number.h"

namespace rigid_impl::util {

template <class T>
const core::ClassInfo& RIArray2<T>::staticClass() {
    static core::ClassInfo* info = [] {
        auto* c = new core::ClassInfo(std::string("rigid_impl.util.RIArray2_") + RI_ElementName<T>::value,
                                      &core::Object::staticClass(), nullptr);
        c->property("width", [](core::Object& o) { return core::Value(static_cast<RIArray2&>(o).width); });
        return c;
    }();
    return *info;
}

template <class T>
RIArray2<T>::RIArray2(int32_t width, int32_t /*height*/) : width(width) {}

template <class T>
void RIArray2<T>::resize(int32_t width, int32_t height, Arg value) {
    this->width = width;
    const int32_t count = core::wrapMul(width, height);
    if (count <= 0) return;
    // Cells past the new count keep their values: going from 10 by 10 to 4 by 3 rewrites 12 cells
    // and leaves 88.
    if (list.size() < static_cast<size_t>(count)) list.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) list[static_cast<size_t>(i)] = Cell::store(value);
}

template <class T>
typename RIArray2<T>::Arg RIArray2<T>::get(int32_t x, int32_t y) const noexcept {
    // With width 4, x 1 and y 2 give index 9.
    const auto* cell = ri_cellAt(list, ri_cellIndex(y, width, x));
    return cell ? Cell::read(*cell) : Arg{};
}

// Answers the argument even when a negative index stores nothing.
template <class T>
typename RIArray2<T>::Arg RIArray2<T>::set(int32_t x, int32_t y, Arg value) {
    if (auto* cell = ri_cellFor(list, ri_cellIndex(y, width, x))) *cell = Cell::store(value);
    return value;
}

}  // namespace rigid_impl::util

// Instantiates the grid over one cell type and registers its name.
#define RI_INSTANTIATE_ARRAY2(T)                  \
    template class rigid_impl::util::RIArray2<T>; \
    RI_AT_STARTUP(rigid_impl::util::RIArray2<T>::staticClass())
