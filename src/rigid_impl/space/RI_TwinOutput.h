#pragma once
// Where a broadphase's twin queries (RI_Broadphase::shapeTwinsInAABB and
// bodyTwinsInAABB) put what they find: at the end of the caller's internal
// list, in the order found, a body only once. Its nodes come from the node
// pool, so a caller that empties and reuses its list allocates nothing once
// the pool is warm.

#include "../phys/RI_Body.h"
#include "../util/RIList.h"

namespace rigid_impl::space {

template <class E>
class RI_TwinOutput {
public:
    explicit RI_TwinOutput(util::RIList<E>& list) noexcept : _list(list), _startedEmpty(!list.head), _tail(list.head) {
        while (_tail && _tail->next) _tail = _tail->next;
    }

    void add(E* twin) { _tail = _list.insert(_tail, twin); }

    // Adds the body of a shape found unless the list holds it. A query meets
    // each shape once, so a body with no other shape cannot be in a list
    // that started empty, and the search of the list is spared.
    void addBodyOnce(phys::RI_Body* body) {
        const util::RINode_RI_Shape* first = body->shapes ? body->shapes->head : nullptr;
        const bool onlyShape = first && !first->next;
        if ((_startedEmpty && onlyShape) || !_list.has(body)) add(body);
    }

private:
    util::RIList<E>& _list;
    bool _startedEmpty;
    util::RINode<E>* _tail;
};

}  // namespace rigid_impl::space
