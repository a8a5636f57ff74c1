#pragma once
// The vertex sources that polygon shapes and editable polygons are built
// from: a core::Array of Vec2, a Vec2List or a GeomPoly. Anything else gives
// no vertex.
//
// Both builders read every vertex first and only then give the source's weak
// vectors back: they were lent for the one call.

#include <string>

#include "core/Error.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec2List.h"

namespace rigid::geom {

// Calls f(x, y) for each vertex of the source, in its order (a GeomPoly's from
// its current vertex forward). An array holding anything but live vectors
// raises core::Error naming `what`.
template <class F>
void forEachVertex(const core::Value& source, const char* what, F&& f) {
    if (auto array = source.as<core::Array>()) {
        // The length is read again before each step.
        for (int32_t i = 0; i < array->length(); ++i) {
            core::Ref<Vec2> v = array->get(i).as<Vec2>();
            if (!v)
                throw core::Error(std::string("Error: The array of vertices of a ") + what + " must hold only Vec2");
            Vec2::requireLive(v.get(), what);
            const double x = v->readX();
            const double y = v->readY();
            f(x, y);
        }
    } else if (auto list = source.as<Vec2List>()) {
        for (auto it = list->iterator(); it->hasNext();) {
            core::Ref<Vec2> v = it->next();
            const double x = v->readX();
            const double y = v->readY();
            f(x, y);
        }
    } else if (auto poly = source.as<GeomPoly>()) {
        rigid_impl::geom::RI_GeomVert* start = poly->ri_inner->vertices;
        rigid_impl::geom::RI_GeomVert* v = start;
        if (!v) return;
        do {
            f(v->x, v->y);
            v = v->next;
        } while (v != start);
    }
}

// Gives the weak vectors of an array or a list back to their pools and takes
// them out of it (the other elements keep their order). A GeomPoly holds no
// vectors and is left as it is.
void releaseWeakVertices(const core::Value& source);

}  // namespace rigid::geom
