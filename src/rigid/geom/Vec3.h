#pragma once
// The public three-component vector, in which the engine answers its impulse
// queries and shows a body's constraint velocity.
//
// A facade over rigid_impl::geom::RI_Vec3. Reads run the twin's validate hook
// first; writes store without a change test. Vectors from `get` are recycled
// through the public pool by `dispose`; the twin stays attached while the
// vector lies in the pool, so a program must not use a vector it disposed.
//
// Ownership: the vector owns its twin for its whole life.

#include <string>

#include "../../rigid_impl/geom/RI_Vec3.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/geom/Vec2.h"

namespace rigid::geom {

class Vec3 : public rigid_impl::util::RI_PooledFacade<rigid_impl::geom::RI_Vec3, Vec3> {
    CORE_CLASS(Vec3)
public:
    Vec3(double x = 0, double y = 0, double z = 0);
    ~Vec3() override;

    // ri_inner (the twin) and ri_pool (the free-list link) come from the base.

    // A vector from the public pool (or a new one) holding (x, y, z), its twin
    // neither immutable nor hooked.
    static core::Ref<Vec3> get(double x = 0, double y = 0, double z = 0);

    double get_x() const;
    double set_x(double v);
    double get_y() const;
    double set_y(double v);
    double get_z() const;
    double set_z(double v);
    // Gives the vector back to the public pool. Raises core::Error for a
    // vector already given back and for one the engine lends read-only.
    void dispose();
    double get_length() const;
    double set_length(double length);
    double lsq() const;
    core::Ref<Vec3> set(const core::Ref<Vec3>& vector);
    core::Ref<Vec3> setxyz(double x, double y, double z);
    core::Ref<Vec2> xy(bool weak = false) const;

    std::string toString() const override;
};

}  // namespace rigid::geom
