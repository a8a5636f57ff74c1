/*
 * Defines the list and iterator members that BodyList.h declares.
 */
#include "rigid/phys/BodyList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::phys::BodyList, "rigid.phys.BodyList", rigid::phys::BodyIterator,
                               "rigid.phys.BodyIterator")
