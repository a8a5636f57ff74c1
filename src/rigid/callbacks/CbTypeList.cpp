/*
 * Defines and registers the callback type list and its iterator.
 */
#include "rigid/callbacks/CbTypeList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::callbacks::CbTypeList, "rigid.callbacks.CbTypeList",
                               rigid::callbacks::CbTypeIterator, "rigid.callbacks.CbTypeIterator")
