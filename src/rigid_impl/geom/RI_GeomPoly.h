#pragma once
// The internal record of an editable polygon (rigid::geom::GeomPoly): its
// ring of vertices, reached through the current vertex (the cursor).
//
// Ownership: the record owns its ring (see RI_GeomVert) and releases it when
// it goes; it is made with its public polygon and stays with it, also while
// that polygon lies in the public pool. `outer` is a back pointer to the
// public polygon.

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
};

}  // namespace rigid_impl::geom
