/*
 * Checks the linked structures behind a polygon: the local vertex ring, its world copy, and the
 * edge records that join neighbouring vertices. Changes made through the public vertex list, a
 * single vertex or the transform methods must reach the inner polygon, resize the dependent lists
 * or mark cached data stale. Validation then rebuilds local edge data from the local ring, and
 * world data from that and the body's pose. Without a body the world data cannot be brought up to
 * date and stay stale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/shape/EdgeList.h"
#include "rigid/shape/Polygon.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_polygon_test {

using rigid::geom::Vec2;
using rigid::shape::Polygon;
using rigid_impl::geom::RI_Vec2;
using rigid_impl::shape::RI_Edge;
using rigid_impl::shape::RI_Polygon;
using testsupport::polygonOf;

// Collects the coordinates in stored order. The head is only a list anchor, so the walk starts at
// its next link, and the list ends in null instead of looping back to the first vertex.
std::vector<std::pair<double, double>> ring(const RI_Vec2& head) {
    std::vector<std::pair<double, double>> out;
    for (RI_Vec2* v = head.next.get(); v; v = v->next.get()) out.emplace_back(v->x, v->y);
    return out;
}

class RI_PolygonTest : public testsupport::FreshPhysics {};

TEST_F(RI_PolygonTest, WorldVerticesAndEdgesGrowAndShrinkWithTheLocalRing) {
    auto poly = polygonOf({});
    RI_Polygon& p = *poly->ri_inner_zn;
    auto verts = poly->get_localVerts();
    // Pairs of world vertex count and edge count after each push. One vertex has no edge, two have
    // an edge each way, and from there on there is one edge per vertex.
    const std::pair<int, int> grown[] = {{1, 0}, {2, 2}, {3, 3}, {4, 4}};
    const double xs[] = {0, 1, 1, 0};
    const double ys[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        verts->push(Vec2::get(xs[i], ys[i]));
        EXPECT_EQ(p.gverts->length, grown[i].first);
        EXPECT_EQ(p.edgeCnt, grown[i].second);
        EXPECT_EQ(p.edges->length, grown[i].second);
    }
    verts->pop();
    verts->pop();
    EXPECT_EQ(p.gverts->length, 2);
    EXPECT_EQ(p.edgeCnt, 2);
    // Going from two vertices to one drops both edges at once, the reverse of the jump from 0 to 2
    // while growing.
    verts->pop();
    EXPECT_EQ(p.gverts->length, 1);
    EXPECT_EQ(p.edgeCnt, 0);
    EXPECT_TRUE(p.edges->empty());
}

TEST_F(RI_PolygonTest, EdgeRecordsGoBackToTheirPoolAndAreReused) {
    auto poly = polygonOf({{0, 0}, {1, 0}, {1, 1}});
    // A plain pointer is kept so that the record can be recognised after the polygon has let go of
    // it.
    RI_Edge* last = poly->ri_inner_zn->edges->head->elt.get();
    // Removing one of three vertices leaves two edges, so one record is released; its cleared
    // polygon pointer shows that it is no longer in use.
    poly->get_localVerts()->shift();
    EXPECT_EQ(last->polygon, nullptr);
    auto other = polygonOf({{0, 0}, {1, 0}});
    bool reused = false;
    // The whole edge list is searched, since the test does not depend on which edge receives the
    // pooled record.
    for (auto* n = other->ri_inner_zn->edges->head; n; n = n->next) reused |= n->elt.get() == last;
    EXPECT_TRUE(reused);
}

TEST_F(RI_PolygonTest, LocalEdgeDataOfTheUnitSquare) {
    auto poly = polygonOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    RI_Polygon& p = *poly->ri_inner_zn;
    p.validate_laxi();
    // The bottom side runs along (1, 0). Its outward normal is (0, -1), and the projection is the
    // normal dotted with the side's start point: 0 here, and 1 for the right side, with normal (1,
    // 0) through (1, 0).
    const RI_Edge& first = *p.edges->head->elt;
    EXPECT_EQ(first.length, 1);
    EXPECT_EQ(first.lnormx, 0);
    // Comparing with 0 cannot tell -0 from 0, so the sign bit is checked separately.
    EXPECT_TRUE(std::signbit(first.lnormx));  // -0: the turned direction's sign
    EXPECT_EQ(first.lnormy, -1);
    EXPECT_EQ(first.lprojection, 0);
    const RI_Edge& second = *p.edges->head->next->elt;
    EXPECT_EQ(second.lnormx, 1);
    EXPECT_EQ(second.lnormy, 0);
    EXPECT_EQ(second.lprojection, 1);
    EXPECT_EQ(first.lp0.get(), p.lverts->next.get());
    EXPECT_EQ(second.lp0.get(), p.lverts->next->next.get());
}

TEST_F(RI_PolygonTest, AClockwiseRingIsReversedAndTheViewsKeepTheGivenOrder) {
    auto poly = polygonOf({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    RI_Polygon& p = *poly->ri_inner_zn;
    // The edge view is obtained before the winding is checked, so that it too has to carry the
    // reversed flag.
    auto edges = poly->get_edges();
    p.validate_lverts();
    EXPECT_TRUE(p.reverse_flag);
    EXPECT_TRUE(poly->get_localVerts()->ri_inner->reverse_flag);
    EXPECT_TRUE(edges->ri_inner->reverse_flag);
    EXPECT_DOUBLE_EQ(p.area, 1);
    // The inner ring is now anticlockwise, while index 1 of the public list still gives the
    // caller's second point, (0, 1).
    EXPECT_EQ(ring(*p.lverts), (std::vector<std::pair<double, double>>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    auto verts = poly->get_localVerts();
    ASSERT_EQ(verts->get_length(), 4);
    EXPECT_EQ(verts->at(1)->get_x(), 0);
    EXPECT_EQ(verts->at(1)->get_y(), 1);
    // Each edge record still joins vertex i to vertex i + 1 of the ring.
    p.validate_laxi();
    RI_Vec2* v = p.lverts->next.get();
    for (auto* n = p.edges->head; n; n = n->next, v = v->next.get()) {
        EXPECT_EQ(n->elt->lp0.get(), v);
        // The ring is not circular, so the last edge has to wrap round to the first vertex
        // explicitly.
        EXPECT_EQ(n->elt->lp1.get(), v->next ? v->next.get() : p.lverts->next.get());
    }
}

TEST_F(RI_PolygonTest, WorldDataFollowTheBodyAndStayStaleWithoutOne) {
    auto poly = polygonOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    RI_Polygon& p = *poly->ri_inner_zn;
    // With no body there is no pose to apply, so both calls return with the flags still set.
    p.validate_gverts();
    p.validate_gaxi();
    EXPECT_TRUE(p.zip_gverts);
    EXPECT_TRUE(p.zip_gaxi);

    auto body = testsupport::bodyWith(poly, 2, 3);
    p.validate_gaxi();
    const RI_Edge& first = *p.edges->head->elt;
    // The bottom side now lies on y = 3 with normal (0, -1), hence -3. The values tp0 and tp1
    // locate its ends along the side, at x = 2 and x = 3.
    EXPECT_EQ(first.gprojection, -3);
    EXPECT_EQ(first.tp0, 2);
    EXPECT_EQ(first.tp1, 3);
    // Validating the edges brought the world vertices up to date as well.
    EXPECT_FALSE(p.zip_gverts);

    body->set_position(Vec2::weak(10, 0));
    body->set_rotation(3.141592653589793 / 2);
    EXPECT_TRUE(p.zip_gverts && p.zip_gaxi);
    p.validate_gverts();
    // A quarter turn takes (1, 0) to (0, 1), and the position then moves it to (10, 1). The checks
    // allow a tolerance because the cosine of this rounded angle is not exactly 0.
    RI_Vec2* second = p.gverts->next->next.get();  // local (1, 0)
    EXPECT_NEAR(second->x, 10, 1e-12);
    EXPECT_NEAR(second->y, 1, 1e-12);
    p.validate_gaxi();
    EXPECT_NEAR(first.gnormx, 1, 1e-12);
    EXPECT_NEAR(first.gnormy, 0, 1e-12);
}

TEST_F(RI_PolygonTest, ABoxValidatesItsWorldDataAsTheRingWalkDoes) {
    // A box validated through its listed records, at poses of any angle,
    // against the same box validated again through its rings: with its
    // world vertices stale too and with its edges alone stale.
    auto poly = polygonOf({{-0.7, -0.4}, {0.7, -0.4}, {0.7, 0.4}, {-0.7, 0.4}});
    RI_Polygon& p = *poly->ri_inner_zn;
    auto body = testsupport::bodyWith(poly, 0, 0);
    p.validate_gaxi();
    // A non-null first entry shows that the box is listed and that validation can use the listed
    // records instead of walking the rings.
    ASSERT_TRUE(p.quadVerts[0]);
    // Gathers two numbers per world vertex and five per edge, 28 for this box, so that the two
    // routes can be compared in one go.
    const auto numbers = [&p] {
        std::vector<double> all;
        for (RI_Vec2* v = p.gverts->next.get(); v; v = v->next.get()) all.insert(all.end(), {v->x, v->y});
        for (auto* node = p.edges->head; node; node = node->next) {
            const RI_Edge& e = *node->elt;
            all.insert(all.end(), {e.gnormx, e.gnormy, e.gprojection, e.tp0, e.tp1});
        }
        return all;
    };
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        body->set_position(Vec2::weak(3.7 * i - 50, 1e3 / (i + 1)));
        body->set_rotation(0.61 * i - 12);
        // Odd rounds refresh the vertices first and leave only the edges stale; even rounds leave
        // both stale.
        const bool edgesAlone = i % 2 == 1;
        if (edgesAlone) p.validate_gverts();
        ASSERT_TRUE(p.zip_gaxi);
        ASSERT_EQ(p.zip_gverts, !edgesAlone);
        p.validate_gaxi();
        ASSERT_TRUE(p.quadVerts[0]);
        const std::vector<double> listed = numbers();
        // Clearing the entry forces the ring walk. Both flags are then set by hand, because the
        // pose has not changed and nothing would be recomputed otherwise.
        p.quadVerts[0] = nullptr;
        p.invalidate_gverts();
        p.invalidate_gaxi();
        if (edgesAlone) p.validate_gverts();
        p.validate_gaxi();
        EXPECT_TRUE(p.quadVerts[0]) << "the ring walk lists the box again";
        // The comparison is exact, so both routes must give bit-identical results; even a
        // reordered sum could break it.
        EXPECT_EQ(listed, numbers());
    }
}

TEST_F(RI_PolygonTest, TransformsChangeEveryLocalVertex) {
    auto poly = polygonOf({{1, 0}, {2, 0}, {2, 1}});
    RI_Polygon& p = *poly->ri_inner_zn;
    p.rotate_(1, 0);
    EXPECT_EQ(ring(*p.lverts).front(), (std::pair<double, double>{0, 1}));
    p.translate_(1, 1);
    EXPECT_EQ(ring(*p.lverts).front(), (std::pair<double, double>{1, 2}));
    p.scale_(2, 3);
    EXPECT_EQ(ring(*p.lverts).front(), (std::pair<double, double>{2, 6}));
    // The matrix rows are (1, 2) and (3, 4) with translation (5, 6), so (2, 6) becomes (2 + 12 +
    // 5, 6 + 24 + 6) = (19, 36).
    p.transform_(*core::make<rigid::geom::Mat23>(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(ring(*p.lverts).front(), (std::pair<double, double>{2 + 12 + 5, 6 + 24 + 6}));
    EXPECT_TRUE(p.zip_lverts && p.zip_laxi && p.zip_gverts && p.zip_valid && p.zip_sanitation);
}

TEST_F(RI_PolygonTest, SettingTheCentreOfMassMovesEveryVertex) {
    auto poly = polygonOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The centroid starts at (0.5, 0.5), so reaching (5, 5) shifts each vertex by (4.5, 4.5).
    poly->set_localCOM(Vec2::weak(5, 5));
    EXPECT_EQ(ring(*poly->ri_inner_zn->lverts),
              (std::vector<std::pair<double, double>>{{4.5, 4.5}, {5.5, 4.5}, {5.5, 5.5}, {4.5, 5.5}}));
    EXPECT_DOUBLE_EQ(poly->get_localCOM()->get_x(), 5);
}

TEST_F(RI_PolygonTest, AVertexChangedThroughItsVectorInvalidatesThePolygon) {
    auto poly = polygonOf({{0, 0}, {1, 0}, {1, 1}});
    RI_Polygon& p = *poly->ri_inner_zn;
    // The flags must be clear beforehand, or finding them set after the vertex change would prove
    // nothing.
    p.validate_laxi();
    p.validate_area_inertia();
    EXPECT_FALSE(p.zip_laxi);
    // The triangle becomes (0, 0), (1, 0), (1, 2), whose area is 1 * 2 / 2 = 1.
    poly->get_localVerts()->at(2)->set_y(2);
    EXPECT_TRUE(p.zip_laxi && p.zip_area_inertia && p.zip_valid);
    p.validate_area_inertia();
    EXPECT_DOUBLE_EQ(p.area, 1);
}

}  // namespace ri_polygon_test
