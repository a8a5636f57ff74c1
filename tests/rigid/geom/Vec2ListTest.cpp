/*
 * Checks vector lists in two forms: a plain list that holds references, and the views a polygon
 * gives of its vertices. A plain list shares its vectors, so a change through one list shows in
 * another. A view keeps no entries of its own: changes to the local view edit the polygon's ring,
 * and the world view reads positions that follow the body.
 */
#include <gtest/gtest.h>

#include "rigid/geom/Vec2List.h"
#include "rigid/shape/Polygon.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/util/RI_MixVec2List.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace vec2_list_test {

using rigid::geom::Vec2;
using rigid::geom::Vec2List;

class Vec2ListTest : public testsupport::FreshPhysics {};

TEST_F(Vec2ListTest, AListHoldsTheVectorsNotCopies) {
    auto list = core::make<Vec2List>();
    EXPECT_EQ(list->get_length(), 0);
    EXPECT_TRUE(list->empty());
    auto a = Vec2::get(1, 2);
    auto other = core::make<Vec2List>();
    list->push(a);
    other->push(a);
    list->at(0)->set_x(5);
    EXPECT_EQ(other->at(0)->get_x(), 5);
    EXPECT_EQ(list->at(0), a);
    EXPECT_EQ(list->pop(), a);
    auto weak = Vec2::weak(0, 0);
    list->push(weak);
    // Pushing does not consume a weak vector, unlike the setters that release it.
    EXPECT_TRUE(weak->ri_inner->weak);
}

TEST_F(Vec2ListTest, ShallowAndDeepCopies) {
    auto list = core::make<Vec2List>();
    for (int i = 0; i < 3; ++i) list->push(Vec2::get(i, -i));
    auto shallow = list->copy();
    EXPECT_EQ(shallow->at(2), list->at(2));
    auto deep = list->copy(true);
    EXPECT_NE(deep->at(2), list->at(2));
    EXPECT_EQ(deep->at(2)->get_y(), -2);
    // The copied vectors are ordinary ones that stay valid after being passed to a call.
    EXPECT_FALSE(deep->at(2)->ri_inner->weak);
    deep->at(0)->set_x(9);
    EXPECT_EQ(list->at(0)->get_x(), 0);
    EXPECT_EQ(list->toString(), "[{ x: 0 y: 0 },{ x: 1 y: -1 },{ x: 2 y: -2 }]");
    EXPECT_THROW(list->push(nullptr), core::Error);
}

TEST_F(Vec2ListTest, APolygonsVertexViewWorksOnItsRing) {
    auto poly = testsupport::polygonOf({});
    auto verts = poly->get_localVerts();
    auto* view = dynamic_cast<rigid_impl::util::RI_MixVec2List*>(verts.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(verts->get_length(), 0);
    verts->push(Vec2::get(1, 0));
    verts->push(Vec2::get(2, 0));
    EXPECT_EQ(verts->at(0)->get_x(), 1);
    EXPECT_EQ(verts->at(1)->get_x(), 2);
    // Repeated reads give the same vector object, which matters because has and remove go by
    // identity: a new vector with equal coordinates is not found.
    EXPECT_EQ(verts->at(0), verts->at(0));
    EXPECT_TRUE(verts->has(verts->at(1)));
    EXPECT_FALSE(verts->has(Vec2::get(1, 0)));
    EXPECT_FALSE(verts->remove(Vec2::get(1, 0)));
    EXPECT_TRUE(view->ri_inner->inner->empty());  // the view's own list stays empty

    // merge adds only vectors that are not vertices yet.
    auto extra = core::make<Vec2List>();
    extra->push(verts->at(0));
    extra->push(Vec2::get(3, 3));
    verts->merge(extra);
    // The first entry of extra is already a vertex and is skipped, so 2 + 1 = 3.
    EXPECT_EQ(verts->get_length(), 3);

    verts->clear();
    EXPECT_EQ(verts->get_length(), 0);
    // Clearing the view must empty the derived world vertices and edges too.
    EXPECT_EQ(poly->ri_inner_zn->gverts->length, 0);
    EXPECT_EQ(poly->ri_inner_zn->edgeCnt, 0);
    EXPECT_THROW(verts->pop(), core::Error);
    EXPECT_THROW(verts->at(0), core::Error);
}

TEST_F(Vec2ListTest, TheWorldVertexViewFollowsTheBody) {
    auto poly = testsupport::boxPolygon(2, 2);
    auto body = testsupport::bodyWith(poly, 10, 0);
    auto world = poly->get_worldVerts();
    // The box is 2 wide about x = 10, so its first vertex is at 10 - 1 = 9. After the move the
    // same view gives 20 - 1 = 19, without being fetched again.
    EXPECT_EQ(world->at(0)->get_x(), 9);
    body->set_position(Vec2::weak(20, 0));
    EXPECT_EQ(world->at(0)->get_x(), 19);
    auto deep = world->copy(true);
    EXPECT_NE(deep->at(0), world->at(0));
    EXPECT_EQ(deep->at(0)->get_x(), 19);
}

TEST_F(Vec2ListTest, ARemovedVertexKeepsItsVector) {
    auto poly = testsupport::polygonOf({{0, 0}, {1, 0}, {1, 1}});
    auto verts = poly->get_localVerts();
    auto last = verts->at(2);
    EXPECT_EQ(verts->pop(), last);
    EXPECT_TRUE(last->ri_inner);
    // The vector is no longer marked in use by the polygon, so the caller may change and dispose
    // it.
    EXPECT_FALSE(last->ri_inner->_inuse);
    last->set_x(7);  // no longer a vertex: nothing happens to the polygon
    EXPECT_EQ(poly->ri_inner_zn->edgeCnt, 2);
    last->dispose();
}

}  // namespace vec2_list_test
