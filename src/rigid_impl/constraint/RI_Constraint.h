#pragma once
// The internal record of a constraint (a joint between bodies), the base of
// every joint kind.
//
// It holds what all joints share: the public twin, the parent compound and
// the space, the id, the stiff or soft setting with its frequency and
// damping, the force and error limits with their break rules, the callback
// types with the interned callback set, and the island component. It joins
// and leaves a space, takes and gives back its component and callback set,
// and copies its settings onto a new joint. The solver operations here do
// nothing and never break; the joints override them.
//
// A joint names its bodies through `ri_roles` (in role order, nulls
// included), from which the base lists the joint on its bodies, wakes them,
// unites its component with theirs and answers `pair_exists`.
//
// `compound` and `space` are back pointers: the compound's or space's list
// holds the constraint, and each clears its pointer when it lets go.
// `component` and `cbSet` are held exactly while the constraint is active in
// a space (and by a joint that broke and was kept, until it is activated
// again or leaves the space).

#include <cstdint>
#include <string>
#include <vector>

#include "../RI_ID.h"
#include "../callbacks/RI_CbSet.h"
#include "../util/RI_ElementTypes.h"
#include "../util/RI_Fn.h"
#include "../util/RI_PublicSeams.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::space {
class RI_Space;
class RI_Component;
}  // namespace rigid_impl::space
namespace rigid::util {
class Debug;
}  // namespace rigid::util
namespace rigid::callbacks {
class CbType;
class CbTypeList;
}  // namespace rigid::callbacks

namespace rigid_impl::geom {
class RI_Vec2;
}  // namespace rigid_impl::geom

namespace rigid_impl::constraint {

class RI_CopyHelper;

// The kind of a built-in joint, on which the solver's iterations dispatch
// with one switch instead of a virtual call per joint; Other for any other
// constraint, which is called through its virtual functions.
enum class RI_JointKind : uint8_t { Other, Pivot, Distance, Weld, Line, Angle, Pulley, Motor };

class RI_Constraint : public core::Object {
public:
    using CopyTable = std::vector<core::Ref<RI_CopyHelper>>;

    // Every constraint of any kind draws its id from the one constraint sequence.
    // Out of line: a constructor that may unwind destroys the component
    // reference, whose class is only declared here.
    RI_Constraint();
    ~RI_Constraint() override;

    rigid::constraint::Constraint* outer = nullptr;
    int32_t id;
    core::Ref<core::Record> userData;
    phys::RI_Compound* compound = nullptr;
    space::RI_Space* space = nullptr;
    bool active = true;
    bool stiff = true;
    double frequency = 10.0;
    double damping = 1.0;
    double maxForce;
    double maxError;
    bool breakUnderForce = false;
    bool breakUnderError = false;
    bool removeOnBreak = true;
    // While active in a space.
    core::Ref<space::RI_Component> component;
    // Keeps the joined bodies from interacting.
    bool ignore = false;
    // Velocity-only: never given position iterations.
    bool velocity_ = false;
    // Set once by the joint's constructor.
    RI_JointKind kind = RI_JointKind::Other;
    core::Ref<util::RIList_RI_CbType> cbTypes;
    core::Ref<callbacks::RI_CbSet> cbSet;
    core::Ref<rigid::callbacks::CbTypeList> wrap_cbTypes;
    // The dt of the latest prepare; -1 when there was none since the last
    // clearcache.
    double pre_dt = -1.0;
    // The public joint, held while a space or compound holds this record:
    // its lists show joints through `outer`, which a program may have let go.
    core::Ref<rigid::constraint::Constraint> ri_held;

