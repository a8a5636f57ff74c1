/*
 * Defines the listener list and its iterator under their public names.
 */
#include "rigid/callbacks/ListenerList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::callbacks::ListenerList, "rigid.callbacks.ListenerList",
                               rigid::callbacks::ListenerIterator, "rigid.callbacks.ListenerIterator")
