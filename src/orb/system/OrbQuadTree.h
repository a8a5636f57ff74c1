#pragma once
// The quad tree of one overlap query (OrbG::overlap and OrbG::collide): built
// over the world bounds, loaded with one or two sets of objects, executed
// and destroyed within the query.
//
// Each node keeps two lists (A and B, one per set) of the objects that cover
// it or one of its ancestors, or that were placed there because it is too
// small to split; objects go down into the quadrant they lie strictly inside,
// or into every quadrant they touch. execute compares, in every node, each
// object of list A with the rest of list A (one set) or with all of list B
// (two sets), by the boxes they swept over in this step.
//
// Nodes and list nodes come from free lists of their own and go back there
// in destroy, so a repeated query allocates nothing once the lists are warm.
// The working state of a query is static: one query at a time (a callback
// that starts another query is refused, see OrbG::overlap).

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/OrbBasic.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/OrbRect.h"

namespace orb {
class OrbObject;
}

namespace orb::system {

class OrbList;

class OrbQuadTree : public util::OrbRect {
    CORE_CLASS(OrbQuadTree)
public:
    // Called with each overlapping pair: process decides (and may act), and
    // notify hears of the pairs it accepted (all of them without process).
    using NotifyCallback = util::FunctionValue<void(OrbBasic*, OrbBasic*)>;
    using ProcessCallback = util::FunctionValue<bool(OrbBasic*, OrbBasic*)>;

    static constexpr int32_t A_LIST = 0;
    static constexpr int32_t B_LIST = 1;

    explicit OrbQuadTree(double x = 0, double y = 0, double width = 0, double height = 0,
                         OrbQuadTree* parent = nullptr);

    bool exists = false;
    bool _canSubdivide = false;
    core::Ref<OrbList> _headA;
    core::Ref<OrbList> _tailA;
    core::Ref<OrbList> _headB;
    core::Ref<OrbList> _tailB;
    core::Ref<OrbQuadTree> _northWestTree;
    core::Ref<OrbQuadTree> _northEastTree;
    core::Ref<OrbQuadTree> _southEastTree;
    core::Ref<OrbQuadTree> _southWestTree;
    double _leftEdge = 0;
    double _rightEdge = 0;
    double _topEdge = 0;
    double _bottomEdge = 0;
    double _halfWidth = 0;
    double _halfHeight = 0;
    double _midpointX = 0;
    double _midpointY = 0;
    // The free list's link.
    core::Ref<OrbQuadTree> next;

    // Subdivisions across the world; below 1 counts as 1.
    static int32_t divisions;
    // A node whose width and height are both at most this does not split;
    // set by each root from its size, at least 1.
    static int32_t _min;
    static int32_t _list;
    static bool _useBothLists;
    static core::Ref<OrbObject> _object;
    static double _objectLeftEdge;
    static double _objectTopEdge;
    static double _objectRightEdge;
    static double _objectBottomEdge;
    static core::Ref<OrbList> _iterator;
    static double _objectHullX;
    static double _objectHullY;
    static double _objectHullWidth;
    static double _objectHullHeight;
    static double _checkObjectHullX;
    static double _checkObjectHullY;
    static double _checkObjectHullWidth;
    static double _checkObjectHullHeight;
    static ProcessCallback _processingCallback;
    static NotifyCallback _notifyCallback;
    static core::Ref<OrbQuadTree> _cachedTreesHead;
    static int32_t _NUM_CACHED_QUAD_TREES;

    // A node over the rectangle, from the free list when there is one.
    static core::Ref<OrbQuadTree> recycle(double x, double y, double width, double height,
                                          OrbQuadTree* parent = nullptr);
    static void clearCache();

    // A child copies its parent's lists; a root sets _min from its size.
    virtual void reset(double x, double y, double width, double height, OrbQuadTree* parent = nullptr);
    // With no second set the first is tested against itself.
    virtual void load(OrbBasic* objectOrGroup1, OrbBasic* objectOrGroup2 = nullptr,
                      const NotifyCallback& notifyCallback = nullptr, const ProcessCallback& processCallback = nullptr);
    // Places an object, or every existing member of a group (nested groups
    // too, each once), into the list. Objects that do not exist or accept no
    // collision are left out. Anything that is neither a group nor an
    // object raises core::Error("Invalid Cast").
    virtual void add(OrbBasic* objectOrGroup, int32_t list);
    virtual void addObject();
    virtual void addToList();
    // True when any pair overlapped and was accepted.
    virtual bool execute();
    virtual bool overlapNode();
    // Gives back the node, its lists and its children.
    void destroy() override;

private:
    void placeObject(OrbObject& object);
    OrbQuadTree& quadrant(core::Ref<OrbQuadTree>& slot, double x, double y);
};

}  // namespace orb::system
