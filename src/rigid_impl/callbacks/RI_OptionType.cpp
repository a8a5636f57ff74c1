/*
 * Decides whether an object's callback types satisfy a listener's option, and edits the two type
 * lists behind that decision. Queries merge a sorted list against `includes` or `excludes` in one
 * pass, which is why insertion here keeps id order. Edits, be they one type, a carried collection
 * or a whole other option, funnel into `append_type`. That either changes the lists itself or
 * hands the change to `handler`, whose owner then applies it through `effect_change`.
 */
#include "rigid_impl/callbacks/RI_OptionType.h"

#include "core/Record.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/OptionType.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/util/RI_ListView.h"

namespace rigid_impl::callbacks {

RI_OptionType::RI_OptionType()
    : includes(core::make<util::RIList_RI_CbType>()), excludes(core::make<util::RIList_RI_CbType>()) {}

RI_OptionType::~RI_OptionType() = default;

// The `true` asks for the immutable form of the view, so that a program cannot edit the list
// behind `append_type` and its handler.
void RI_OptionType::setup_includes() { wrap_includes = util::RI_CbTypeList::get(includes, true); }

void RI_OptionType::setup_excludes() { wrap_excludes = util::RI_CbTypeList::get(excludes, true); }

bool RI_OptionType::excluded(const util::RIList_RI_CbType* list) const noexcept {
    return nonemptyintersection(list, excludes.get());
}

bool RI_OptionType::included(const util::RIList_RI_CbType* list) const noexcept {
    return nonemptyintersection(list, includes.get());
}

// Exclusion wins: an object carrying one included and one excluded type is not compatible. With
// `includes` empty nothing is compatible, because an empty list shares no type with another.
bool RI_OptionType::compatible(const util::RIList_RI_CbType* list) const noexcept {
    return included(list) && !excluded(list);
}

bool RI_OptionType::nonemptyintersection(const util::RIList_RI_CbType* xs, const util::RIList_RI_CbType* ys) noexcept {
    const util::RINode_RI_CbType* x = xs->head;
    const util::RINode_RI_CbType* y = ys->head;
    // Trace with ids 2, 5 against 3, 5: 2 is behind 3, so xs moves to 5; 3 is behind 5, so ys
    // moves to 5; the same type on both sides answers true. An unsorted list could step past a
    // match.
    while (x && y) {
        if (x->elt == y->elt) return true;
        // Equal ids of distinct types move on in xs.
        if (y->elt->id < x->elt->id)
            y = y->next;
        else
            x = x->next;
    }
    return false;
}

// `pre` ends on the last node whose id is not above the new one, or stays null to insert at the
// head. With ids 2, 5, 9 a new 5 goes between 5 and 9. Duplicates are not looked for here;
// `append_type` has done that.
void RI_OptionType::insertSorted(util::RIList_RI_CbType& list, RI_CbType* t) {
    util::RINode_RI_CbType* pre = nullptr;
    for (auto* n = list.head; n && n->elt->id <= t->id; n = n->next) pre = n;
    list.insert(pre, t);
}

// The flags are the ones `append_type` gives to `handler`: `included` names the list that changes,
// not the outcome for the type. So (t, false, false) takes t out of `excludes` and does not
// include it.
void RI_OptionType::effect_change(RI_CbType* t, bool included, bool added) {
    util::RIList_RI_CbType& target = included ? *includes : *excludes;
    if (added)
        insertSorted(target, t);
    else
        target.remove(t);
}

void RI_OptionType::append_type(const util::RIList_RI_CbType* target, RI_CbType* t) {
    // The target is recognised by pointer, so it must be this option's own list; the `includes` of
    // another option would count as a request to exclude.
    const bool including = target == includes.get();
    util::RIList_RI_CbType& same = including ? *includes : *excludes;
    util::RIList_RI_CbType& other = including ? *excludes : *includes;
    if (same.has(t)) return;
    // A type in the other list only leaves it: including an excluded type
    // cancels the exclusion, and excluding an included one the inclusion.
    if (other.has(t)) {
        // The flag is inverted because the change happens in the opposite list: including a type
        // that is excluded reports (t, false, false), a removal from `excludes`.
        if (handler)
            handler(t, !including, false);
        else
            other.remove(t);
        return;
    }
    if (handler)
        handler(t, including, true);
    else
        insertSorted(same, t);
}

RI_OptionType* RI_OptionType::set(RI_OptionType* o) {
    // Setting an option to itself must stop here, since the loops below would empty the very lists
    // they are then to copy from.
    if (o == this) return this;
    // Each step goes through `append_type`, so that an owning listener in a
    // world follows every entry; each call takes the first entry out.
    while (includes->head) append_type(excludes.get(), includes->head->elt.get());
    while (excludes->head) append_type(includes.get(), excludes->head->elt.get());
    // Both lists are empty by now, so no entry can cancel one of the opposite kind, and each is
    // added as it stands in `o`.
    for (auto* n = o->excludes->head; n; n = n->next) append_type(excludes.get(), n->elt.get());
    for (auto* n = o->includes->head; n; n = n->next) append_type(includes.get(), n->elt.get());
    return this;
}

void RI_OptionType::append(const util::RIList_RI_CbType* target, const core::Value& v) {
    core::Object* object = v.objectPtr();
    if (!object) return;
    if (auto* type = dynamic_cast<rigid::callbacks::CbType*>(object)) {
        append_type(target, type->ri_inner.get());
    } else if (auto* list = dynamic_cast<rigid::callbacks::CbTypeList*>(object)) {
        // Read in list order through the list's own iterator; hold the list,
        // which a listener's change may reach.
        core::Ref<rigid::callbacks::CbTypeList> keep(list);
        // Each element goes through `append_type` singly, so one that stands in the opposite list
        // cancels there while its neighbours are added.
        for (auto it = list->iterator(); it->hasNext();) append_type(target, it->next()->ri_inner.get());
    } else if (auto* array = dynamic_cast<core::Array*>(object)) {
        core::Ref<core::Array> keep(array);
        for (int32_t i = 0; i < array->length(); ++i) {
            // An element that is no callback type has no twin to include.
            core::Ref<rigid::callbacks::CbType> type = array->get(i).as<rigid::callbacks::CbType>();
            if (type) append_type(target, type->ri_inner.get());
        }
    }
}

// A public option passed in is shared, not copied, so later edits to it reach each listener that
// was given it. Another non-null value goes through `including`, and one that carries no callback
// type leaves the new option empty.
core::Ref<rigid::callbacks::OptionType> RI_OptionType::argument(const core::Value& v) {
    if (v.isNull()) return core::make<rigid::callbacks::OptionType>();
    if (auto option = v.as<rigid::callbacks::OptionType>()) return option;
    auto made = core::make<rigid::callbacks::OptionType>();
    made->including(v);
    return made;
}

core::Ref<rigid::callbacks::OptionType> RI_OptionType::wrapper() {
    if (outer) return core::Ref<rigid::callbacks::OptionType>(outer);
    return core::make<rigid::callbacks::OptionType>(this);
}

}  // namespace rigid_impl::callbacks

CORE_DEFINE_CLASS(rigid_impl::callbacks::RI_OptionType, "rigid_impl.callbacks.RI_OptionType", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::callbacks::RI_OptionType;
                      // `outer` is a raw back pointer, so it is exposed as a computed property
                      // that wraps it in a value, while the counted references below are
                      // registered as plain fields.
                      c.property("outer", [](core::Object& o) { return core::Value(static_cast<T&>(o).outer); });
                      c.field("includes", &T::includes);
                      c.field("excludes", &T::excludes);
                      c.field("wrap_includes", &T::wrap_includes);
                      c.field("wrap_excludes", &T::wrap_excludes);
                      c.function("setup_includes", &T::setup_includes);
                      c.function("setup_excludes", &T::setup_excludes);
                      c.function("excluded", &T::excluded);
                      c.function("included", &T::included);
                      c.function("compatible", &T::compatible);
                      c.function("effect_change", &T::effect_change);
                      c.function("append_type", &T::append_type);
                      c.function("set", &T::set);
                      c.function("append", &T::append);
                  })
