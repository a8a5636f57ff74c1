#pragma once
// Walks a group's member list, skipping null slots and, with a filter, the
// entries it rejects. The list is read live, so slot changes after the
// iterator was made are seen; entries at or past the list's size at creation
// are never yielded. The iterator keeps the list's owner alive.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbBasic.h"
#include "orb/util/FunctionValue.h"

namespace orb::group {

class OrbTypedGroupIterator : public core::Object {
    CORE_CLASS(OrbTypedGroupIterator)
public:
    using Filter = util::FunctionValue<bool(OrbBasic*)>;

    OrbTypedGroupIterator(const std::vector<core::Ref<OrbBasic>>& groupMembers, Filter filter = nullptr,
                          core::Ref<core::Object> owner = nullptr);

    const std::vector<core::Ref<OrbBasic>>* _groupMembers;
    Filter _filter;
    int32_t _cursor = 0;
    int32_t _length;

    // The next entry, or null when there is none.
    virtual core::Ref<OrbBasic> next();
    virtual bool hasNext();

private:
    OrbBasic* entryAt(int32_t index) const;

    core::Ref<core::Object> _owner;
};

}  // namespace orb::group
