#pragma once
// The internal record of an editable polygon (rigid::geom::GeomPoly): its
// ring of vertices, reached through the current vertex (the cursor).
//
// Ownership: the record owns its ring (see RI_GeomVert) and releases it when
// it goes. A polygon list (rigid::geom::GeomPolyList) holds records, not
// public polygons, so a record may outlive its public polygon there and get
// another one when it is read out. `outer` is a back pointer to the public
// polygon, cleared by that polygon's destructor.
//
// Spare records wait in the free list `ri_pool`, threaded through `next`:
// the toolkit's pieces take their records from it, and a pooled public
// polygon bound to a listed record gives its own empty record back to it,
// so that pieces made and disposed over and over make no new record.

#include "../util/RI_PublicSeams.h"
#include "RI_GeomVert.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_GeomPoly : public core::Object {
public:
    ~RI_GeomPoly() override;

    rigid::geom::GeomPoly* outer = nullptr;
    // The current vertex; null while the polygon is empty.
    RI_GeomVert* vertices = nullptr;
    // The next spare record while this one lies in the free list.
    RI_GeomPoly* next = nullptr;

    static inline RI_GeomPoly* ri_pool = nullptr;

    // An empty record from the free list (or a new one), without a public
    // polygon.
    static core::Ref<RI_GeomPoly> get();
    // Takes an empty record that nothing else holds back into the free list;
    // any other is only dropped.
    static void giveBack(core::Ref<RI_GeomPoly> record);
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::geom
