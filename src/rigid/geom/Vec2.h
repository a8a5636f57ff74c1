#pragma once
// The public 2-D vector of the physics engine.
//
// A thin facade over an internal twin (rigid_impl::geom::RI_Vec2) that holds
// the numbers and the hooks through which the engine keeps a view of its own
// state (a body's position, a box's corner) consistent. Every read of a
// component first runs the twin's validate hook; every write that changes a
// component runs its invalidate hook.
//
// Vectors are recycled: `get` takes one from the public pool and `dispose`
// gives it back, with its twin going to the twin pool. A weak vector is a
// temporary for exactly one operation: an operation that releases its
// argument gives a weak argument back to the pools once it has read it.
//
// Ownership: a live vector owns its twin (`ri_inner`); a pooled vector has
// none and is held by the pool (`ri_pool` links it to the next free vector).

#include <string>

#include "../../rigid_impl/geom/RI_Vec2.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "../../rigid_impl/util/RI_PubPool.h"
#include "../../rigid_impl/util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid::geom {

class Vec2 : public rigid_impl::util::RI_PooledFacade<rigid_impl::geom::RI_Vec2, Vec2> {
    RI_BLOCK_RECORD(Vec2)
    CORE_CLASS(Vec2)
public:
    Vec2(double x = 0, double y = 0);
    ~Vec2() override;

    // ri_inner (the twin) and ri_pool (the free-list link) come from the base.

    // A vector from the public pool (or a new one) holding (x, y).
    static inline core::Ref<Vec2> get(double x = 0, double y = 0, bool weak = false);
    static core::Ref<Vec2> weak(double x = 0, double y = 0) { return get(x, y, true); }
    // From any point value with Float fields x and y (the platform's point).
    template <class P>
    static core::Ref<Vec2> fromPoint(const P& point, bool weak = false) {
        return get(point.x, point.y, weak);
    }
    static core::Ref<Vec2> fromPolar(double length, double angle, bool weak = false);
    // Squared distance and distance; both release weak arguments, a then b.
    static double dsq(const core::Ref<Vec2>& a, const core::Ref<Vec2>& b);
    static double distance(const core::Ref<Vec2>& a, const core::Ref<Vec2>& b);

    // Gives this vector and its twin back to their pools. Raises core::Error
    // for a vector that was already disposed and for one that a physics object
    // holds (a view of its state, or a polygon vertex).
    void dispose();
    core::Ref<Vec2> copy(bool weak = false);
    // Writes this vector into a point value of the platform (an object with
    // Float fields x and y), made when none is given.
    template <class P>
    core::Ref<P> toPoint(core::Ref<P> point = nullptr) {
        if (!point) point = core::make<P>();
        point->x = get_x();
        point->y = get_y();
        return point;
    }

    double get_x();
    double set_x(double v);
    double get_y();
    double set_y(double v);
    double get_length();
    double set_length(double length);
    double lsq();
    core::Ref<Vec2> set(const core::Ref<Vec2>& vector);
    core::Ref<Vec2> setxy(double x, double y);
    double get_angle();
    double set_angle(double angle);
    core::Ref<Vec2> rotate(double angle);
    core::Ref<Vec2> reflect(const core::Ref<Vec2>& vector, bool weak = false);
    core::Ref<Vec2> normalise();
    core::Ref<Vec2> unit(bool weak = false);
    core::Ref<Vec2> add(const core::Ref<Vec2>& vector, bool weak = false);
    core::Ref<Vec2> addMul(const core::Ref<Vec2>& vector, double scalar, bool weak = false);
    core::Ref<Vec2> sub(const core::Ref<Vec2>& vector, bool weak = false);
    core::Ref<Vec2> mul(double scalar, bool weak = false);
    core::Ref<Vec2> addeq(const core::Ref<Vec2>& vector);
    core::Ref<Vec2> subeq(const core::Ref<Vec2>& vector);
    core::Ref<Vec2> muleq(double scalar);
    double dot(const core::Ref<Vec2>& vector);
    double cross(const core::Ref<Vec2>& vector);
    core::Ref<Vec2> perp(bool weak = false);

    std::string toString() const override;

