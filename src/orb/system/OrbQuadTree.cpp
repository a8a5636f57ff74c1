/*
 * Sorts objects into a tree of rectangles and reports the pairs whose swept boxes overlap. A root
 * must be made after divisions is set, then loaded, executed and destroyed. While loading, add
 * leaves the target list in _list and placeObject leaves the object and its edges in statics,
 * which addObject and addToList read as they go down the tree. While executing, execute hands each
 * object and its first partner to overlapNode through _object and _iterator. The callbacks are
 * static too, so two trees cannot be in use for different queries at once.
 */
#include "orb/system/OrbQuadTree.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Error.h"
#include "core/Number.h"
#include "orb/OrbObject.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/OrbList.h"

namespace orb::system {

int32_t OrbQuadTree::divisions = 0;
int32_t OrbQuadTree::_min = 0;
int32_t OrbQuadTree::_list = A_LIST;
bool OrbQuadTree::_useBothLists = false;
core::Ref<OrbObject> OrbQuadTree::_object;
double OrbQuadTree::_objectLeftEdge = 0;
double OrbQuadTree::_objectTopEdge = 0;
double OrbQuadTree::_objectRightEdge = 0;
double OrbQuadTree::_objectBottomEdge = 0;
core::Ref<OrbList> OrbQuadTree::_iterator;
double OrbQuadTree::_objectHullX = 0;
double OrbQuadTree::_objectHullY = 0;
double OrbQuadTree::_objectHullWidth = 0;
double OrbQuadTree::_objectHullHeight = 0;
double OrbQuadTree::_checkObjectHullX = 0;
double OrbQuadTree::_checkObjectHullY = 0;
double OrbQuadTree::_checkObjectHullWidth = 0;
double OrbQuadTree::_checkObjectHullHeight = 0;
OrbQuadTree::ProcessCallback OrbQuadTree::_processingCallback;
OrbQuadTree::NotifyCallback OrbQuadTree::_notifyCallback;
core::Ref<OrbQuadTree> OrbQuadTree::_cachedTreesHead;
int32_t OrbQuadTree::_NUM_CACHED_QUAD_TREES = 0;

namespace {

// Appends the object at the list's tail (an empty list's one node takes it).
void append(core::Ref<OrbList>& tail, OrbObject* object) {
    // The tail is a reference to the caller's own, so _tailA or _tailB moves on to the new node
    // while the head stays where it was.
    if (tail->object) {
        core::Ref<OrbList> node = OrbList::recycle();
        tail->next = node;
        tail = std::move(node);
    }
    tail->object = core::Ref<OrbObject>(object);
}

// The copy shares the objects but not the nodes, because the child's list goes on growing apart
// from its parent's.
void copyList(const core::Ref<OrbList>& from, core::Ref<OrbList>& tail) {
    if (!from->object) return;
    for (OrbList* node = from.get(); node; node = node->next.get()) append(tail, node->object.get());
}

// The groups being added, outermost first: a group that holds itself
// (directly or further down) is added once. Kept between queries, so that a
// warm query allocates nothing.
std::vector<const OrbBasic*>& groupsBeingAdded() {
    static std::vector<const OrbBasic*> adding;
    return adding;
}

}  // namespace

OrbQuadTree::OrbQuadTree(double x, double y, double width, double height, OrbQuadTree* parent)
    : util::OrbRect(0, 0, 0, 0) {
    this->x = x;
    this->y = y;
    this->width = width;
    this->height = height;
    // Virtual, but called from a constructor it runs this class's version.
    reset(x, y, width, height, parent);
}

// The parent is read only while reset copies its lists; the node keeps no link to it.
core::Ref<OrbQuadTree> OrbQuadTree::recycle(double x, double y, double width, double height, OrbQuadTree* parent) {
    if (!_cachedTreesHead) return core::make<OrbQuadTree>(x, y, width, height, parent);
    core::Ref<OrbQuadTree> tree = std::move(_cachedTreesHead);
    _cachedTreesHead = std::move(tree->next);
    --_NUM_CACHED_QUAD_TREES;
    tree->reset(x, y, width, height, parent);
    return tree;
}

void OrbQuadTree::clearCache() {
    // Released one at a time, so that a long chain does not unwind through nested destructors.
    // Trees in use are not in this chain.
    core::Ref<OrbQuadTree> tree = std::move(_cachedTreesHead);
    while (tree) tree = std::move(tree->next);
    _NUM_CACHED_QUAD_TREES = 0;
}

void OrbQuadTree::reset(double newX, double newY, double newWidth, double newHeight, OrbQuadTree* parent) {
    exists = true;
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    // Head and tail start as the same node with no object, which is how an empty list looks; the
    // first append fills it instead of linking another.
    _headA = _tailA = OrbList::recycle();
    _headB = _tailB = OrbList::recycle();
    if (parent) {
        copyList(parent->_headA, _tailA);
        copyList(parent->_headB, _tailB);
    } else {
        // No division, or none that would leave a node of a unit or more,
        // would split the world until the numbers run out: a node never
        // splits below one unit.
        const int32_t across = std::max(divisions, 1);
        // Half the average side for one division, less for more: 800 x 600 with 6 divisions gives
        // 1400 / 12, so 116. Nodes then split from 800 x 600 through 400 x 300 and 200 x 150, and
        // stop at 100 x 75. Children keep the value their root set.
        _min = std::max(core::floatToInt(std::floor((width + height) / (2.0 * across))), 1);
    }
    // Must follow the setting of _min above. One side over the limit is enough, so a long thin
    // node goes on splitting until both sides are within it.
    _canSubdivide = width > _min || height > _min;
    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    _leftEdge = x;
    _rightEdge = x + width;
    _halfWidth = width * 0.5;
    _midpointX = _leftEdge + _halfWidth;
    _topEdge = y;
    _bottomEdge = y + height;
    _halfHeight = height * 0.5;
    _midpointY = _topEdge + _halfHeight;
}

void OrbQuadTree::load(OrbBasic* objectOrGroup1, OrbBasic* objectOrGroup2, const NotifyCallback& notifyCallback,
                       const ProcessCallback& processCallback) {
    add(objectOrGroup1, A_LIST);
    if (objectOrGroup2) {
        add(objectOrGroup2, B_LIST);
        _useBothLists = true;
    } else {
        _useBothLists = false;
    }
    // Kept in statics so that overlapNode reaches them from any node; destroy lets them go.
    _notifyCallback = notifyCallback;
    _processingCallback = processCallback;
}

void OrbQuadTree::add(OrbBasic* objectOrGroup, int32_t list) {
    _list = list;
    if (!objectOrGroup) return;
    if (core::Ref<group::OrbTypedGroup<OrbBasic>> members = group::OrbGroup::resolveGroup(*objectOrGroup)) {
        auto& adding = groupsBeingAdded();
        // Looks only at the groups being walked now; a group leaves this list when its walk ends.
        if (std::find(adding.begin(), adding.end(), members.get()) != adding.end()) return;
        adding.push_back(members.get());
        // Takes the group off on every way out, the throw below included; otherwise a stale
        // pointer would stay in the static list and the group would be skipped in later queries.
        struct Leave {
            std::vector<const OrbBasic*>& adding;
            ~Leave() { adding.pop_back(); }
        } leave{adding};
        const int32_t length = members->length;
        for (int32_t i = 0; i < length; ++i) {
            OrbBasic* member = members->memberAt(i);
            if (!member || !member->exists) continue;
            if (group::OrbGroup::resolveGroup(*member)) {
                add(member, list);
                continue;
            }
            auto* object = dynamic_cast<OrbObject*>(member);
            if (!object) throw core::Error("Invalid Cast");
            placeObject(*object);
        }
        return;
    }
    auto* object = dynamic_cast<OrbObject*>(objectOrGroup);
    if (!object) throw core::Error("Invalid Cast");
    placeObject(*object);
}

void OrbQuadTree::placeObject(OrbObject& object) {
    _object = core::Ref<OrbObject>(&object);
    if (!object.exists || object.allowCollisions == 0) return;
    // Placement goes by the box where the object is now; its movement in this step first counts in
    // overlapNode.
    _objectLeftEdge = object.x;
    _objectTopEdge = object.y;
    _objectRightEdge = object.x + object.get_width();
    _objectBottomEdge = object.y + object.get_height();
    addObject();
}

OrbQuadTree& OrbQuadTree::quadrant(core::Ref<OrbQuadTree>& slot, double quadrantX, double quadrantY) {
    // Made only when an object needs it. Its copy of this node's lists brings in the objects that
    // already cover the node; those that come later reach it through addToList.
    if (!slot) slot = recycle(quadrantX, quadrantY, _halfWidth, _halfHeight, this);
    return *slot;
}

void OrbQuadTree::addObject() {
    const double left = _objectLeftEdge, top = _objectTopEdge, right = _objectRightEdge, bottom = _objectBottomEdge;
    // The descent ends in a node too small to split or one the object covers completely, shared
    // edges included. Each level halves the sides, so the small size is reached in the end.
    if (!_canSubdivide || (_leftEdge >= left && _rightEdge <= right && _topEdge >= top && _bottomEdge <= bottom)) {
        addToList();
        return;
    }

    // Strictly inside one quadrant: that quadrant alone.
    if (left > _leftEdge && right < _midpointX) {
        // In a node from (0, 0) to (800, 600), a box from (10, 10) to (42, 42) ends before both
        // midpoints, 400 and 300, and goes north-west alone.
        if (top > _topEdge && bottom < _midpointY) {
            quadrant(_northWestTree, _leftEdge, _topEdge).addObject();
            return;
        }
        if (top > _midpointY && bottom < _bottomEdge) {
            quadrant(_southWestTree, _leftEdge, _midpointY).addObject();
            return;
        }
    }
    if (left > _midpointX && right < _rightEdge) {
        if (top > _topEdge && bottom < _midpointY) {
            quadrant(_northEastTree, _midpointX, _topEdge).addObject();
            return;
        }
        if (top > _midpointY && bottom < _bottomEdge) {
            quadrant(_southEastTree, _midpointX, _midpointY).addObject();
            return;
        }
    }

    // Otherwise every quadrant it overlaps.
    if (right > _leftEdge && left < _midpointX && bottom > _topEdge && top < _midpointY)
        quadrant(_northWestTree, _leftEdge, _topEdge).addObject();
    // These tests are not exclusive: in that node a box from x = 390 to 422 near the top goes to
    // both northern quadrants. One that ends exactly at 400 fails the strict test above, but still
    // goes only west here. A box wholly outside the node passes none and is not listed.
    if (right > _midpointX && left < _rightEdge && bottom > _topEdge && top < _midpointY)
        quadrant(_northEastTree, _midpointX, _topEdge).addObject();
    if (right > _midpointX && left < _rightEdge && bottom > _midpointY && top < _bottomEdge)
        quadrant(_southEastTree, _midpointX, _midpointY).addObject();
    if (right > _leftEdge && left < _midpointX && bottom > _midpointY && top < _bottomEdge)
        quadrant(_southWestTree, _leftEdge, _midpointY).addObject();
}

void OrbQuadTree::addToList() {
    append(_list == A_LIST ? _tailA : _tailB, _object.get());
    if (!_canSubdivide) return;
    // The object covers this whole node, so it belongs in the quadrants that exist already as
    // well.
    if (_northWestTree) _northWestTree->addToList();
    if (_northEastTree) _northEastTree->addToList();
    if (_southEastTree) _southEastTree->addToList();
    if (_southWestTree) _southWestTree->addToList();
}

bool OrbQuadTree::execute() {
    bool processed = false;
    if (_headA->object) {
        for (OrbList* node = _headA.get(); node; node = node->next.get()) {
            _object = node->object;
            // With one set the partners start after the object, so a list of a, b, c gives a-b,
            // a-c and b-c, with no pair turned round. With two sets each object of A meets the
            // whole of B.
            _iterator = _useBothLists ? _headB : node->next;
            // exists and allowCollisions were checked on placing, but callbacks for earlier pairs
            // may have changed them since. An empty list B shows as a head without an object.
            if (_object && _object->exists && _object->allowCollisions > 0 && _iterator && _iterator->object &&
                overlapNode())
                processed = true;
        }
    }
    // The quadrants run even when a pair was already found, since the callbacks must hear of
    // theirs too. Two objects that share several nodes are compared in each, so a pair can be
    // reported more than once.
    for (const core::Ref<OrbQuadTree>& child : {_northWestTree, _northEastTree, _southEastTree, _southWestTree})
        if (child && child->execute()) processed = true;
    return processed;
}

bool OrbQuadTree::overlapNode() {
    OrbObject& object = *_object;
    // The hull covers the last and the present position: with x = 30, last x = 20 and a width of
    // 16, it starts at 20, is 26 wide and ends at 46. It is worked out once, so a callback that
    // moves this object does not change it for the remaining partners.
    _objectHullX = std::min(object.x, object.last->x);
    _objectHullY = std::min(object.y, object.last->y);
    _objectHullWidth = object.get_width() + std::fabs(object.x - object.last->x);
    _objectHullHeight = object.get_height() + std::fabs(object.y - object.last->y);

    bool processed = false;
    while (_iterator) {
        OrbObject* check = _iterator->object.get();
        // With two sets the same object can be in both lists, and it must not meet itself.
        if (check && check != &object && check->exists && check->allowCollisions > 0) {
            _checkObjectHullX = std::min(check->x, check->last->x);
            _checkObjectHullY = std::min(check->y, check->last->y);
            _checkObjectHullWidth = check->get_width() + std::fabs(check->x - check->last->x);
            _checkObjectHullHeight = check->get_height() + std::fabs(check->y - check->last->y);
            // Strict comparisons, so boxes that only share an edge do not overlap. The process
            // callback stands last and is asked only about boxes that do.
            if (_objectHullX + _objectHullWidth > _checkObjectHullX &&
                _objectHullX < _checkObjectHullX + _checkObjectHullWidth &&
                _objectHullY + _objectHullHeight > _checkObjectHullY &&
                _objectHullY < _checkObjectHullY + _checkObjectHullHeight &&
                (!_processingCallback || _processingCallback(&object, check))) {
                // An accepted pair counts even when there is no one to notify.
                processed = true;
                if (_notifyCallback) _notifyCallback(&object, check);
            }
        }
        _iterator = _iterator->next;
    }
    return processed;
}

void OrbQuadTree::destroy() {
    for (core::Ref<OrbList>* list : {&_headA, &_headB, &_tailA, &_tailB}) {
        // A tail is part of the chain its head has just given back, so its own destroy finds
        // exists false and does nothing.
        if (*list) (*list)->destroy();
        *list = nullptr;
    }
    // The children go back first, which puts this node at the front of the free list, where
    // recycle takes it next.
    for (core::Ref<OrbQuadTree>* child : {&_northWestTree, &_northEastTree, &_southWestTree, &_southEastTree}) {
        if (*child) (*child)->destroy();
        *child = nullptr;
    }
    // Shared by all trees, so this ends the query's working state and keeps neither the object nor
    // what the callbacks hold alive.
    _object = nullptr;
    _processingCallback = nullptr;
    _notifyCallback = nullptr;
    exists = false;
    // The old head has to be linked before this node replaces it, or the rest of the free list
    // would be lost.
    next = std::move(_cachedTreesHead);
    _cachedTreesHead = core::Ref<OrbQuadTree>(this);
    ++_NUM_CACHED_QUAD_TREES;
    util::OrbRect::destroy();
}

CORE_DEFINE_CLASS(OrbQuadTree, "orb.system.OrbQuadTree", util::OrbRect, [](core::ClassInfo& c) {
    c.field("exists", &OrbQuadTree::exists);
    c.field("_canSubdivide", &OrbQuadTree::_canSubdivide);
    c.function("execute", &OrbQuadTree::execute);
    c.function("destroy", &OrbQuadTree::destroy);
})

}  // namespace orb::system
