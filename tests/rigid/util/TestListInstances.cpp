// The pooled lists and public-list makers of the test members.
#include "rigid_impl/util/RIListImpl.h"
#include "rigid_impl/util/RI_Facade.h"
#include "support/TypedListMembers.h"

RI_INSTANTIATE_POOLED_LIST(typed_list_test::Twin)
RI_INSTANTIATE_POOLED_LIST(typed_list_test::Result)

RI_FACADE_MAKER(typed_list_test::TwinList)
RI_FACADE_MAKER(typed_list_test::ResultList)
