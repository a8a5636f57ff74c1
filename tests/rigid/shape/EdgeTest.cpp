/*
 * Checks the edges a polygon hands out, both their local data and the world data that follows the
 * body. Edges are reached through a list over the polygon's internal ring, and asking twice gives
 * the same object. An edge stops answering once its vertices leave the polygon. When validation
 * reverses the ring, the list still numbers edges by the vertices as they were given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rigid/geom/Vec2List.h"
#include "rigid/shape/Edge.h"
#include "rigid/shape/EdgeList.h"
#include "rigid/shape/Polygon.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace edge_test {

using rigid::geom::Vec2;
using rigid::shape::Edge;

class EdgeTest : public testsupport::FreshPhysics {};

TEST_F(EdgeTest, EdgesOfABox) {
    auto box = testsupport::boxPolygon(4, 2);
    auto edges = box->get_edges();
    ASSERT_EQ(edges->get_length(), 4);
    // The first edge runs from (-2, -1) to (2, -1), so its normal is (0, -1) and its projection,
    // the normal dotted with a vertex, is 1. The next edge lies at x = 2 and projects to 2.
    auto first = edges->at(0);
    EXPECT_EQ(first->get_length(), 4);
    EXPECT_EQ(first->get_localNormal()->get_x(), 0);
    EXPECT_EQ(first->get_localNormal()->get_y(), -1);
    EXPECT_EQ(first->get_localProjection(), 1);
    auto second = edges->at(1);
    EXPECT_EQ(second->get_localNormal()->get_x(), 1);
    EXPECT_EQ(second->get_localProjection(), 2);
    EXPECT_EQ(first->get_localVertex1(), box->get_localVerts()->at(0));
    EXPECT_EQ(first->get_localNormal(), first->get_localNormal());
    EXPECT_EQ(edges->at(0), first);
    EXPECT_EQ(first->get_polygon(), box);
    // The x of this normal is negative zero: it equals 0 in the comparison above, but its sign
    // shows in the text.
    EXPECT_EQ(first->toString(), "{ localNormal : { x: -0 y: -1 } }");
    EXPECT_EQ(first->get_worldProjection(), 0);  // never on a body: a new record's zero
}

TEST_F(EdgeTest, WorldDataOnABody) {
    auto box = testsupport::boxPolygon(4, 2);
    auto body = testsupport::bodyWith(box);
    auto first = box->get_edges()->at(0);
    EXPECT_EQ(first->toString(), "{ localNormal : { x: -0 y: -1 } worldNormal : { x: 0 y: -1 } }");
    body->set_rotation(3.141592653589793 / 2);
    // A quarter turn takes (x, y) to (-y, x): the normal (0, -1) becomes (1, 0) and the vertex
    // (-2, -1) becomes (1, -2). The angle is rounded, hence the tolerance.
    EXPECT_NEAR(first->get_worldNormal()->get_x(), 1, 1e-12);
    EXPECT_NEAR(first->get_worldNormal()->get_y(), 0, 1e-12);
    EXPECT_NEAR(first->get_worldVertex1()->get_x(), 1, 1e-12);
    EXPECT_NEAR(first->get_worldVertex1()->get_y(), -2, 1e-12);
}

TEST_F(EdgeTest, AnEdgeWhoseVertexWentBelongsToNoPolygon) {
    auto tri = testsupport::polygonOf({{0, 0}, {1, 0}, {0, 1}});
    core::Ref<Edge> edge = tri->get_edges()->at(0);
    // The two shifts remove (0, 0) and (1, 0), the ends of the edge held above. Its getters then
    // throw, but toString() still works.
    tri->get_localVerts()->shift();
    tri->get_localVerts()->shift();
    EXPECT_EQ(edge->toString(), "Edge(object-pooled)");
    EXPECT_THROW(edge->get_length(), core::Error);
    EXPECT_THROW(edge->get_polygon(), core::Error);
    EXPECT_THROW(core::make<Edge>()->get_localNormal(), core::Error);
    EXPECT_EQ(core::make<Edge>()->toString(), "Edge(object-pooled)");
}

TEST_F(EdgeTest, AReversedViewKeepsTheLastEdgeLast) {
    // Taken in this order the signed area is -1, against the positive winding of the boxes above.
    auto poly = testsupport::polygonOf({{0, 0}, {0, 1}, {1, 1}, {1, 0}});  // reversed on validation
    auto edges = poly->get_edges();
    ASSERT_EQ(edges->get_length(), 4);
    EXPECT_TRUE(edges->ri_inner->reverse_flag);
    std::vector<rigid_impl::shape::RI_Edge*> internal;
    for (auto* n = poly->ri_inner_zn->edges->head; n; n = n->next) internal.push_back(n->elt.get());
    // With the ring reversed, index i maps to internal edge 2 - i for the first three, while index
    // 3 stays at 3.
    EXPECT_EQ(edges->at(0)->ri_inner.get(), internal[2]);
    EXPECT_EQ(edges->at(1)->ri_inner.get(), internal[1]);
    EXPECT_EQ(edges->at(2)->ri_inner.get(), internal[0]);
    EXPECT_EQ(edges->at(3)->ri_inner.get(), internal[3]);
    // Edge i lies between vertices i and i + 1 as given, running the ring's
    // way (so that its normal points out).
    auto verts = poly->get_localVerts();
    // The modulo closes the ring: edge 3 joins vertex 3 to vertex 0. Edge 0 starts at (0, 1) and
    // ends at (0, 0), against the given order.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(edges->at(i)->get_localVertex1(), verts->at((i + 1) % 4));
        EXPECT_EQ(edges->at(i)->get_localVertex2(), verts->at(i));
    }
}

}  // namespace edge_test
