#include "rigid_impl/space/RI_AABBTree.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>

namespace rigid_impl::space {

core::Ref<geom::RI_AABB> RI_AABBTree::tmpaabb = core::make<geom::RI_AABB>();

RI_AABBTree::~RI_AABBTree() {
    if (!root || root->isLeaf()) return;
    // The internal nodes are the tree's own; leaves belong to whoever took
    // them. Walked through `next`, which no leaf lends here.
    RI_AABBNode* stack = root;
    root->next = nullptr;
    while (stack) {
        RI_AABBNode* node = stack;
        stack = node->next;
        node->next = nullptr;
        for (RI_AABBNode* child : {node->child1, node->child2}) {
            if (!child->isLeaf()) {
                child->next = stack;
                stack = child;
            }
        }
        node->release();
    }
}

void RI_AABBTree::clear() {
    if (!root) return;
    RI_AABBNode* stack = root;
    root->next = nullptr;
    while (stack) {
        RI_AABBNode* node = stack;
        stack = node->next;
        node->next = nullptr;
        if (node->isLeaf()) {
            if (node->shape) {
                assert(ri_leaveSpace && "the shape model installs RI_AABBTree::ri_leaveSpace");
                ri_leaveSpace(node->shape);
            }
            node->shape = nullptr;
        } else {
            // child2 is pushed last, so its subtree is visited first.
            node->child1->next = stack;
            stack = node->child1;
            node->child2->next = stack;
            stack = node->child2;
        }
        RI_AABBNode::giveBack(node);
    }
    root = nullptr;
}

void RI_AABBTree::replaceChild(RI_AABBNode* parent, RI_AABBNode* old, RI_AABBNode* replacement) noexcept {
    if (!parent)
        root = replacement;
    else if (parent->child1 == old)
        parent->child1 = replacement;
    else
        parent->child2 = replacement;
}

void RI_AABBTree::insertLeaf(RI_AABBNode* leaf) {
    if (!root) {
        root = leaf;
        leaf->parent = nullptr;
        return;
    }
    geom::RI_AABB& tmp = *tmpaabb;
    const geom::RI_AABB& leafBox = *leaf->aabb;
    RI_AABBNode* node = root;
    while (!node->isLeaf()) {
        RI_AABBNode* child1 = node->child1;
        RI_AABBNode* child2 = node->child2;
        const double area = node->aabb->perimeter();
        tmp.setCombine(*node->aabb, leafBox);
        const double combinedArea = tmp.perimeter();
        // Stopping here makes a new parent over `node`; every box above it
        // grows by what the leaf adds to `node`'s box.
        const double cost = 2 * combinedArea;
        const double inheritance = 2 * (combinedArea - area);
        tmp.setCombine(leafBox, *child1->aabb);
        const double cost1 = child1->isLeaf() ? tmp.perimeter() + inheritance
                                              : tmp.perimeter() - child1->aabb->perimeter() + inheritance;
        tmp.setCombine(leafBox, *child2->aabb);
        const double cost2 = child2->isLeaf() ? tmp.perimeter() + inheritance
                                              : tmp.perimeter() - child2->aabb->perimeter() + inheritance;
        if (cost < cost1 && cost < cost2) break;
        // Equal costs, and any NaN, go into child2.
        node = cost1 < cost2 ? child1 : child2;
    }

    RI_AABBNode* sibling = node;
    RI_AABBNode* oldParent = sibling->parent;
    RI_AABBNode* newParent = RI_AABBNode::take();
    newParent->parent = oldParent;
    newParent->aabb->setCombine(leafBox, *sibling->aabb);
    newParent->height = sibling->height + 1;
    replaceChild(oldParent, sibling, newParent);
    newParent->child1 = sibling;
    newParent->child2 = leaf;
    sibling->parent = newParent;
    leaf->parent = newParent;

    refitUpFrom(leaf->parent);
}

void RI_AABBTree::removeLeaf(RI_AABBNode* leaf) {
    if (leaf == root) {
        root = nullptr;
        return;
    }
    RI_AABBNode* parent = leaf->parent;
    RI_AABBNode* grandparent = parent->parent;
    RI_AABBNode* sibling = parent->child1 == leaf ? parent->child2 : parent->child1;
    if (grandparent) {
        if (grandparent->child1 == parent)
            grandparent->child1 = sibling;
        else
            grandparent->child2 = sibling;
        sibling->parent = grandparent;
        RI_AABBNode::giveBack(parent);
        refitUpFrom(grandparent);
    } else {
        root = sibling;
        sibling->parent = nullptr;
        RI_AABBNode::giveBack(parent);
    }
}

void RI_AABBTree::refitUpFrom(RI_AABBNode* node) {
    while (node) {
        node = balance(node);
        RI_AABBNode* child1 = node->child1;
        RI_AABBNode* child2 = node->child2;
        node->height = 1 + std::max(child1->height, child2->height);
        node->aabb->setCombine(*child1->aabb, *child2->aabb);
        node = node->parent;
    }
}

RI_AABBNode* RI_AABBTree::balance(RI_AABBNode* a) {
    // The height tested is the one stored before the walk refits `a`.
    if (a->isLeaf() || a->height < 2) return a;
    RI_AABBNode* b = a->child1;
    RI_AABBNode* c = a->child2;
    const int32_t d = c->height - b->height;
    if (d >= 2) {
        // c rises: it takes a as its child1 and keeps its taller child (its
        // own child2 on a tie); a gets c's other child where c was.
        RI_AABBNode* f = c->child1;
        RI_AABBNode* g = c->child2;
        c->child1 = a;
        c->parent = a->parent;
        a->parent = c;
        replaceChild(c->parent, a, c);
        if (f->height > g->height) {
            c->child2 = f;
            a->child2 = g;
            g->parent = a;
            a->aabb->setCombine(*b->aabb, *g->aabb);
            c->aabb->setCombine(*a->aabb, *f->aabb);
            a->height = 1 + std::max(b->height, g->height);
            c->height = 1 + std::max(a->height, f->height);
        } else {
            c->child2 = g;
            a->child2 = f;
            f->parent = a;
            a->aabb->setCombine(*b->aabb, *f->aabb);
            c->aabb->setCombine(*a->aabb, *g->aabb);
            a->height = 1 + std::max(b->height, f->height);
            c->height = 1 + std::max(a->height, g->height);
        }
        return c;
    }
    if (d <= -2) {
        // The mirror image: b rises.
        RI_AABBNode* f = b->child1;
        RI_AABBNode* g = b->child2;
        b->child1 = a;
        b->parent = a->parent;
        a->parent = b;
        replaceChild(b->parent, a, b);
        if (f->height > g->height) {
            b->child2 = f;
            a->child1 = g;
            g->parent = a;
            a->aabb->setCombine(*c->aabb, *g->aabb);
            b->aabb->setCombine(*a->aabb, *f->aabb);
            a->height = 1 + std::max(c->height, g->height);
            b->height = 1 + std::max(a->height, f->height);
        } else {
            b->child2 = g;
            a->child1 = f;
            f->parent = a;
            a->aabb->setCombine(*c->aabb, *f->aabb);
            b->aabb->setCombine(*a->aabb, *g->aabb);
            a->height = 1 + std::max(c->height, f->height);
            b->height = 1 + std::max(a->height, g->height);
        }
        return b;
    }
    return a;
}

}  // namespace rigid_impl::space
