#pragma once
// Rings as plain lists of points, to and from the toolkit's polygons, so a
// test compares what a call gave with what it expects as values.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"

namespace geompolypoints {

using Point = std::pair<double, double>;
using Points = std::vector<Point>;

// A polygon of the points, in their order.
inline core::Ref<rigid::geom::GeomPoly> polyOf(const Points& points) {
    auto array = core::make<core::Array>();
    for (const auto& [x, y] : points) array->push(rigid::geom::Vec2::get(x, y));
    return core::make<rigid::geom::GeomPoly>(core::Value(array));
}

// A polygon's points, from its current vertex forwards.
inline Points pointsOf(const core::Ref<rigid::geom::GeomPoly>& p) {
    Points out;
    for (auto it = p->iterator(); it->hasNext();) {
        auto v = it->next();
        out.emplace_back(v->get_x(), v->get_y());
    }
    return out;
}

// The polygons of a list, in the list's order.
inline std::vector<core::Ref<rigid::geom::GeomPoly>> piecesOf(const core::Ref<rigid::geom::GeomPolyList>& list) {
    std::vector<core::Ref<rigid::geom::GeomPoly>> out;
    for (int32_t i = 0; i < list->get_length(); ++i) out.push_back(list->at(i));
    return out;
}

// The points of each polygon of a list, in the list's order.
inline std::vector<Points> contentsOf(const core::Ref<rigid::geom::GeomPolyList>& list) {
    std::vector<Points> out;
    for (const auto& piece : piecesOf(list)) out.push_back(pointsOf(piece));
    return out;
}

}  // namespace geompolypoints
