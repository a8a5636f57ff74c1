#include "orb/system/OrbQuadTree.h"

namespace orb::system {

int32_t OrbQuadTree::divisions = 6;
std::vector<core::Ref<OrbQuadTree>> OrbQuadTree::_freeList;

core::Ref<OrbQuadTree> OrbQuadTree::recycle(double x, double y, double width, double height, OrbQuadTree* parent) {
    (void)parent;
    core::Ref<OrbQuadTree> tree;
    if (_freeList.empty()) {
        tree = core::make<OrbQuadTree>();
    } else {
        tree = std::move(_freeList.back());
        _freeList.pop_back();
    }
    tree->set(x, y, width, height);
    return tree;
}

void OrbQuadTree::load(OrbBasic* objectOrGroup1, OrbBasic* objectOrGroup2, NotifyCallback notify,
                       ProcessCallback process) {
    _objects1 = core::Ref<OrbBasic>(objectOrGroup1);
    _objects2 = core::Ref<OrbBasic>(objectOrGroup2);
    _notify = std::move(notify);
    _process = std::move(process);
}

void OrbQuadTree::destroy() {
    _objects1 = nullptr;
    _objects2 = nullptr;
    _notify = nullptr;
    _process = nullptr;
    _freeList.emplace_back(this);
}

CORE_DEFINE_CLASS(OrbQuadTree, "orb.system.OrbQuadTree", util::OrbRect)

}  // namespace orb::system
