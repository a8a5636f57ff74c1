#pragma once
// The record behind one hit of a ray cast (rigid::geom::RayResult) or of a
// convex cast (rigid::geom::ConvexResult): the surface normal, the shape hit,
// the distance along the ray or the time of impact, and for a ray whether it
// crossed the boundary from inside; for a convex cast the contact position.
//
// A record and its public result are made together and recycled together:
// `getRay` and `getConvex` take a record from their pool (or make the pair)
// and fill it, the public result's dispose gives it back (`free`). A record
// in a pool keeps its public result (`ri_pooledOuter`), so a later cast hands
// out the same public object again; while it is handed out, whoever holds the
// public result owns it, and the record points back through the raw `ray` or
// `convex`, cleared by the public result's destructor.
//
// The normal and position vectors belong to the record while it is handed
// out (marked in use, so a program cannot dispose them on their own) and go
// back to the vector pools when it is freed. A record in a pool has no
// normal: that is how the public results know they were disposed.

#include <string>

#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_ConvexRayResult : public core::Object {
    CORE_CLASS(RI_ConvexRayResult)
public:
    // Out of line: the public types are only declared here.
    RI_ConvexRayResult();
    ~RI_ConvexRayResult() override;

    core::Ref<rigid::geom::Vec2> normal;
    core::Ref<rigid::shape::Shape> shape;
    rigid::geom::ConvexResult* convex = nullptr;
    core::Ref<rigid::geom::Vec2> position;
    rigid::geom::RayResult* ray = nullptr;
    bool inner = false;
    core::Ref<RI_ConvexRayResult> next;
    double toiDistance = 0;
    // The public result, held only while the record lies in its pool.
    core::Ref<core::Object> ri_pooledOuter;

    static core::Ref<RI_ConvexRayResult> rayPool;
    static core::Ref<RI_ConvexRayResult> convexPool;
    // Raised while getRay or getConvex makes a public result: the public
    // classes refuse to be made otherwise.
    static inline bool internal = false;

    virtual void disposed() {}
    // Gives the vectors back to their pools, forgets the shape and puts the
    // record on its pool. Callers free a record once (the public dispose
    // checks it).
    virtual void free();

    // A filled ray hit; `normal` is a public vector the record takes over.
    static core::Ref<rigid::geom::RayResult> getRay(const core::Ref<rigid::geom::Vec2>& normal, double distance,
                                                    bool inner, const core::Ref<rigid::shape::Shape>& shape);
    // A filled convex-cast hit; `inner` keeps the record's last value.
    static core::Ref<rigid::geom::ConvexResult> getConvex(const core::Ref<rigid::geom::Vec2>& normal,
                                                          const core::Ref<rigid::geom::Vec2>& position, double toi,
                                                          const core::Ref<rigid::shape::Shape>& shape);
    // Empties both pools, dropping the public results they kept.
    static void clearPools();

    // The steps the two public results share. A public result is made only
    // while `internal` is raised; `what` names the refused construction.
    static void requireInternal(const char* what);
    // Raises core::Error for a read of a result whose record is pooled
    // (`what` names the read), and for a second dispose.
    void requireHandedOut(const char* what) const;
    void disposeOnce();
    // The shape's own text, or null.
    std::string shapeText() const;
};

}  // namespace rigid_impl::geom
