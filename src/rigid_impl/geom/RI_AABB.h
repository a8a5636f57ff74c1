#pragma once
// The physics engine's axis-aligned bounding box, twin of the public
// rigid::geom::AABB: a pooled record of a lower and an upper corner.
//
// Nothing keeps min at or below max; an inverted box is legal and every
// operation computes with the stored numbers. The overlap and growth
// operations run for every pair the broadphase compares, so they are plain
// comparisons with no hooks; only the public corner views (`getmin`,
// `getmax`) reach the owner's hooks.
//
// Ownership: the pool holds its boxes through `next`; the box owns its corner
// views (`wrap_min`, `wrap_max`) and installs hooks on their twins, which it
// clears when it is freed or destroyed: a view the program keeps may outlive
// the box's use. `outer` is a back pointer to the public box, cleared by
// `free` and by the public box's destructor.

#include <string>

#include "../util/RI_Fn.h"
#include "../util/RI_RecordBlocks.h"
#include "core/Object.h"

namespace rigid::geom {
class AABB;
class Vec2;
}  // namespace rigid::geom

namespace rigid_impl::geom {

class RI_Vec2;

class RI_AABB : public core::Object {
    RI_BLOCK_RECORD(RI_AABB)
public:
    // Out of line: the corner views' type is only declared here, and a
    // constructor that may unwind destroys them.
    RI_AABB();
    ~RI_AABB() override;

    util::RI_Fn<void(RI_AABB*)> _invalidate;
    util::RI_Fn<void()> _validate;
    bool _immutable = false;
    rigid::geom::AABB* outer = nullptr;
    core::Ref<RI_AABB> next;
    double minx = 0;
    double miny = 0;
    core::Ref<rigid::geom::Vec2> wrap_min;
    double maxx = 0;
    double maxy = 0;
    core::Ref<rigid::geom::Vec2> wrap_max;

    static core::Ref<RI_AABB> ri_pool;

    static core::Ref<RI_AABB> get(double minx, double miny, double maxx, double maxy);
    // The pooling steps that call sites repeat: pop the pool's head (or make a
    // new box), and free then push.
    static core::Ref<RI_AABB> take();
    static void giveBack(const core::Ref<RI_AABB>& b);
    static void clearPool();

    void validate() {
        if (_validate) _validate();
    }
    void invalidate() {
        if (_invalidate) _invalidate(this);
    }
    core::Ref<rigid::geom::AABB> wrapper();
    void alloc() {}
    void free();
    core::Ref<RI_AABB> copy() const;

    double width() const { return maxx - minx; }
    double height() const { return maxy - miny; }
    double perimeter() const { return (height() + width()) * 2; }

    core::Ref<rigid::geom::Vec2> getmin();
    void dom_min();
    void mod_min(RI_Vec2* v);
    core::Ref<rigid::geom::Vec2> getmax();
    void dom_max();
    void mod_max(RI_Vec2* v);

    // Touching boxes and boundary points count as overlapping or contained.
    bool intersectX(const RI_AABB& x) const { return !(x.minx > maxx) && !(minx > x.maxx); }
    bool intersectY(const RI_AABB& x) const { return !(x.miny > maxy) && !(miny > x.maxy); }
    bool intersect(const RI_AABB& x) const {
        return maxy >= x.miny && x.maxy >= miny && maxx >= x.minx && x.maxx >= minx;
    }
    void combine(const RI_AABB& x);
    bool contains(const RI_AABB& x) const {
        return x.minx >= minx && x.miny >= miny && maxx >= x.maxx && maxy >= x.maxy;
    }
    bool containsPoint(const RI_Vec2& v) const;
    // On a NaN comparison b's bound is taken. Inline: the tree broadphase
    // refits boxes with it on every insert and remove.
    void setCombine(const RI_AABB& a, const RI_AABB& b) {
        minx = a.minx < b.minx ? a.minx : b.minx;
        miny = a.miny < b.miny ? a.miny : b.miny;
        maxx = a.maxx > b.maxx ? a.maxx : b.maxx;
        maxy = a.maxy > b.maxy ? a.maxy : b.maxy;
    }
    void setExpand(const RI_AABB& a, double margin);
    void setExpandPoint(double x, double y);

    std::string toString() const override;

private:
    core::Ref<rigid::geom::Vec2> makeCornerView(double x, double y, util::RI_Fn<void(RI_Vec2*)> onWrite,
                                                util::RI_Fn<void()> onRead);
};

}  // namespace rigid_impl::geom
