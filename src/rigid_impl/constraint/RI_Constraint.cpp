/*
 * Keeps what a joint shares with the rest of the simulation in step: its links on bodies, its
 * registration with callback types, its callback set and its component in the sleeping graph.
 * Links and type registrations last while the joint is in a space, whereas the set and component
 * are taken on activation and given back on deactivation or removal. Changing a type or a body
 * while in a space undoes the old registration, makes the change and registers again. Also here
 * are the copying, checking and anchor-view helpers for concrete joints.
 */
#include "rigid_impl/constraint/RI_Constraint.h"

#include <cassert>

#include "core/Error.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/constraint/RI_CopyHelper.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_ListView.h"
#include "rigid_impl/util/RI_Startup.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::constraint {

using util::RI_WorldSeam;

// What the body model asks of the joints: the bodies a joint links (for the
// graph queries) and a joint's copy inside a compound copy.
RI_AT_STARTUP((
    RI_WorldSeam::visitBodies =
        [](RI_Constraint* c, util::RI_Fn<void(phys::RI_Body*)> visit) {
            // The visitor is wrapped in a lambda, so the body model can walk a joint's bodies
            // without knowing which kind of joint it is.
            c->ri_eachBody([&visit](phys::RI_Body* b) { visit(b); });
        },
    RI_WorldSeam::copyConstraint = [](RI_Constraint* c, RI_Constraint::CopyTable& copied,
                                      RI_Constraint::CopyTable& pending) { return c->copy(&copied, &pending); }))

RI_Constraint::RI_Constraint()
    : id(RI_ID::Constraint()),
      maxForce(RI_Const::POSINF()),
      maxError(RI_Const::POSINF()),
      cbTypes(core::make<util::RIList_RI_CbType>()) {}

RI_Constraint::~RI_Constraint() {
    // A program may keep the public list of types after the joint is gone.
    if (wrap_cbTypes) wrap_cbTypes->ri_inner->ri_detachHooks();
}

// Callback types.

void RI_Constraint::setupcbTypes() {
    wrap_cbTypes = util::RI_CbTypeList::get(cbTypes);
    util::RI_CbTypeList& view = *wrap_cbTypes->ri_inner;
    view.adder = util::RI_Fn<bool(rigid::callbacks::CbType*)>::bind<&RI_Constraint::wrap_cbTypes_adder>(this);
    view.subber = util::RI_Fn<void(rigid::callbacks::CbType*)>::bind<&RI_Constraint::wrap_cbTypes_subber>(this);
    // Counterpart of the adder's false: the subber has already taken the type out of `cbTypes`, so
    // the view must not remove it again.
    view.dontremove = true;
}

bool RI_Constraint::wrap_cbTypes_adder(rigid::callbacks::CbType* cb) {
    insert_cbtype(cb->ri_inner.get());
    // The type is in already: the view must not insert it a second time.
    return false;
}

void RI_Constraint::insert_cbtype(callbacks::RI_CbType* cb) {
    if (cbTypes->has(cb)) return;
    // Only a joint that holds a set (active in a space, or broken and kept)
    // takes one again: an inactive joint has none to renew.
    const bool holds = space && component;
    if (space) {
        // The set was looked up for the old list of types, so it is given back before the list
        // changes, and a new one is looked up afterwards. Out of a space neither step is due:
        // `addedToSpace` registers the types later.
        dealloc_cbSet();
        cb->addConstraint(this);
    }
    // After every type of a smaller or equal id: ascending order, and a type
    // with the id of one held goes after it.
    util::RINode_RI_CbType* pre = nullptr;
    for (auto* node = cbTypes->head; node && node->elt->id <= cb->id; node = node->next) pre = node;
    cbTypes->insert(pre, cb);
    if (space) {
        if (holds) alloc_cbSet();
        wake();
    }
}

// The mirror of `insert_cbtype`: release the set, unregister, change the list, then take the set
// that fits the shorter list. A type that is not held changes nothing.
void RI_Constraint::wrap_cbTypes_subber(rigid::callbacks::CbType* cb) {
    callbacks::RI_CbType* t = cb->ri_inner.get();
    if (!cbTypes->has(t)) return;
    if (!space) {
        cbTypes->remove(t);
        return;
    }
    const bool holds = component != nullptr;
    dealloc_cbSet();
    t->remConstraint(this);
    cbTypes->remove(t);
    if (holds) alloc_cbSet();
    wake();
}

