#include "orb/system/OrbList.h"

#include "orb/OrbObject.h"

namespace orb::system {

core::Ref<OrbList> OrbList::_cachedListsHead;
int32_t OrbList::_NUM_CACHED_ORB_LIST = 0;

core::Ref<OrbList> OrbList::recycle() {
    if (!_cachedListsHead) return core::make<OrbList>();
    core::Ref<OrbList> node = std::move(_cachedListsHead);
    _cachedListsHead = std::move(node->next);
    --_NUM_CACHED_ORB_LIST;
    node->exists = true;
    return node;
}

void OrbList::clearCache() {
    // Unlinked one by one: a long free list must not unwind recursively.
    core::Ref<OrbList> node = std::move(_cachedListsHead);
    while (node) {
        node->object = nullptr;
        node = std::move(node->next);
    }
    _NUM_CACHED_ORB_LIST = 0;
}

void OrbList::destroy() {
    if (!exists) return;
    // The nodes in use from here on go to the front of the free list in
    // their own order (this node first), as releasing the rest of the chain
    // before this node would leave them; done in a loop, so that a long list
    // never recurses.
    core::Ref<OrbList> self(this);
    OrbList* last = this;
    for (;;) {
        last->object = nullptr;
        last->exists = false;
        ++_NUM_CACHED_ORB_LIST;
        if (!last->next || !last->next->exists) break;
        last = last->next.get();
    }
    last->next = std::move(_cachedListsHead);
    _cachedListsHead = std::move(self);
}

CORE_DEFINE_CLASS(OrbList, "orb.system.OrbList", core::Object, [](core::ClassInfo& c) {
    c.field("object", &OrbList::object);
    c.field("next", &OrbList::next);
    c.field("exists", &OrbList::exists);
    c.function("destroy", &OrbList::destroy);
})

}  // namespace orb::system
