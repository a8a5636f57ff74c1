#pragma once
// The internal polygon: a shape (RI_Shape) whose geometry is a ring of
// vertices in its body's frame.
//
// Beside the local ring (`lverts`) it keeps a parallel ring of the same
// vertices in world coordinates (`gverts`) and one edge record per side
// (`edges`): none for one vertex, two (one each way) for two, one per vertex
// from three on. Every ring is an RI_Vec2 head whose `next` is the first
// vertex. Everything derived from the vertices is computed lazily behind a
// stale flag: the ring's orientation (`zip_lverts`), the local edge data
// (`zip_laxi`), the world vertices (`zip_gverts`), the world edge data
// (`zip_gaxi`), the validity (`zip_valid`) and the clean-up of coincident and
// collinear vertices (`zip_sanitation`). Edge i joins vertex i to vertex i + 1
// (the last to the first); a ring of negative signed area is reversed when it
// is next validated, and the views (whose `reverse_flag` follows the
// polygon's) keep showing the vertices in the order they were given.
//
// The public layer sees the rings through vertex list views (`wrap_lverts`,
// `wrap_gverts`, RI_MixVec2List) and the edges through an edge list view
// (`wrap_edges`), all made on first request and kept. Adding or removing a
// local vertex through its view runs this polygon's hooks, which keep the
// world ring and the edges in step.
//
// Ownership: the polygon owns its ring heads, its world vertices and its edge
// records (which go back to their pools when their vertex leaves), and its
// views. The local vertices are the twins of the public vectors in
// `localVerts`; the polygon installs a hook on each and clears it when it
// goes. `outer_zn` is a back pointer to the public polygon, cleared by the
// facade's destructor.

#include <cstdint>

#include "../geom/RI_Vec2.h"
#include "../util/RIList.h"
#include "../util/RI_ListView.h"
#include "../util/RI_RecordBlocks.h"
#include "RI_Shape.h"
#include "core/ClassInfo.h"

namespace rigid_impl::shape {

class RI_Polygon : public RI_Shape {
    RI_BLOCK_RECORD(RI_Polygon)
    CORE_CLASS(RI_Polygon)
public:
    RI_Polygon();
    ~RI_Polygon() override;

    // The rings, the edges and the stale flags first: every step reads them
    // after the shape's own.
    core::Ref<geom::RI_Vec2> lverts;
    core::Ref<geom::RI_Vec2> gverts;
    core::Ref<util::RIList_RI_Edge> edges;
    int32_t edgeCnt = 0;
    bool reverse_flag = false;
    bool zip_lverts = false;
    bool zip_laxi = false;
    bool zip_gverts = false;
    bool zip_gaxi = false;
    bool zip_valid = false;
    bool zip_sanitation = false;
    rigid::shape::Polygon* outer_zn = nullptr;
    // A polygon of four vertices (every box) lists its world vertices, local
    // vertices and edges here in ring order once its world edges were
    // validated, so that the box test and the world data's refresh reach
    // each with one load instead of a walk along the links. `quadVerts[0]`
    // is null while the polygon has another count or its rings changed since
    // (every change clears it).
    geom::RI_Vec2* quadLocal[4] = {};
    // The listed local vertices' coordinates, copied as they are listed:
    // every change of a local vertex unlists the box, so the copies hold
    // while `quadVerts[0]` does, and the world vertex validation reads them
    // here, on a line of their own after the stale flags' line, instead of
    // from four scattered records.
    alignas(64) double quadLocalX[4] = {};
    double quadLocalY[4] = {};
    // The world vertices' and edges' lists share the next line, the one
    // line of the polygon's own that the box test reads.
    alignas(64) geom::RI_Vec2* quadVerts[4] = {};
    RI_Edge* quadEdges[4] = {};
    core::Ref<rigid::geom::Vec2List> wrap_lverts;
    core::Ref<rigid::geom::Vec2List> wrap_gverts;
    core::Ref<rigid::shape::EdgeList> wrap_edges;
    core::Ref<rigid::shape::ValidationResult> validation;

    void clear_() {}
    // The hooks of the vertex views and of the local vertices.
    void lverts_pa_invalidate(geom::RI_Vec2* v);
    void gverts_pa_validate() { validate_gverts(); }
    void lverts_post_adder(rigid::geom::Vec2* v);
    void lverts_subber(rigid::geom::Vec2* v);
    void lverts_invalidate(util::RI_Vec2List* view);
    void lverts_validate() { validate_lverts(); }
    void gverts_validate() { validate_gverts(); }
    void edges_validate() { validate_lverts(); }
    void getlverts();
    void getgverts();
    void getedges();

    void invalidate_lverts();
    void invalidate_laxi();
    void invalidate_gverts();
    void invalidate_gaxi() { zip_gaxi = true; }

    // The validity of the ring (VALID, DEGENERATE, CONCAVE or
    // SELF_INTERSECTING), computed once per change after the ring was
    // cleaned of coincident and collinear vertices.
    rigid::shape::ValidationResult* valid();
    void validate_lverts();
    // Takes a local vertex's world twin and one edge record (both when two
    // remain) out and back to their pools; the caller unlinks the vertex.
    void cleanup_lvert(geom::RI_Vec2* v);
    void splice_collinear();
    void splice_collinear_real();
    void reverse_vertices();
    void validate_laxi();
    void validate_gverts();
    void validate_gaxi();
    void validate_aabb_();
    // The world vertices and box from the body's pose as it stands, without
    // validating it.
    void _force_validate_aabb();
    void validate_sweepRadius_();
    void validate_area_inertia_();
    void validate_angDrag_();
    void validate_localCOM_();
    void localCOM_validate();
    // Moves the polygon so that its centroid lands on the vector's value.
    void localCOM_invalidate(geom::RI_Vec2* v);
    void setupLocalCOM();
    void translate_(double dx, double dy);
    void scale_(double sx, double sy);
    // s and c: the sine and cosine of the angle.
    void rotate_(double s, double c);
    void transform_(const rigid::geom::Mat23& m);
    // A new public polygon with copies of the local vertices (see RI_Shape::copy).
    core::Ref<rigid::shape::Shape> copy_();

    core::Ref<rigid::shape::Shape> wrapper();

    // The vertex after v in its ring, the last one's being the first.
    static geom::RI_Vec2* following(const geom::RI_Vec2& ring, geom::RI_Vec2* v) {
        return v->next ? v->next.get() : ring.next.get();
    }

private:
    // Lists a polygon of four's world vertices and edges (see `quadVerts`).
    void listQuad();
    // Whether the copy of listed local vertex k holds its record's numbers.
    bool localCopyHolds(int32_t k) const;
    // The world vertex and the edge node just before the local vertex v (null
    // for "before the first"), found in one walk.
    void cursorsBefore(const geom::RI_Vec2* v, geom::RI_Vec2*& world, util::RINode_RI_Edge*& edge) const;
    void computeWorldVertices();
    void copyReverseFlagToViews();
};

}  // namespace rigid_impl::shape