void RI_Constraint::alloc_cbSet() {
    assert(space && "a constraint takes its callback set only in a space");
    cbSet = core::Ref<callbacks::RI_CbSet>(RI_WorldSeam::cbsets_get(space, cbTypes.get()));
    // Without a set the joint simply holds none, and `dealloc_cbSet` accepts that.
    if (!cbSet) return;
    cbSet->increment();
    cbSet->addConstraint(this);
    RI_WorldSeam::cbset_validate(cbSet.get());
}

// The joint leaves the set before its reference is dropped, because the last reference hands the
// set back to the space. That call passes `space`, so the joint must still have it here. Clearing
// `cbSet` makes a second call harmless.
void RI_Constraint::dealloc_cbSet() {
    if (!cbSet) return;
    cbSet->remConstraint(this);
    if (cbSet->decrement()) RI_WorldSeam::cbset_release(space, cbSet.get());
    cbSet = nullptr;
}

// Membership.

void RI_Constraint::activate() {
    if (space) activeInSpace();
}

void RI_Constraint::deactivate() {
    if (space) inactiveOrOutSpace();
}

// Bodies and types are told about the joint even when it is inactive; only the component and the
// set depend on `active`.
void RI_Constraint::addedToSpace() {
    if (active) activeInSpace();
    activeBodies();
    for (auto* node = cbTypes->head; node; node = node->next) node->elt->addConstraint(this);
}

void RI_Constraint::removedFromSpace() {
    // A joint that broke and was kept still holds its component and set.
    if (active || component || cbSet) inactiveOrOutSpace();
    inactiveBodies();
    for (auto* node = cbTypes->head; node; node = node->next) node->elt->remConstraint(this);
}

void RI_Constraint::activeInSpace() {
    // A joint that broke and was kept gives back what it held before it
    // takes anew: one component and one set reference per joint.
    if (component || cbSet) inactiveOrOutSpace();
    alloc_cbSet();
    // The component's reference is taken over from the pool here, and `inactiveOrOutSpace`
    // detaches it again when it pushes the component back.
    component = core::Ref<space::RI_Component>::adopt(util::ri_takeFree(space::RI_Component::ri_pool));
    space::RI_Component& c = *component;
    c.isBody = false;
    c.constraint = this;
    // A pooled component may carry the links, stamp and owed event of its
    // last holder.
    c.reset();
    c.waket = 0;
    c.woken = false;
}

void RI_Constraint::inactiveOrOutSpace() {
    // Comes before the component test, so that a set is released even when there is no component.
    dealloc_cbSet();
    if (!component) return;
    // The back pointers are cleared before pooling, so that a free component does not point to a
    // joint that may be gone.
    component->body = nullptr;
    component->constraint = nullptr;
    util::ri_pushFree(space::RI_Component::ri_pool, component.detach());
}

void RI_Constraint::activeBodies() {
    ri_eachBody([this](phys::RI_Body* b) {
        b->constraints->add(this);
        b->constraintsChanged();
    });
}

void RI_Constraint::inactiveBodies() {
    ri_eachBody([this](phys::RI_Body* b) {
        b->constraints->remove(this);
        b->constraintsChanged();
    });
}

void RI_Constraint::wake_connected() {
    ri_eachBody([](phys::RI_Body* b) {
        if (b->type == util::RI_Flags::id_BodyType_DYNAMIC) b->wake();
    });
}

// Joins the joint's component with those of its dynamic bodies, so that they share one root: a
// joint between dynamic bodies A and B leaves all three in one tree. Other bodies are passed over,
// otherwise everything jointed to one static body would become a single group. The joint must hold
// its component here.
void RI_Constraint::forest() {
    space::RI_Component* self = component.get();
    ri_eachBody([self](phys::RI_Body* b) {
        if (b->type != util::RI_Flags::id_BodyType_DYNAMIC) return;
        space::RI_Component* x = b->component->find();
        // Looked up for each body, since uniting with the previous one may have changed the
        // joint's root.
        space::RI_Component* y = self->find();
        // On equal ranks the joint's root goes under the body's.
        if (x != y) space::RI_Component::unite(x, y);
    });
}

