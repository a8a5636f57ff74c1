/*
 * Holds a debug view's transform and tests boxes against the visible area. The matrix is made on
 * first request and carries a hook back to this object. That hook recomputes the scale, the
 * identity flag and the viewport's bounds in untransformed coordinates. Culling goes the other
 * way, mapping a box forward and comparing it with the viewport.
 */
#include "rigid_impl/util/RI_Debug.h"

#include <cmath>
#include <utility>

#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"

namespace rigid_impl::util {

namespace {

core::Ref<geom::RI_AABB> debugViewBox(double maxx, double maxy) {
    auto box = core::make<geom::RI_AABB>();
    box->maxx = maxx;
    box->maxy = maxy;
    return box;
}

// The box must already hold a real point, since it only ever grows from its present bounds.
void widenDebugBox(geom::RI_AABB& box, double x, double y) {
    if (x < box.minx) box.minx = x;
    if (x > box.maxx) box.maxx = x;
    if (y < box.miny) box.miny = y;
    if (y > box.maxy) box.maxy = y;
}

}  // namespace

RI_Debug::RI_Debug(int32_t width, int32_t height)
    : width(width),
      height(height),
      viewport(debugViewBox(width, height)),
      iport(debugViewBox(width, height)),
      tmpab(core::make<geom::RI_AABB>()) {}

// The hook holds a bare pointer to this object, and the matrix may outlive it through other
// references.
RI_Debug::~RI_Debug() {
    if (xform) xform->_invalidate = nullptr;
}

rigid::geom::Mat23* RI_Debug::transform() {
    if (!xform) setform();
    return _liveMatrix.get();
}

void RI_Debug::setform() {
    // The start values (`xnull`, `xdet` 1, `iport` = viewport) describe the
    // identity already: nothing to recompute.
    _liveMatrix = core::make<rigid::geom::Mat23>();
    xform = _liveMatrix->ri_inner;
    xform->_invalidate = RI_Fn<void()>::bind<&RI_Debug::xform_invalidate>(this);
}

void RI_Debug::xform_invalidate() {
    const geom::RI_Mat23& m = *xform;
    const double det = m.a * m.d - m.b * m.c;
    // The root of the area factor is a length scale: doubling both axes gives determinant 4 and
    // scale 2. The absolute value keeps mirrored views positive.
    xdet = std::sqrt(std::abs(det));
    xnull = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0;
    core::Ref<rigid::geom::Mat23> inv = _liveMatrix->inverse();
    core::Ref<rigid::geom::Vec2> corner = rigid::geom::Vec2::get(0, 0);
    auto mapBack = [&](double x, double y) {
        corner->setxy(x, y);
        core::Ref<rigid::geom::Vec2> p = inv->transform(corner);
        const double px = p->get_x(), py = p->get_y();
        p->dispose();
        return std::pair<double, double>(px, py);
    };
    // Seeding both bounds from the first corner discards the previous box. At scale 2 without
    // translation, an 800 by 600 view ends as 0 to 400 by 0 to 300.
    const auto [ox, oy] = mapBack(0, 0);
    geom::RI_AABB& box = *iport;
    box.minx = box.maxx = ox;
    box.miny = box.maxy = oy;
    const double corners[3][2] = {{double(width), 0}, {double(width), double(height)}, {0, double(height)}};
    for (const auto& c : corners) {
        const auto [px, py] = mapBack(c[0], c[1]);
        widenDebugBox(box, px, py);
    }
    corner->dispose();
    // A singular or non-finite view has no inverse: `iport` then holds
    // infinities or NaNs, and a culled query with it would be meaningless.
    xview = std::isfinite(xdet) && xdet > 0 && std::isfinite(box.minx) && std::isfinite(box.miny) &&
            std::isfinite(box.maxx) && std::isfinite(box.maxy);
}

// Answers true when the box may be visible, false when it lies wholly outside; touching edges
// count as visible. Under rotation the bounds of the mapped corners can exceed the box itself, so
// a box just outside may still pass.
bool RI_Debug::cull(geom::RI_AABB* box) {
    box->validate();
    const geom::RI_AABB* tested = box;
    // The identity case must not read the matrix, which is null until first requested.
    if (!xnull) {
        const geom::RI_Mat23& m = *xform;
        auto map = [&m](double x, double y) {
            return std::pair<double, double>(x * m.a + y * m.b + m.tx, x * m.c + y * m.d + m.ty);
        };
        const auto [x0, y0] = map(box->minx, box->miny);
        tmpab->minx = tmpab->maxx = x0;
        tmpab->miny = tmpab->maxy = y0;
        const auto [x1, y1] = map(box->maxx, box->miny);
        widenDebugBox(*tmpab, x1, y1);
        const auto [x2, y2] = map(box->maxx, box->maxy);
        widenDebugBox(*tmpab, x2, y2);
        const auto [x3, y3] = map(box->minx, box->maxy);
        widenDebugBox(*tmpab, x3, y3);
        tested = tmpab.get();
    }
    const geom::RI_AABB& v = *viewport;
    return !(tested->maxy < v.miny || v.maxy < tested->miny || tested->maxx < v.minx || v.maxx < tested->minx);
}

// For 0xFF8040 the parts are 255, 128 and 64; bits above the low 24 survive only in the whole
// colour.
void RI_Debug::sup_setbg(int32_t colour) {
    bg_r = (colour >> 16) & 0xFF;
    bg_g = (colour >> 8) & 0xFF;
    bg_b = colour & 0xFF;
    bg_col = colour;
}

}  // namespace rigid_impl::util
