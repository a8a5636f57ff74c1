#pragma once
// A node of the singly linked lists in which a quad tree keeps the objects of
// one query. Nodes are recycled through a free list of their own, so that a
// query allocates none once the list is warm: recycle takes one, destroy
// gives back a node and the whole chain after it. A node is owned by what
// links it (the tree's head, the node before it, or the free list).

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"

namespace orb {
class OrbObject;
}

namespace orb::system {

class OrbList : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbList)
public:
    OrbList() = default;

    core::Ref<OrbObject> object;
    // The following node; in the free list, the next free node.
    core::Ref<OrbList> next;
    // True while the node is in use.
    bool exists = true;

    // Head of the free list and its length.
    static core::Ref<OrbList> _cachedListsHead;
    static int32_t _NUM_CACHED_ORB_LIST;

    // A node from the free list (or a new one) with no object and no next.
    static core::Ref<OrbList> recycle();
    // Empties the free list.
    static void clearCache();

    // Gives this node and every node after it back to the free list (once:
    // a node already given back is left alone).
    void destroy() override;
};

}  // namespace orb::system
