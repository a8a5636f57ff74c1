/*
 * Defines the compound list and its iterator through one macro.
 */
#include "rigid/phys/CompoundList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::phys::CompoundList, "rigid.phys.CompoundList", rigid::phys::CompoundIterator,
                               "rigid.phys.CompoundIterator")