    // The access steps every operation on a vector's numbers goes through.
    // A validated read runs the twin's validate hook, then reads. A component
    // write runs the validate hook and stores and runs the invalidate hook only
    // when the value differs (NaN on either side counts as different; -0 and
    // +0 are equal). A pair write compares both components and runs the
    // invalidate hook at most once.
    //
    // These steps, and taking and giving back a vector, run for every value
    // a program hands the engine (a body's velocity set every frame), so
    // they are written out here where the calls can be inlined; only their
    // errors and the pools' rare cases are out of line.
    double readX() const { return readComponent(&rigid_impl::geom::RI_Vec2::x); }
    double readY() const { return readComponent(&rigid_impl::geom::RI_Vec2::y); }
    void writeX(double value) { writeComponent(&rigid_impl::geom::RI_Vec2::x, value); }
    void writeY(double value) { writeComponent(&rigid_impl::geom::RI_Vec2::y, value); }
    inline void writePair(double p, double q);

    // Gives `v` back to the pools when it is weak; the last step of every
    // operation that releases its argument.
    static void releaseWeak(const core::Ref<Vec2>& v) {
        const rigid_impl::geom::RI_Vec2* t = v->ri_inner.get();
        if (t && t->weak) giveBackBoth(*v);
    }
    // Raises core::Error when `v` is null or disposed; `what` names the
    // operation for the message.
    static void requireLive(const Vec2* v, const char* what) {
        if (!v || !v->ri_inner) [[unlikely]]
            refuseArgument(v, what);
    }

    // The last step of disposing, which the engine's own code shares:
    // detaches `v` from its twin and gives both back to their pools. It
    // checks nothing that dispose checks.
    static inline void giveBackBoth(Vec2& v);

private:
    struct Pair {
        double x, y;
    };
    rigid_impl::geom::RI_Vec2& twin() const {
        if (!ri_inner) [[unlikely]]
            refuseDisposed();
        return *ri_inner;
    }
    double readComponent(double rigid_impl::geom::RI_Vec2::*component) const {
        rigid_impl::geom::RI_Vec2& t = twin();
        t.validate();
        return t.*component;
    }
    void writeComponent(double rigid_impl::geom::RI_Vec2::*component, double value) {
        rigid_impl::geom::RI_Vec2& t = twin();
        t.validate();
        if (t.*component == value) return;
        t.*component = value;
        t.invalidate();
    }
    [[noreturn]] static void refuseDisposed();
    [[noreturn]] static void refuseArgument(const Vec2* v, const char* what);
    // (x + vector.x * scale, y + vector.y * scale), read in that order; and
    // the same into a new vector, releasing the argument.
    Pair offsetBy(const core::Ref<Vec2>& vector, double scale, const char* what);
    core::Ref<Vec2> offsetInto(const core::Ref<Vec2>& vector, double scale, bool weak, const char* what);
};

core::Ref<Vec2> Vec2::get(double x, double y, bool weak) {
    // What disposing leaves in the pools, a vector without a twin on top of
    // the public pool and a twin on top of the twins' pool, is paired here
    // as the engine's own step pairs it; that step takes every other case.
    using rigid_impl::geom::RI_Vec2;
    auto& pool = rigid_impl::util::RI_PubPool::poolVec2;
    Vec2* head = pool.head();
    if (!head || head->ri_inner || !RI_Vec2::ri_pool) [[unlikely]]
        return RI_Vec2::takePublic(x, y, weak);
    core::Ref<Vec2> v = pool.take();
    RI_Vec2* t = RI_Vec2::popFree();
    t->weak = weak;
    t->_immutable = false;
    t->x = x;
    t->y = y;
    t->outer = head;
    head->ri_inner = core::Ref<RI_Vec2>::adopt(t);
    return v;
}

void Vec2::giveBackBoth(Vec2& v) {
    using rigid_impl::geom::RI_Vec2;
    core::Ref<RI_Vec2> t = std::move(v.ri_inner);
    t->outer = nullptr;
    rigid_impl::util::RI_PubPool::poolVec2.giveBack(&v);
    // The twin's public vector is detached already: dropping its hooks is
    // all that its release to the pool has left to do.
    t->dropHooks();
    RI_Vec2::pushFree(std::move(t));
}

void Vec2::writePair(double p, double q) {
    rigid_impl::geom::RI_Vec2& t = twin();
    t.validate();
    if (t.x == p) {
        t.validate();
        if (t.y == q) return;
    }
    t.x = p;
    t.y = q;
    t.invalidate();
}

}  // namespace rigid::geom
