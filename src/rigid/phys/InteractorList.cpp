/*
 * Supplies the definitions of the interactor list and its iterator.
 */
#include "rigid/phys/InteractorList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::phys::InteractorList, "rigid.phys.InteractorList",
                               rigid::phys::InteractorIterator, "rigid.phys.InteractorIterator")
