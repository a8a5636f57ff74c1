#pragma once
// The internal record of a user-defined constraint: a constraint of any
// number of rows over any number of bodies, whose geometry the program's
// subclass of rigid::constraint::UserConstraint (`outer_zn`) supplies
// through hooks, solved with the shared scheme in n dimensions: the
// effective mass K is factorised once per step as L Lᵀ, and each velocity
// iteration solves K x = b with two triangular solves.
//
// Bodies are registered with a count (a body may fill several roles of the
// program's constraint) and listed once. Every work array is made at
// construction and reused, so a step allocates nothing; the program's hooks
// get the arrays themselves.

#include <cstdint>
#include <vector>

#include "RI_Constraint.h"
#include "core/Object.h"

namespace rigid::constraint {
class UserConstraint;
}  // namespace rigid::constraint

namespace rigid_impl::constraint {

// One registered body and how many registrations it has.
class RI_UserBody {
public:
    RI_UserBody(int32_t cnt, phys::RI_Body* body);

    int32_t cnt;
    core::Ref<phys::RI_Body> body;
};

class RI_UserConstraint : public RI_Constraint {
public:
    // The most rows a constraint may have. Every step factorises its n x n
    // effective mass densely (about n^3 / 6 products) and every iteration
    // solves it (n^2), so past a few dozen rows one constraint outweighs the
    // rest of the step; the built-in joints need three at most.
    static constexpr int32_t maxRows = 64;

    // Raises core::Error for more than maxRows rows; none or fewer give a
    // constraint without rows.
    RI_UserConstraint(int32_t dimensions, bool velocityOnly);
    ~RI_UserConstraint() override;

    rigid::constraint::UserConstraint* outer_zn = nullptr;
    std::vector<RI_UserBody> bodies;
    int32_t dim;
    std::vector<double> jAcc;
    std::vector<double> bias;
    bool stepped = false;
    std::vector<double> L;
    std::vector<double> y;
    double soft = 0;
    double gamma = 0;
    bool velonly;
    double jMax = 0;
    std::vector<double> Keff;
    core::Ref<rigid::geom::Vec3> vec3;
    std::vector<double> J;
    std::vector<double> jOld;
    // The vectors bound to the program's settings, whose hooks the record
    // clears when it goes.
    std::vector<core::Ref<rigid::geom::Vec2>> ri_bound;

    void activeBodies() override;
    void inactiveBodies() override;
    void clearcache() override;
    void validate() override;
    void wake_connected() override;
    void forest() override;
    bool pair_exists(int32_t id, int32_t di) override;
    void broken() override;
    void warmStart() override;
    bool preStep(double dt) override;
    bool applyImpulseVel() override;
    bool applyImpulsePos() override;
    void draw(rigid::util::Debug* g) override;
    core::Ref<rigid::constraint::Constraint> copy(CopyTable* dict, CopyTable* todo) override;
    void ri_visitBodies(util::RI_Fn<void(phys::RI_Body*)> visit) const override;

    void bindVec2_invalidate(geom::RI_Vec2* v);
    void addBody(phys::RI_Body* b);
    bool remBody(phys::RI_Body* b);
    core::Ref<rigid::geom::Vec3> bodyImpulse(phys::RI_Body* b);
    double lsq(const std::vector<double>& v) const;
    void _clamp(std::vector<double>& v, double max) const;
    std::vector<double>& solve(const std::vector<double>& m);
    void transform(const std::vector<double>& l, std::vector<double>& x);

private:
    // Entry i of v, 0 past its end.
    static double entry(const std::vector<double>& v, int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0.0;
    }
    // Gives v back its dim entries when a hook shortened it (the program's
    // hooks get the arrays themselves).
    void fit(std::vector<double>& v) const {
        if (dim > 0 && v.size() < static_cast<size_t>(dim)) v.resize(static_cast<size_t>(dim), 0);
    }
    // Applies the row-space impulse p to every body, to the velocities or to
    // the poses.
    void applyRows(std::vector<double>& p, bool positions);
};

}  // namespace rigid_impl::constraint