// Compares the first two roles in either order: bodies 3 and 7 match both (3, 7) and (7, 3).
// Further roles are not considered, and an empty one among the first two answers false. The array
// allows `ri_roles` to write at most four entries.
bool RI_Constraint::pair_exists(int32_t id, int32_t di) {
    phys::RI_Body* roles[4];
    const int32_t n = ri_roles(roles);
    if (n < 2 || !roles[0] || !roles[1]) return false;
    const int32_t a = roles[0]->id;
    const int32_t b = roles[1]->id;
    return (a == id && b == di) || (a == di && b == id);
}

void RI_Constraint::exchangeBody(core::Ref<phys::RI_Body>& role, phys::RI_Body* body, const char* name) {
    immutable_midstep(name);
    if (role.get() == body) return;
    // Counts the roles a body fills, because one body may stand in several roles while its
    // `constraints` list is to name the joint once.
    auto fills = [this](phys::RI_Body* b) {
        phys::RI_Body* roles[4];
        const int32_t n = ri_roles(roles);
        int32_t count = 0;
        for (int32_t i = 0; i < n; ++i) count += roles[i] == b ? 1 : 0;
        return count;
    };
    const bool live = space && active;
    // The role is emptied before counting, so a count of 0 means that no other role still holds
    // the old body. If it fills roles 1 and 2 and is replaced in role 1, the count is 1 and its
    // link stays. The local reference keeps the body alive until it has been unlinked and woken.
    core::Ref<phys::RI_Body> old = std::move(role);
    role = nullptr;
    if (old) {
        if (space && fills(old.get()) == 0) {
            old->constraints->remove(this);
            old->constraintsChanged();
        }
        if (live) old->wake();
    }
    role = core::Ref<phys::RI_Body>(body);
    // Counted after the assignment, so 1 means that this role is the body's only one and the link
    // is new; at 2 it was linked already.
    if (space && body && fills(body) == 1) {
        body->constraints->add(this);
        body->constraintsChanged();
    }
    if (live) {
        wake();
        if (body) body->wake();
    }
}

// Keeps the public joint alive while the joint is in a space or a compound, even if the program
// drops its own references. It must run again after either membership changes, or the reference
// would be missing or kept too long.
void RI_Constraint::ri_holdOuter() {
    if ((space || compound) && outer) {
        if (ri_held.get() != outer) ri_held = core::Ref<rigid::constraint::Constraint>(outer);
        return;
    }
    // Dropping this reference may destroy the public joint and this record with it. It is
    // therefore moved to a local, which is released on return, after the last access to a member.
    core::Ref<rigid::constraint::Constraint> last = std::move(ri_held);
    ri_held = nullptr;
}

void RI_Constraint::wake() {
    if (space) space->wake_constraint(this);
}

// Copying.

core::Ref<rigid::constraint::Constraint> RI_Constraint::copy(CopyTable*, CopyTable*) { return nullptr; }

// Copies settings and callback types but no bodies; those are bound by the concrete joint's
// `copy`. Values are read through the public joint, so `outer` must be set.
void RI_Constraint::copyto(rigid::constraint::Constraint* ret) {
    rigid::constraint::Constraint& me = *outer;
    // Through the copy's own view, as its list's adder would (a type it has
    // already, such as ANY_CONSTRAINT, goes in once).
    (void)ret->get_cbTypes();
    for (auto* node = cbTypes->head; node; node = node->next) ret->ri_inner->insert_cbtype(node->elt.get());
    ret->set_removeOnBreak(me.get_removeOnBreak());
    ret->set_breakUnderError(me.get_breakUnderError());
    ret->set_breakUnderForce(me.get_breakUnderForce());
    ret->set_maxError(me.get_maxError());
    ret->set_maxForce(me.get_maxForce());
    ret->set_damping(me.get_damping());
    ret->set_frequency(me.get_frequency());
    ret->set_stiff(me.get_stiff());
    ret->set_ignore(me.get_ignore());
    ret->set_active(me.get_active());
}

