#include "rigid/geom/VertexSource.h"

namespace rigid::geom {

void releaseWeakVertices(const core::Value& source) {
    if (auto array = source.as<core::Array>()) {
        for (int32_t i = 0; i < array->length();) {
            core::Ref<Vec2> v = array->get(i).as<Vec2>();
            if (v && v->ri_inner && v->ri_inner->weak) {
                Vec2::releaseWeak(v);
                array->items.erase(array->items.begin() + i);
            } else {
                ++i;
            }
        }
        return;
    }
    auto list = source.as<Vec2List>();
    if (!list) return;
    // The list's own refresh first; then its internal list directly (no
    // removal hook runs). A polygon's vertex views keep their vectors in the
    // polygon's ring, so nothing is found in them.
    auto& view = *list->ri_inner;
    if (view._validate) view._validate();
    auto& inner = *view.inner;
    rigid_impl::util::RINode_RI_Vec2* pre = nullptr;
    for (auto* node = inner.head; node;) {
        rigid_impl::geom::RI_Vec2* twin = node->elt.get();
        if (!twin->weak) {
            pre = node;
            node = node->next;
            continue;
        }
        core::Ref<Vec2> v(twin->outer);
        node = inner.erase(pre);
        if (v) Vec2::releaseWeak(v);
    }
}

}  // namespace rigid::geom
