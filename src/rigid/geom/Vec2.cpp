/*
 * Creates vectors, guards their disposal and forwards component access to the validated reads and
 * writes of the header. A missing twin marks a disposed vector, and the refusal messages rest on
 * that.
 */
#include "rigid/geom/Vec2.h"

#include <string>

#include "core/Error.h"

namespace rigid::geom {

using rigid_impl::geom::RI_Vec2;

Vec2::Vec2(double x, double y) {
    core::Ref<RI_Vec2> t = RI_Vec2::get(x, y);
    t->outer = this;
    ri_inner = std::move(t);
}

Vec2::~Vec2() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

void Vec2::refuseArgument(const Vec2* v, const char* what) {
    // requireLive calls this only for a null or twinless vector, so past this test the vector was
    // disposed.
    if (!v) throw core::Error(std::string("Error: ") + what + " needs a Vec2, not null");
    throw core::Error(std::string("Error: ") + what +
                      " was given a Vec2 that was disposed; take a new one with Vec2.get");
}

void Vec2::refuseDisposed() {
    throw core::Error("Error: This Vec2 was disposed and cannot be used; take a new one with Vec2.get");
}

void Vec2::dispose() {
    // Tested first, because the next check reads through the twin.
    if (!ri_inner) throw core::Error("Error: This object has been disposed already and cannot be disposed again");
    // A view of an engine object's state, or a polygon vertex, still belongs
    // to that object: pooling its twin would hand the object's numbers to the
    // next vector taken.
    if (ri_inner->_inuse) throw core::Error("Error: This Vec2 belongs to a physics object and cannot be disposed");
    RI_Vec2::disposePublic(*this);
}

core::Ref<Vec2> Vec2::copy(bool weak) {
    double x = readX();
    double y = readY();
    return get(x, y, weak);
}

double Vec2::get_x() { return readX(); }
double Vec2::get_y() { return readY(); }

double Vec2::set_x(double v) {
    writeX(v);
    // Read back through the validate hook, so the caller gets what the vector holds now, not
    // simply v.
    return readX();
}

double Vec2::set_y(double v) {
    writeY(v);
    return readY();
}

core::Ref<Vec2> Vec2::setxy(double x, double y) {
    // One pair write runs the invalidate hook at most once.
    writePair(x, y);
    return core::Ref<Vec2>(this);
}

std::string Vec2::toString() const {
    // twin raises for a disposed vector.
    RI_Vec2& t = twin();
    t.validate();
    return t.toString();
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::Vec2, "rigid.geom.Vec2", core::Object)
RI_FACADE_MAKER(rigid::geom::Vec2)