    virtual void clear() {}
    // Setters pass their member's name here; changing a joint mid-step is
    // allowed in this build.
    virtual void immutable_midstep(const char*) {}
    // Callback types and the interned set.
    void setupcbTypes();
    void wrap_cbTypes_subber(rigid::callbacks::CbType* cb);
    bool wrap_cbTypes_adder(rigid::callbacks::CbType* cb);
    void insert_cbtype(callbacks::RI_CbType* cb);
    void alloc_cbSet();
    void dealloc_cbSet();
    // Membership (the world has set `space` before addedToSpace and clears
    // it after removedFromSpace).
    void activate();
    void deactivate();
    virtual void addedToSpace();
    virtual void removedFromSpace();
    void activeInSpace();
    void inactiveOrOutSpace();
    // Lists the joint once on each distinct body, or takes it off.
    virtual void activeBodies();
    virtual void inactiveBodies();
    // Zeroes the accumulated impulses and forgets the previous dt.
    virtual void clearcache() { pre_dt = -1.0; }
    // Raises core::Error with the joint's message when it cannot be simulated.
    virtual void validate() {}
    // Wakes its dynamic bodies; unites its component with theirs.
    virtual void wake_connected();
    virtual void forest();
    // Whether the two body ids are those of two bodies it joins.
    virtual bool pair_exists(int32_t id, int32_t di);
    virtual void broken() {}
    // The solver's steps; true means the constraint broke.
    virtual void warmStart() {}
    virtual bool preStep(double) { return false; }
    virtual bool applyImpulseVel() { return false; }
    virtual bool applyImpulsePos() { return false; }
    // Asks the space to wake the constraint (with its island).
    void wake();
    virtual void draw(rigid::util::Debug*) {}
    // A new joint of the same kind and settings (Constraint::copy); inside a
    // compound copy, bound to the copied bodies (RI_Compound::copy).
    virtual core::Ref<rigid::constraint::Constraint> copy(CopyTable* dict, CopyTable* todo);
    void copyto(rigid::constraint::Constraint* ret);

    // The joint's bodies in role order (null where unset); at most four.
    virtual int32_t ri_roles(phys::RI_Body** out) const {
        (void)out;
        return 0;
    }
    // Calls visit once for each distinct non-null body, in role order (a
    // joint with bodies of its own keeping overrides it).
    virtual void ri_visitBodies(util::RI_Fn<void(phys::RI_Body*)> visit) const {
        phys::RI_Body* roles[4];
        const int32_t n = ri_roles(roles);
        for (int32_t i = 0; i < n; ++i) {
            if (!roles[i]) continue;
            bool seen = false;
            for (int32_t j = 0; j < i; ++j) seen = seen || roles[j] == roles[i];
            if (!seen) visit(roles[i]);
        }
    }
    template <class F>
    void ri_eachBody(F&& visit) const {
        ri_visitBodies(util::RI_Fn<void(phys::RI_Body*)>::ref(visit));
    }
    // The check the step runs on every live joint: validate's message when
    // the joint cannot be simulated, empty when it can.
    std::string ri_unfit();

    // Holds the public joint exactly while the record is in a space or a
    // compound; after every change of either (the last thing its caller
    // does: letting go may free the record).
    void ri_holdOuter();
    // A body setter: puts body into the role (one of this joint's body
    // fields), keeping each distinct body's list holding the joint once
    // while it is in a space, and waking the old body, the joint and the new
    // body while it is active in one. `name` goes to the mid-step guard.
    void exchangeBody(core::Ref<phys::RI_Body>& role, phys::RI_Body* body, const char* name);

protected:
    // The shared checks of the joints' validate, bodies given in role order:
    // each body in the joint's space; at least one dynamic. With `named` the
    // message ends in the bodies' texts.
    void checkBodiesInSpace(phys::RI_Body* const* bodies, int32_t count, bool named) const;
    static void checkSomeDynamic(phys::RI_Body* const* bodies, int32_t count, bool named);
    // A joint's anchor view: a public vector that shows (x, y) through
    // onRead and hands writes to onWrite; made on first request.
    static void setupAnchorView(core::Ref<rigid::geom::Vec2>& view, double x, double y,
                                util::RI_Fn<void(geom::RI_Vec2*)> onWrite, util::RI_Fn<void()> onRead);
    static void showAnchor(const core::Ref<rigid::geom::Vec2>& view, double x, double y);
    // A write through an anchor view: passes the guard, stores, wakes.
    void takeAnchor(const geom::RI_Vec2* v, double& x, double& y, const char* name);
    // The public string form of a body, for messages.
    static std::string bodyText(phys::RI_Body* b);
    // The copy's body in one role: bound at once when the body is copied
    // already, or later through a pending record (RI_Compound::copy).
    static void bindCopyRole(phys::RI_Body* source, CopyTable* dict, CopyTable* todo,
                             const core::Ref<rigid::constraint::Constraint>& keep,
                             void (*assign)(rigid::constraint::Constraint*, phys::RI_Body*));
};

}  // namespace rigid_impl::constraint
