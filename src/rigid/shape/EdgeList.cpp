/*
 * Gives the edge list its own indexing, which maps a public index to an internal edge when the
 * view is reversed, and refuses edges that have no internal record.
 */
#include "rigid/shape/EdgeList.h"

#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid_impl/util/RI_Facade.h"

namespace rigid::shape {

rigid_impl::shape::RI_Edge* EdgeListTraits::toInternal(Edge* e) {
    if (!e->ri_inner) throw core::Error("Error: This Edge was not made by a polygon and belongs to none");
    return e->ri_inner.get();
}

EdgeList::ElementRef EdgeList::at(int32_t index) {
    View& v = view();
    // The view is brought up to date before the length is read, so the bounds test uses the
    // current count.
    v.valmod();
    const int32_t n = get_length();
    if (index < 0 || index >= n)
        throw core::Error("Error: Index " + core::formatInt(index) + " is out of bounds of EdgeList of length " +
                          core::formatInt(n));
    int32_t i = index;
    // The last edge stays last; the others run backwards.
    if (v.reverse_flag && i != n - 1) i = n - 2 - i;
    return cursorTo(i)->elt->wrapper();
}

}  // namespace rigid::shape

CORE_DEFINE_CLASS(rigid::shape::EdgeList, "rigid.shape.EdgeList", core::Object)
CORE_DEFINE_CLASS(rigid::shape::EdgeIterator, "rigid.shape.EdgeIterator", core::Object)
RI_FACADE_MAKER(rigid::shape::EdgeList)
