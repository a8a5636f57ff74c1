#pragma once
// The quad tree of the overlap queries. This holds what the registry needs
// of it: a tree over a rectangle taken from a free list, loaded with two
// objects or groups and two callbacks, executed and given back. It finds no
// overlapping pair yet.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbBasic.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/OrbRect.h"

namespace orb::system {

class OrbQuadTree : public util::OrbRect {
    CORE_CLASS(OrbQuadTree)
public:
    // Called with each overlapping pair: notify after process accepted it.
    using NotifyCallback = util::FunctionValue<void(OrbBasic*, OrbBasic*)>;
    using ProcessCallback = util::FunctionValue<bool(OrbBasic*, OrbBasic*)>;

    OrbQuadTree() = default;

    // How finely new trees subdivide.
    static int32_t divisions;

    // A tree over the rectangle, from the free list when one is there.
    static core::Ref<OrbQuadTree> recycle(double x, double y, double width, double height,
                                          OrbQuadTree* parent = nullptr);

    // With objectOrGroup2 null, the first is tested against itself.
    virtual void load(OrbBasic* objectOrGroup1, OrbBasic* objectOrGroup2 = nullptr, NotifyCallback notify = nullptr,
                      ProcessCallback process = nullptr);
    // True when at least one pair overlapped and was accepted.
    virtual bool execute() { return false; }
    // Gives the tree back to the free list.
    void destroy() override;

private:
    static std::vector<core::Ref<OrbQuadTree>> _freeList;

    core::Ref<OrbBasic> _objects1;
    core::Ref<OrbBasic> _objects2;
    NotifyCallback _notify;
    ProcessCallback _process;
};

}  // namespace orb::system