void RI_Constraint::bindCopyRole(phys::RI_Body* source, CopyTable* dict, CopyTable* todo,
                                 const core::Ref<rigid::constraint::Constraint>& keep,
                                 void (*assign)(rigid::constraint::Constraint*, phys::RI_Body*)) {
    if (!dict || !source) return;
    for (const auto& entry : *dict) {
        if (entry->id != source->id) continue;
        if (entry->bc) {
            assign(keep.get(), entry->bc->ri_inner.get());
            return;
        }
        break;
    }
    // The lambda holds its own reference to the copied joint, so the joint outlives this call
    // until the queued assignment is done. A null body copy empties the role.
    todo->push_back(RI_CopyHelper::todo(source->id, [keep, assign](const core::Ref<rigid::phys::Body>& bc) {
        assign(keep.get(), bc ? bc->ri_inner.get() : nullptr);
    }));
}

// Checks.

std::string RI_Constraint::bodyText(phys::RI_Body* b) { return b->wrapper()->toString(); }

namespace {

// Builds text such as " (body1=A, body2=B)", numbering from 1. Each body must be non-null.
std::string constraintBodyNames(phys::RI_Body* const* bodies, int32_t count) {
    std::string s = " (";
    for (int32_t i = 0; i < count; ++i) {
        if (i) s += ", ";
        s += "body" + std::to_string(i + 1) + "=" + bodies[i]->wrapper()->toString();
    }
    return s + ")";
}

}  // namespace

void RI_Constraint::checkBodiesInSpace(phys::RI_Body* const* bodies, int32_t count, bool named) const {
    for (int32_t i = 0; i < count; ++i) {
        // The first body is compared with the joint's own space and the others with the first
        // body's, which together ties every body to the joint's space.
        if (bodies[i]->space != (i == 0 ? space : bodies[0]->space))
            throw core::Error(
                "Error: Constraints must have each body within the same space to which the constraint has been "
                "assigned" +
                (named ? constraintBodyNames(bodies, count) : std::string()));
    }
}

// One dynamic body is enough, and the first found ends the search. Without any, the solver would
// have nothing it could move.
void RI_Constraint::checkSomeDynamic(phys::RI_Body* const* bodies, int32_t count, bool named) {
    for (int32_t i = 0; i < count; ++i)
        if (bodies[i]->type == util::RI_Flags::id_BodyType_DYNAMIC) return;
    throw core::Error("Error: Constraints cannot have both bodies non-dynamic" +
                      (named ? constraintBodyNames(bodies, count) : std::string()));
}

// Anchor views.

void RI_Constraint::setupAnchorView(core::Ref<rigid::geom::Vec2>& view, double x, double y,
                                    util::RI_Fn<void(geom::RI_Vec2*)> onWrite, util::RI_Fn<void()> onRead) {
    // The view shows an anchor that is stored as plain numbers in the joint. The two hooks connect
    // them: `onRead` can refresh the view before its coordinates are used, and `onWrite` passes a
    // program's change back to the joint.
    view = geom::RI_Vec2::takePublic(x, y, false);
    geom::RI_Vec2& t = *view->ri_inner;
    t.weak = false;
    t._inuse = true;
    t._validate = onRead;
    t._invalidate = onWrite;
}

// Writes the inner fields directly, so that refreshing the view does not run its write hook and
// count as a change by the program.
void RI_Constraint::showAnchor(const core::Ref<rigid::geom::Vec2>& view, double x, double y) {
    view->ri_inner->x = x;
    view->ri_inner->y = y;
}

void RI_Constraint::takeAnchor(const geom::RI_Vec2* v, double& x, double& y, const char* name) {
    // Checked before anything is stored, so an error thrown here leaves the anchor as it was.
    immutable_midstep(name);
    x = v->x;
    y = v->y;
    wake();
}

// Turns the exception of `validate` into text: an empty string means that the joint passed. Only
// `core::Error` is caught; other exceptions go on to the caller.
std::string RI_Constraint::ri_unfit() {
    try {
        validate();
    } catch (const core::Error& e) {
        return e.message();
    }
    return {};
}

}  // namespace rigid_impl::constraint
