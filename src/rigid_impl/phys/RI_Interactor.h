#pragma once
// The internal base of everything that takes part in an interaction: shapes,
// bodies and compounds (RI_Shape, RI_Body, RI_Compound).
//
// It carries what the three share: a unique id from the one interactor
// sequence, the user's data record, the interaction group, and the callback
// types (tags) kept in ascending id order. While the interactor is in a
// space it also holds that space's interned set of its types (`cbSet`), and
// every change of its types or group runs in the order release, change, take
// again, wake, so that the space's callback bookkeeping follows (through
// RI_WorldSeam).
//
// Exactly one of `ishape`, `ibody`, `icompound` is set, to the record itself:
// both the kind and a typed self-reference.
//
// Ownership: the interactor owns its lists `cbsets` and `cbTypes` and the
// public view of its types (`wrap_cbTypes`, whose hooks it clears when it
// goes); `group`, the types and `cbSet` are shared records. `userData`, made
// on the program's first read, comes from and goes back to
// util::RI_UserDataPool. `outer_i` is a back pointer to the public facade,
// cleared by the facade's destructor.
//
// While in a space the interactor is listed by its group, each of its types
// and its callback set, lists that can hold a whole world. It remembers its
// node in each (raw; the lists own the nodes) so that it leaves them without
// a walk: `groupNode` and `cbSetNode`, set by the group's and the set's
// addInteractor and cleared by their remInteractor, and for each type the
// `twin` of the type's node in `cbTypes`, set and cleared where the
// interactor joins and leaves that type's list (here, and the type's own
// addInteractor and remInteractor).

#include <cstdint>

#include "../callbacks/RI_CbSet.h"
#include "../dynamics/RI_InteractionGroup.h"
#include "../util/RIList.h"
#include "../util/RI_PublicSeams.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::space {
class RI_Space;
}

namespace rigid_impl::phys {

class RI_Body;
class RI_Compound;

class RI_Interactor : public core::Object {
public:
    RI_Interactor();
    ~RI_Interactor() override;

    rigid::phys::Interactor* outer_i = nullptr;
    int32_t id;
    core::Ref<core::Record> userData;
    shape::RI_Shape* ishape = nullptr;
    RI_Body* ibody = nullptr;
    RI_Compound* icompound = nullptr;
    core::Ref<util::RIList_RI_CallbackSet> cbsets;
    core::Ref<dynamics::RI_InteractionGroup> group;
    core::Ref<util::RIList_RI_CbType> cbTypes;
    core::Ref<callbacks::RI_CbSet> cbSet;
    util::RINode_RI_Interactor* groupNode = nullptr;
    util::RINode_RI_Interactor* cbSetNode = nullptr;
    core::Ref<rigid::callbacks::CbTypeList> wrap_cbTypes;

    bool isShape() const noexcept { return ishape != nullptr; }
    bool isBody() const noexcept { return ibody != nullptr; }
    bool isCompound() const noexcept { return icompound != nullptr; }

    // Membership hooks, run by the kinds' own added/removed operations.
    void iaddedToSpace_();
    void iremovedFromSpace_();
    // Wakes the interactor in its space; nothing out of a space.
    void wake();
    // The space of a shape's body, a body or a compound; null out of a space.
    space::RI_Space* getSpace() const;

    void setupcbTypes();
    void wrap_cbTypes_subber(rigid::callbacks::CbType* cb);
    bool wrap_cbTypes_adder(rigid::callbacks::CbType* cb);
    void insert_cbtype(callbacks::RI_CbType* cb);
    void alloc_cbSet();
    void dealloc_cbSet();
    void setGroup(dynamics::RI_InteractionGroup* g);
    // Every write of `group` goes through here, which keeps the shape's or
    // the body's flag of holding none (shape::RI_Shape::ungrouped,
    // RI_Body::ungrouped) with it.
    void putGroup(core::Ref<dynamics::RI_InteractionGroup> g);
    // The mid-step guard of public setters; it never refuses a change.
    void immutable_midstep(const char* name);
    dynamics::RI_InteractionGroup* lookup_group() const;
    // Copies group, callback types and user data onto a copy's facade.
    void copyto(rigid::phys::Interactor* ret);

    // The public object of the interactor: its facade, or a new one of its
    // kind bound to it when the program let go of the facade.
    core::Ref<rigid::phys::Interactor> wrapper();

    // The callback set of a pair of interactors, or null.
    static space::RI_CallbackSet* get(const RI_Interactor* i1, const RI_Interactor* i2);

    // Orders a callback's two interactors for a listener: cb's int1 is the one
    // matching the listener's first option, when both match as given, else
    // the two are swapped. The world's types (the pair's callback set, the
    // listener with its two option types and the callback) meet here only
    // through their fields, so this is instantiated by the world's code.
    template <class Set, class Listener, class Callback>
    static void int_callback(Set* set, Listener* x, Callback* cb) {
        RI_Interactor* o1 = set->int1;
        RI_Interactor* o2 = set->int2;
        auto matches = [](RI_Interactor* o, auto* options) {
            return options->nonemptyintersection(o->cbTypes.get(), options->includes.get()) &&
                   !options->nonemptyintersection(o->cbTypes.get(), options->excludes.get());
        };
        // The callback's fields may be raw or strong (a queued record keeps
        // its interactors alive).
        using Field = decltype(cb->int1);
        if (matches(o1, x->options1.get()) && matches(o2, x->options2.get())) {
            cb->int1 = Field(o1);
            cb->int2 = Field(o2);
        } else {
            cb->int1 = Field(o2);
            cb->int2 = Field(o1);
        }
    }

    // A shallow copy of a user-data record: a new record with the same fields.
    static core::Ref<core::Record> copyUserData(const core::Record& data);
};

}  // namespace rigid_impl::phys
