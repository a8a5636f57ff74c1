#pragma once
// The packed solver rows of a collision arbiter: everything one velocity or
// position iteration of the arbiter reads and writes, in one contiguous
// record instead of the arbiter, its list of solver records and their list
// nodes. The world copies the rows of the arbiters it solves into arrays
// after the pre-step (velocity) and after the continuous pass (position),
// walks the arrays in the order of its arbiter lists, and copies back what
// the iterations change, so that everything else (the continuous pass, the
// public impulses, the warm start of the next step) reads the arbiter and its
// contacts as before.
//
// The row operations are the contact solver's arithmetic itself: the
// arbiter's own `warmStart`, `applyImpulseVel` and `applyImpulsePos` load a
// row, run it and store it back, so there is one copy of every formula and
// both paths give the same bits.
//
// Ownership: a row borrows its arbiter, the arbiter's chosen solver records
// and the two bodies. It is valid from `load` until the arbiter's lists or
// chosen contacts change; the world reloads its arrays whenever a broken
// constraint may have woken arbiters in the middle of its iterations.

#include <cstdint>

namespace rigid_impl::phys {
class RI_Body;
}  // namespace rigid_impl::phys

namespace rigid_impl::dynamics {

class RI_ColArbiter;
class RI_IContact;

// The effective mass matrix [ka kb; kb kc] of two contact points solved as a
// block: `m` the two bodies' summed inverse masses, `i1` and `i2` their
// inverse inertias, (a1, a2) the first body's arms of the two points across
// the normal and (b1, b2) the second body's. The pre-step builds it for the
// velocity block, each position iteration anew from the present poses.
struct RI_BlockMass {
    double ka;
    double kb;
    double kc;
    static RI_BlockMass of(double m, double i1, double i2, double a1, double a2, double b1, double b2) noexcept {
        return {m + i1 * a1 * a1 + i2 * b1 * b1, m + i1 * a1 * a2 + i2 * b1 * b2, m + i1 * a2 * a2 + i2 * b2 * b2};
    }
};

// One contact point of a velocity row: its arms from the two bodies, its
// kinematic term and lever-arm products, its masses and targets for the
// step, and its accumulated impulses.
struct RI_VelPoint {
    double r1x = 0;
    double r1y = 0;
    double r2x = 0;
    double r2y = 0;
    // Relative kinematic velocity at the point.
    double kx = 0;
    double ky = 0;
    // rn = r x n and rt = r . n for the first (a) and second (b) body.
    double rna = 0;
    double rta = 0;
    double rnb = 0;
    double rtb = 0;
    double nMass = 0;
    double tMass = 0;
    double bounce = 0;
    double friction = 0;
    double jnAcc = 0;
    double jtAcc = 0;
};

// The velocity row of an arbiter: one point, or two solved as a block.
struct RI_VelRow {
    phys::RI_Body* a = nullptr;
    phys::RI_Body* b = nullptr;
    RI_ColArbiter* arbiter = nullptr;
    // Two points solved as a block (no rolling friction then).
    bool two = false;
    // Rolling friction applies (single point, rounded shapes).
    bool rolling = false;
    double nx = 0;
    double ny = 0;
    double surfacex = 0;
    double surfacey = 0;
    double rMass = 0;
    double rfric = 0;
    double jrAcc = 0;
    // The two-point block and its inverse.
    double Ka = 0;
    double Kb = 0;
    double Kc = 0;
    double kMassa = 0;
    double kMassb = 0;
    double kMassc = 0;
    RI_VelPoint p[2];

    // Copies the arbiter's prepared state; it must have a usable contact.
    void load(RI_ColArbiter& arb) noexcept;
    // Writes the accumulated impulses back to the arbiter and its records.
    void store() const noexcept;
    void warmStart() noexcept;
    void applyImpulse() noexcept;

private:
    // A body's velocities with its inverse mass and inertia, copied in and
    // out around one pass over the row.
    struct Motion {
        explicit Motion(const phys::RI_Body& body) noexcept;
        void store(phys::RI_Body& body) const noexcept;
        double velx;
        double vely;
        double angvel;
        double imass;
        double iinertia;
    };
};

// The position row of an arbiter: the contact geometry, the local anchors of
// its first point (and the second's when `two`), and the two-point matrix
// that each iteration leaves behind.
struct RI_PosRow {
    phys::RI_Body* a = nullptr;
    phys::RI_Body* b = nullptr;
    RI_ColArbiter* arbiter = nullptr;
    // As the arbiter's `ptype`: 0 a reference face on the first body, 1 on
    // the second, 2 a point against a point.
    int32_t ptype = 0;
    bool rev = false;
    bool two = false;
    // The contact normal (a point against a point).
    double nx = 0;
    double ny = 0;
    double lnormx = 0;
    double lnormy = 0;
    double lproj = 0;
    double radius = 0;
    double biasCoef = 0;
    // The first point's anchors (lr2 only for a point against a point).
    double lr1x = 0;
    double lr1y = 0;
    double lr2x = 0;
    double lr2y = 0;
    // The second point's anchor.
    double lr1x2 = 0;
    double lr1y2 = 0;
    double kMassa = 0;
    double kMassb = 0;
    double kMassc = 0;

    void load(RI_ColArbiter& arb) noexcept;
    // Writes the two-point matrix back to the arbiter.
    void store() const noexcept;
    void applyImpulse() noexcept;
};

}  // namespace rigid_impl::dynamics
