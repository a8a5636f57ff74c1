/*
 * Defines the group list and its iterator through the shared typed list macro.
 */
#include "rigid/dynamics/InteractionGroupList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::dynamics::InteractionGroupList, "rigid.dynamics.InteractionGroupList",
                               rigid::dynamics::InteractionGroupIterator, "rigid.dynamics.InteractionGroupIterator")
