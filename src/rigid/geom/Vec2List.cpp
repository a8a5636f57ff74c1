/*
 * Refreshes, searches, empties, walks and copies a list of public vectors, going through the
 * virtual ri_vm and ri_gl so that a subclass's own refresh takes effect.
 */
#include "rigid/geom/Vec2List.h"

#include "rigid_impl/util/RI_Facade.h"

namespace rigid::geom {

int32_t Vec2List::ri_gl() { return TypedList::get_length(); }

void Vec2List::ri_vm() { view().valmod(); }

bool Vec2List::has(const ElementRef& v) {
    ri_vm();
    return view().inner->has(twinOf(v, "has"));
}

// Takes the elements out one at a time through pop or shift, as the reverse flag selects. empty()
// refreshes the length before each removal.
void Vec2List::clear() {
    const bool reversed = view().reverse_flag;
    while (!empty()) {
        if (reversed)
            pop();
        else
            shift();
    }
}

core::Ref<Vec2Iterator> Vec2List::iterator() {
    ri_vm();
    return Vec2Iterator::get(this);
}

core::Ref<Vec2List> Vec2List::copy(bool deep) {
    auto result = core::make<Vec2List>();
    for (auto it = iterator(); it->hasNext();) {
        ElementRef v = it->next();
        result->push(deep ? v->copy(false) : v);
    }
    return result;
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::Vec2List, "rigid.geom.Vec2List", core::Object)
CORE_DEFINE_CLASS(rigid::geom::Vec2Iterator, "rigid.geom.Vec2Iterator", core::Object)
RI_FACADE_MAKER(rigid::geom::Vec2List)
