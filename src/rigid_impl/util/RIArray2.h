#pragma once
// A growable two-dimensional grid stored row after row in one flat array:
// cell (x, y) lies at index y * width + x. There is no height: a caller reads
// only the area it last resized or set, and cells beyond it keep whatever was
// written there before (the marching-squares tracer reuses its grids).
//
// Cells are reached as every flat store of the engine reaches them
// (RI_Cells.h): the index is the only check, so an x of `width` or more
// reaches into the next row; out of range reads the empty value.
//
// Members: RIArray2_Float (cells are Floats, empty 0.0) and one per record
// type (cells hold strong references, empty null).

#include <cstdint>
#include <type_traits>
#include <vector>

#include "RI_ElementTypes.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::util {

template <class T>
struct RIArray2Cell {
    using Stored = core::Ref<T>;
    using Arg = T*;
    static T* read(const Stored& s) noexcept { return s.get(); }
    static Stored store(T* v) { return Stored(v); }
};

template <>
struct RIArray2Cell<double> {
    using Stored = double;
    using Arg = double;
    static double read(double s) noexcept { return s; }
    static double store(double v) noexcept { return v; }
};

template <class T>
class RIArray2 final : public core::Object {
public:
    using Cell = RIArray2Cell<T>;
    using Arg = typename Cell::Arg;

    static const core::ClassInfo& staticClass();
    const core::ClassInfo& classInfo() const override { return staticClass(); }

    std::vector<typename Cell::Stored> list;
    int32_t width = 0;

    // The height is not used: no cell exists until resize or set makes it.
    RIArray2(int32_t width, int32_t height);

    // Sets the width and writes the value into every cell of a width x height
    // grid, growing the list as needed; the list never shrinks.
    void resize(int32_t width, int32_t height, Arg value);
    // The cell, or the empty value when the index lies outside the list.
    Arg get(int32_t x, int32_t y) const noexcept;
    // Stores the value (growing the list with empty cells up to the index);
    // a negative index stores nothing. Answers the value.
    Arg set(int32_t x, int32_t y, Arg value);
};

using RIArray2_Float = RIArray2<double>;
using RIArray2_RI_MarchPair = RIArray2<rigid_impl::geom::RI_MarchPair>;
using RIArray2_RI_GeomVert = RIArray2<rigid_impl::geom::RI_GeomVert>;

template <>
struct RI_ElementName<double> {
    static constexpr const char* value = "Float";
};

}  // namespace rigid_impl::util
