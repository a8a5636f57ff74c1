/*
 * Checks that a polygon list keeps order and object identity, keeps alive what it alone holds, and
 * throws on null or disposed polygons.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "core/Record.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "support/FreshPhysics.h"

namespace geom_poly_list_test {

using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;

class GeomPolyListTest : public testsupport::FreshPhysics {
protected:
    // Counter-clockwise right triangle with legs of length 1; a different x tells polygons apart,
    // so triangle(5) prints as {5,0},{6,0},{5,1}.
    static core::Ref<GeomPoly> triangle(double x) {
        auto points = core::make<core::Array>();
        points->push(Vec2::get(x, 0));
        points->push(Vec2::get(x + 1, 0));
        points->push(Vec2::get(x, 1));
        return core::make<GeomPoly>(core::Value(points));
    }
};

TEST_F(GeomPolyListTest, HoldsPolygonsInOrder) {
    auto list = core::make<GeomPolyList>();
    auto a = triangle(0);
    auto b = triangle(5);
    list->push(a);
    list->add(b);  // at the front
    EXPECT_EQ(list->get_length(), 2);
    EXPECT_EQ(list->at(0).get(), b.get());
    EXPECT_EQ(list->at(1).get(), a.get());
    EXPECT_TRUE(list->has(a));
    int walked = 0;
    for (auto it = list->iterator(); it->hasNext(); ++walked) (void)it->next();
    EXPECT_EQ(walked, 2);
    EXPECT_EQ(list->toString(), "[GeomPoly[{5,0},{6,0},{5,1}],GeomPoly[{0,0},{1,0},{0,1}]]");
    EXPECT_THROW(list->push(nullptr), core::Error);
}

TEST_F(GeomPolyListTest, APolygonOnlyTheListHoldsKeepsItsRing) {
    auto list = core::make<GeomPolyList>();
    // The reference passed in is a temporary, so once this statement ends the test holds none and
    // the polygon lives on through the list.
    list->push(triangle(2));
    auto shown = list->at(0);
    EXPECT_EQ(shown->toString(), "GeomPoly[{2,0},{3,0},{2,1}]");
    // Pointers are compared, so an equal copy would fail.
    EXPECT_EQ(list->at(0).get(), shown.get());
    EXPECT_EQ(list->pop().get(), shown.get());
}

TEST_F(GeomPolyListTest, RefusesDisposedPolygons) {
    auto list = core::make<GeomPolyList>();
    auto p = triangle(0);
    p->dispose();
    // The reference is still non-null here, so the throw comes from the disposed state.
    EXPECT_THROW(list->push(p), core::Error);
    // A refused push must leave no entry behind.
    EXPECT_EQ(list->get_length(), 0);
}

}  // namespace geom_poly_list_test
