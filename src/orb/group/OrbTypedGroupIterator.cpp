/*
 * Steps through the list with one cursor that hasNext and next share. hasNext moves it to the next
 * entry that passes and leaves it there, so asking again runs the filter on the same entry. next
 * calls hasNext itself, then yields that entry and moves past it.
 */
#include "orb/group/OrbTypedGroupIterator.h"

namespace orb::group {

OrbTypedGroupIterator::OrbTypedGroupIterator(const std::vector<core::Ref<OrbBasic>>& groupMembers, Filter filter,
                                             core::Ref<core::Object> owner)
    : _groupMembers(&groupMembers),
      _filter(std::move(filter)),
      _length(static_cast<int32_t>(groupMembers.size())),
      _owner(std::move(owner)) {}

OrbBasic* OrbTypedGroupIterator::entryAt(int32_t index) const {
    // The list may have shrunk since the iterator was made.
    return static_cast<size_t>(index) < _groupMembers->size() ? (*_groupMembers)[static_cast<size_t>(index)].get()
                                                              : nullptr;
}

bool OrbTypedGroupIterator::hasNext() {
    // With slots null, A, B and a filter that rejects A, the cursor goes from 0 to 2 and stays on
    // B.
    while (_cursor < _length) {
        OrbBasic* entry = entryAt(_cursor);
        if (entry && (!_filter || _filter(entry))) break;
        ++_cursor;
    }
    return _cursor < _length;
}

core::Ref<OrbBasic> OrbTypedGroupIterator::next() {
    if (!hasNext()) return nullptr;
    return core::Ref<OrbBasic>(entryAt(_cursor++));
}

CORE_DEFINE_CLASS(OrbTypedGroupIterator, "orb.group.OrbTypedGroupIterator", core::Object, [](core::ClassInfo& c) {
    c.function("next", &OrbTypedGroupIterator::next);
    c.function("hasNext", &OrbTypedGroupIterator::hasNext);
})

}  // namespace orb::group
