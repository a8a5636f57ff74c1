/*
 * Defines the members of the typed shape list and its iterator.
 */
#include "rigid/shape/ShapeList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::shape::ShapeList, "rigid.shape.ShapeList", rigid::shape::ShapeIterator,
                               "rigid.shape.ShapeIterator")
